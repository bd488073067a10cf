#pragma once
// Writing a gallery picture into the user's pictures folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace Kelvane {

// The user's pictures folder: the answer of `xdg-user-dir PICTURES` when it names a folder
// other than the home folder itself (what the tool answers when nothing is configured),
// otherwise $HOME/Pictures. Empty when HOME is unset and the tool gives nothing.
std::filesystem::path PicturesDir();

// Copies the PNG at `source` into `folder` (created when missing) as <stem>.png, or
// <stem> (2).png, <stem> (3).png... when that name is taken: an earlier file is never
// replaced, even by a writer racing this one. Returns the path written. Throws
// std::runtime_error with a player-readable reason ("the folder ... cannot be created",
// "... is not a PNG picture", the system's reason) when nothing was written.
std::filesystem::path ExportPicture(const std::filesystem::path& source, const std::filesystem::path& folder);

}  // namespace Kelvane
