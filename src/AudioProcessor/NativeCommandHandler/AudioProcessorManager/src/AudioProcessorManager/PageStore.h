#pragma once

#include <json/json.h>

#include <cstddef>
#include <mutex>
#include <string>

// The page's key/value store: one JSON object file, rewritten atomically on
// every store, so values survive restarts. Keys are compared exactly. The
// limits keep one page bug from filling the disk or slowing every start.
class PageStore
{
public:
    static constexpr std::size_t kMaxValueBytes = 1u << 20;
    static constexpr std::size_t kMaxStoreBytes = 16u << 20;

    // The store in the product's documents folder.
    PageStore();
    explicit PageStore(std::string path, std::size_t maxValueBytes = kMaxValueBytes,
                       std::size_t maxStoreBytes = kMaxStoreBytes)
        : path(std::move(path)), maxValueBytes(maxValueBytes), maxStoreBytes(maxStoreBytes)
    {
    }

    // False, with nothing changed, for a value or a whole store above its
    // limit or a file that cannot be written.
    bool store(const std::string& key, const Json::Value& value);
    // The value last stored under the key; null when none.
    Json::Value read(const std::string& key) const;

    const std::string& filePath() const { return path; }

private:
    Json::Value readAll() const;

    std::string path;
    std::size_t maxValueBytes = kMaxValueBytes;
    std::size_t maxStoreBytes = kMaxStoreBytes;
    mutable std::mutex lock;
};
