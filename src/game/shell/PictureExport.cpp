/*
 * Finds the user's pictures folder and copies a PNG into it under a name that is still free.
 * PicturesDir returns an empty path when no folder can be determined, and ExportPicture turns that
 * and every other failure it detects into an exception with a readable reason.
 */
#include "game/shell/PictureExport.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "engine/core/AppData.h"

namespace Kelvane {

namespace fs = std::filesystem;

namespace {

// A long answer arrives in pieces of up to 511 characters and is joined. If the command is missing
// or prints nothing, the result is empty.
std::string AskXdgUserDir() {
    std::FILE* pipe = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // The first test needs existing paths; the comparison by spelling covers those that do not
    // exist.
    return fs::equivalent(a, b, ec) || a.lexically_normal() == b.lexically_normal();
}

}  // namespace

fs::path PicturesDir() {
    const char* home = std::getenv("HOME");
    const std::string answer = AskXdgUserDir();
    // xdg-user-dir answers with the home folder itself when no pictures folder is configured, so
    // that answer is passed over for HOME/Pictures.
    if (!answer.empty() && fs::path(answer).is_absolute() && !(home && *home && SameFolder(answer, home)))
        return answer;
    if (home && *home) return fs::path(home) / "Pictures";
    return {};
}

fs::path ExportPicture(const fs::path& source, const fs::path& folder) {
    if (folder.empty()) throw std::runtime_error("no pictures folder is known (HOME is not set)");
    const std::optional<std::string> bytes = engine::ReadFileIfExists(source);
    if (!bytes) throw std::runtime_error("the picture " + source.string() + " is missing");
    static constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";
    // A file shorter than the eight signature bytes fails this comparison too.
    if (bytes->compare(0, PNG_SIGNATURE.size(), PNG_SIGNATURE) != 0)
        throw std::runtime_error(source.string() + " is not a PNG picture");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder))
        throw std::runtime_error("the folder " + folder.string() + " cannot be created: " + ec.message());

    // The bytes go to a private name first, then are linked to the first free name: a
    // hard link fails when the name exists, so nothing is ever overwritten.
    const fs::path temporary = folder / (".kelvane-export-" + source.stem().string() + ".tmp");
    // Written inside the target folder because a hard link cannot cross file systems.
    engine::WriteFileAtomically(temporary, *bytes, false);
    const std::string stem = source.stem().string();
    // For "map" the names tried are "map.png", "map (2).png" and so on. Only a taken name leads to
    // the next try.
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = folder / (n == 1 ? stem + ".png" : stem + " (" + std::to_string(n) + ").png");
        fs::create_hard_link(temporary, target, ec);
        if (!ec) {
            fs::remove(temporary, ec);
            return target;
        }
        if (ec != std::errc::file_exists) break;
    }
    // Kept now, since the removal below overwrites `ec`.
    const std::string reason = ec.message();
    fs::remove(temporary, ec);
    throw std::runtime_error("the picture could not be written to " + folder.string() + ": " + reason);
}

}  // namespace Kelvane
