#include "Engine/EngineLock.h"

namespace vlm::mivo
{
std::recursive_mutex& engineLock()
{
    static std::recursive_mutex lock;
    return lock;
}
} // namespace vlm::mivo
