/*
 * Finds an ink story's source files, locates the compiler wrapper and reads the compiler's log.
 * The three public functions are independent of each other and keep no state between calls.
 * InkSourceFiles and ParseInkLog read text line by line and pass over what they don't recognise,
 * while FindInkCompiler throws with an instruction for the user when something it needs is absent.
 */
#include "game/shell/InkSources.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace Kelvane {
namespace {

// Also removes the carriage return that a Windows line ending leaves after the split at the
// newline. The result is a view into the argument, so it must not outlive that text.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "'part.ink' line 2: message" -> its parts; false when the line has another shape.
bool ParsePlace(std::string_view rest, InkProblem& problem) {
    if (!rest.starts_with('\'')) return false;
    const auto close = rest.find('\'', 1);
    if (close == std::string_view::npos) return false;
    problem.file = std::string(rest.substr(1, close - 1));
    rest = Trim(rest.substr(close + 1));
    if (rest.starts_with("line ")) {
        rest.remove_prefix(5);
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), problem.line);
        if (ec != std::errc()) return false;
        rest = rest.substr(static_cast<std::size_t>(end - rest.data()));
    }
    if (rest.starts_with(':')) rest.remove_prefix(1);
    problem.message = std::string(Trim(rest));
    return true;
}

std::vector<std::string> IncludesOf(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    bool inComment = false;
    for (std::string raw; std::getline(in, raw);) {
        std::string_view line = Trim(raw);
        if (inComment) {
            const auto end = line.find("*/");
            if (end == std::string_view::npos) continue;
            inComment = false;
            line = Trim(line.substr(end + 2));
        }
        if (line.starts_with("/*")) {
            inComment = line.find("*/", 2) == std::string_view::npos;
            continue;
        }
        // Both forms are 8 characters long, which is what substr(8) removes. The separator is
        // required, so a word like "INCLUDED" does not match.
        if (!line.starts_with("INCLUDE ") && !line.starts_with("INCLUDE\t")) continue;
        std::string_view name = Trim(line.substr(8));
        // "INCLUDE part.ink // notes" gives "part.ink"; a name that is nothing but a comment
        // becomes empty and is dropped.
        if (const auto comment = name.find("//"); comment != std::string_view::npos) name = Trim(name.substr(0, comment));
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

bool IsExecutable(const std::filesystem::path& file) { return ::access(file.c_str(), X_OK) == 0; }

// An unset PATH counts as empty and gives false. Empty entries are skipped: "/usr/bin::/opt" tries
// /usr/bin/node and then /opt/node.
bool NodeOnPath() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty() && IsExecutable(std::filesystem::path(dir) / "node")) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// The nearest folder holding the wrapper wins. The calls taking ec report errors instead of
// throwing, so a folder that cannot be examined counts as having no wrapper.
std::filesystem::path SearchUp(const std::filesystem::path& from) {
    std::error_code ec;
    for (std::filesystem::path dir = std::filesystem::absolute(from, ec); !dir.empty(); dir = dir.parent_path()) {
        const std::filesystem::path wrapper = dir / "tools" / "inkc" / "compile.sh";
        if (std::filesystem::is_regular_file(wrapper, ec)) return wrapper;
        // The root is its own parent, so without this stop the loop would never end.
        if (dir == dir.root_path()) break;
    }
    return {};
}

}  // namespace

std::string InkProblem::Describe() const {
    std::string text;
    if (!file.empty()) text = file + (line > 0 ? " line " + std::to_string(line) : std::string()) + ": ";
    return text + message;
}

std::vector<InkProblem> ParseInkLog(std::string_view log) {
    std::vector<InkProblem> problems;
    while (!log.empty()) {
        const auto newline = log.find('\n');
        const std::string_view line = Trim(log.substr(0, newline));
        // A last line without a newline leaves an empty view, which ends the loop.
        log = newline == std::string_view::npos ? std::string_view() : log.substr(newline + 1);
        InkProblem problem;
        std::string_view rest;
        if (line.starts_with("ERROR:")) {
            rest = Trim(line.substr(6));
        } else if (line.starts_with("WARNING:")) {
            problem.warning = true;
            rest = Trim(line.substr(8));
        } else {
            continue;
        }
        // A problem without a readable place is still reported, with its whole text as the
        // message.
        if (!ParsePlace(rest, problem)) problem.message = std::string(rest);
        problems.push_back(std::move(problem));
    }
    return problems;
}

std::vector<std::filesystem::path> InkSourceFiles(const std::filesystem::path& main) {
    const std::filesystem::path root = main.parent_path();
    std::vector<std::filesystem::path> files{main.lexically_normal()};
    // The list grows while it is walked, hence the index. If main includes a and b, and a includes
    // b and c, the result is main, a, b, c.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (const std::string& name : IncludesOf(files[i])) {
            // Normalising makes "x/../part.ink" and "part.ink" the same entry, so the duplicate
            // check holds, and files that include each other don't loop. It works on the path's
            // text alone, so the file need not exist.
            const std::filesystem::path included = (root / name).lexically_normal();
            if (std::find(files.begin(), files.end(), included) == files.end()) files.push_back(included);
        }
    return files;
}

std::filesystem::path FindInkCompiler(const std::vector<std::filesystem::path>& searchFrom) {
    std::filesystem::path wrapper;
    // An empty variable counts as unset. A set one is final: a bad value throws instead of falling
    // back to the search, and a good one skips the package and node checks below.
    if (const char* env = std::getenv("KELVANE_INKC"); env && *env) {
        // Whatever is named there is trusted to run the compiler its own way.
        wrapper = env;
        if (!IsExecutable(wrapper))
            throw std::runtime_error("KELVANE_INKC is " + wrapper.string() + ", which is not an executable file");
        return wrapper;
    }
    // Earlier folders take precedence; once one has led to a wrapper, the others are not searched.
    for (const std::filesystem::path& from : searchFrom)
        if (wrapper.empty()) wrapper = SearchUp(from);
#ifdef KELVANE_SOURCE_DIR
    if (wrapper.empty()) wrapper = SearchUp(KELVANE_SOURCE_DIR);
#endif
    if (wrapper.empty())
        throw std::runtime_error(
            "the ink compiler was not found: no tools/inkc/compile.sh above the game or in its source tree "
            "(set KELVANE_INKC to the wrapper, or play a compiled .json story)");
    // The packages are expected beside the wrapper that was found; if they are missing there, no
    // other wrapper is tried.
    const std::filesystem::path compiler = wrapper.parent_path() / "node_modules" / ".bin" / "inkjs-compiler";
    std::error_code ec;
    if (!std::filesystem::exists(compiler, ec))
        throw std::runtime_error("the ink compiler is not installed: " + compiler.string() +
                                 " is missing (run scripts/bootstrap, which runs npm ci in tools/inkc)");
    if (!NodeOnPath())
        throw std::runtime_error("node was not found on PATH: the ink compiler needs Node.js (run scripts/bootstrap)");
    return wrapper;
}

}  // namespace Kelvane
