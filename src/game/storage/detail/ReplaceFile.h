#pragma once
// Replacing a file's whole content without ever leaving it half-written.

#include <filesystem>
#include <functional>

#include "game/storage/ByteSink.h"

namespace Kelvane {
namespace detail {

// Runs `produce` into a new temporary file in the folder of `path`, flushes it to disk
// and renames it over `path`. Whatever fails (produce throwing, a write, the flush, the
// rename) leaves `path` as it was, removes the temporary file and rethrows: OS failures
// as engine::FileError naming the step and the file, produce's own errors unchanged.
void ReplaceFile(const std::filesystem::path& path, const std::function<void(ByteSink&)>& produce);

}  // namespace detail
}  // namespace Kelvane
