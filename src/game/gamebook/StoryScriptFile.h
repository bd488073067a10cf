#pragma once
// Reading a compiled story script from disk, with the message a player or author needs when
// it is not there.

#include <filesystem>
#include <string>

namespace Kelvane {

// The bytes of the compiled story at `path`. Throws ink::StoryError naming the file: a
// missing one with the advice to build the assets, an unreadable one as such.
std::string ReadStoryScript(const std::filesystem::path& path);

}  // namespace Kelvane
