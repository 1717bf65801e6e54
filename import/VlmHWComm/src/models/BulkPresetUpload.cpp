/*
 * Builds each preset only when its turn comes, so a failure leaves the earlier items sent and the
 * later ones unbuilt.
 */
#include "models/BulkPresetUpload.h"

namespace vlmhw
{
bool UploadInOrder(int count, const std::function<std::vector<unsigned char>(int)>& build,
                   const std::function<bool(int, const std::vector<unsigned char>&)>& upload,
                   const std::function<void(int)>& progress)
{
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    for (int i = 0; i < count; ++i)
    {
        const std::vector<unsigned char> bytes = build(i);
        if (bytes.empty() || !upload(i, bytes))
        {
            report(-1);
            return false;
        }
        // Single precision, as the page's progress bar has always been fed.
        report(static_cast<int>(static_cast<float>(i + 1) / static_cast<float>(count) * 100.0f));
        // With three items the reports are 33, 66, 100 and then this 100; a count of zero reports
        // nothing and returns true.
        if (i + 1 == count)
            report(100);
    }
    return true;
}
} // namespace vlmhw
