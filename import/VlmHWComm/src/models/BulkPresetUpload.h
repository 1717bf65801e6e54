#pragma once

#include <functional>
#include <vector>

namespace vlmhw
{
// Uploads count items in order: build(i) makes item i's binary preset,
// upload(i, bytes) sends it. Reports truncate(done / count x 100) after each
// item and 100 once more at the end; an empty preset or a failed upload
// reports -1 and stops. An empty progress reports nothing.
bool UploadInOrder(int count, const std::function<std::vector<unsigned char>(int)>& build,
                   const std::function<bool(int, const std::vector<unsigned char>&)>& upload,
                   const std::function<void(int)>& progress);
} // namespace vlmhw
