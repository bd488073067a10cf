/*
 * Reads a story file whole and unaltered, binary mode keeping line ends as they are, and explains
 * a failed open.
 */
#include "game/gamebook/StoryScriptFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Errors.h"
#include "ink/Value.h"

namespace Kelvane {

std::string ReadStoryScript(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // With an error code exists() does not throw; a check that itself fails counts as
        // unreadable, not missing.
        std::error_code ec;
        const bool missing = !std::filesystem::exists(path, ec) && !ec;
        throw ink::StoryError("story " + path.string() +
                              (missing ? std::string(": file not found; ") + engine::BUILT_ASSET_ADVICE
                                       : std::string(": cannot open the file")));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace Kelvane
