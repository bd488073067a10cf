/*
 * Checks a source tree against its layer table and gathers what is wrong as lines of text.
 * CheckTree drives it: ReadTable parses the rows, CheckTable tests them against each other,
 * IncludeChecker follows the quoted includes of the code files, and CheckLinks looks for row names
 * in the CMake files. The findings end up in one list, so its order is the order of these steps.
 * Rows are handed around as pointers into the table, which must stay unchanged while the checks
 * run.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace Kelvane::layers {

namespace fs = std::filesystem;

namespace {

bool IsCode(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

// The '/' test keeps a folder from matching a longer sibling: "src/game" matches src/game/A.h but
// not src/gamepad/A.h, whose character 8 is 'p'. The folder itself is no match, since the path
// must be longer.
bool StartsWithFolder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Normalising folds "..", so src/high/../low/A.h becomes src/low/A.h and counts for the folder it
// lies in. generic_string() writes '/', the separator the folder tests look for.
std::string Relative(const fs::path& path, const fs::path& root) {
    return path.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// The path of a line `#include "path"` (spaces allowed around the '#'); empty otherwise.
std::string QuotedInclude(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    // An angle-bracket include ends here and stays unchecked. A commented-out one has already
    // failed at the '#' test.
    if (i == std::string::npos || line[i] != '"') return {};
    const std::size_t end = line.find('"', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

// isalnum is undefined for negative values other than EOF, which a plain char may hold, hence the
// cast. With '-' in the set a hyphenated target name stays one token.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Files under the code roots, in path order; dependency folders of tools are skipped.
std::vector<fs::path> Files(const fs::path& root, bool (*wanted)(const fs::path&)) {
    std::vector<fs::path> files;
    for (const char* top : CODE_ROOTS) {
        // A tree may lack some of the roots, and opening the iterator on a missing folder would
        // throw.
        if (!fs::is_directory(root / top)) continue;
        for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "node_modules") {
                // Must come before the loop's ++it, which would otherwise descend into the folder.
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && wanted(it->path())) files.push_back(it->path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The row folder holding a "detail" segment of `path`, when there is one.
bool InDetail(const std::string& path, const Row& owner) {
    // The search starts at the '/' after the owner's folder, so a "detail" within the row's own
    // folder name does not count. For src/low/detail/Hidden.h owned by src/low it starts at index
    // 7 and matches there.
    return path.find("/detail/", owner.folder.size()) != std::string::npos;
}

// Keeps references, so the root, the table and the problem list must outlive the checker.
class IncludeChecker {
public:
    IncludeChecker(const fs::path& root, const Table& table, std::vector<std::string>& problems)
        : root_(root), table_(table), problems_(problems) {}

    void CheckFile(const fs::path& file) {
        const std::string path = Relative(file, root_);
        const Row* own = table_.Owner(path);
        std::ifstream in(file);
        std::string text;
        bool reported = false;
        for (int line = 1; std::getline(in, text); ++line) {
            const std::string what = QuotedInclude(text);
            if (what.empty()) continue;
            // Without a row there are no permissions to test, so the file gets one problem, at its
            // first quoted include. A file with no quoted include is not reported.
            if (!own) {
                if (!reported) Report(path, line, "its folder has no row in " + std::string(TABLE_PATH));
                reported = true;
                continue;
            }
            CheckInclude(file, path, line, *own, what);
        }
    }

private:
    // Stops at the first broken rule, so an include yields at most one problem. The detail/ test
    // comes before the test of uses, so being listed there does not open a library's detail/
    // folder.
    void CheckInclude(const fs::path& file, const std::string& path, int line, const Row& own, const std::string& what) {
        const std::string target = Resolve(file, own, what);
        if (target.empty()) {
            Report(path, line, "\"" + what + "\" is not a file of the tree (beside it, under src/ or in a tool folder its row uses)");
            return;
        }
        const Row* used = table_.Owner(target);
        if (!used) {
            Report(path, line, "\"" + what + "\" is in a folder that has no row in " + std::string(TABLE_PATH));
            return;
        }
        // Both pointers lead into the same table, so equal addresses mean the same row; a library
        // may thus include its own detail/ files.
        if (used == &own) return;
        if (InDetail(target, *used)) {
            Report(path, line, "\"" + what + "\" reaches into the detail/ folder of " + used->name +
                                   "; use its public headers");
            return;
        }
        if (std::find(own.uses.begin(), own.uses.end(), used->name) == own.uses.end()) {
            // An unlisted lower layer is a problem too, but without this remark. With an own rank
            // of 2, used ranks 2 and 3 get it and 1 does not.
            const std::string way = used->rank >= own.rank ? " (a higher or equal layer)" : "";
            Report(path, line, own.name + " includes \"" + what + "\" of " + used->name + way + ", which its row in " +
                                   TABLE_PATH + " does not let it use");
        }
    }

    // Where the compiler finds `what`: beside the file, under src/, or at the top of a
    // folder outside src/ that the row uses (tool libraries export their own folder).
    std::string Resolve(const fs::path& file, const Row& own, const std::string& what) const {
        // When several files match, the order decides: a neighbour wins over src/, and src/ over a
        // tool folder.
        if (fs::exists(file.parent_path() / what)) return Relative(file.parent_path() / what, root_);
        if (fs::exists(root_ / "src" / what)) return Relative(root_ / "src" / what, root_);
        for (const std::string& use : own.uses) {
            const Row* used = table_.ByName(use);
            if (used && !StartsWithFolder(used->folder, "src") && fs::exists(root_ / used->folder / what))
                return Relative(root_ / used->folder / what, root_);
        }
        return {};
    }

    void Report(const std::string& path, int line, const std::string& text) { problems_.push_back(Where(path, line) + text); }

    const fs::path& root_;
    const Table& table_;
    std::vector<std::string>& problems_;
};

bool IsCMakeLists(const fs::path& file) { return file.filename() == "CMakeLists.txt"; }

struct Token {
    std::string text;
    int line;
};

// The words and parentheses of a CMake file, comments left out.
std::vector<Token> CMakeTokens(const fs::path& file) {
    std::vector<Token> tokens;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '(' || text[i] == ')') {
                tokens.push_back({std::string(1, text[i++]), line});
            } else if (IsWordChar(text[i])) {
                const std::size_t start = i;
                while (i < text.size() && IsWordChar(text[i])) ++i;
                tokens.push_back({text.substr(start, i - start), line});
            } else {
                // Other characters only separate words, so ${NAME} gives the single token NAME.
                ++i;
            }
        }
    }
    return tokens;
}

// Our libraries linked by hand: a row's name among the libraries of a
// target_link_libraries call, or after LIBS in a call of a helper function.
void CheckLinks(const fs::path& file, const std::string& path, const Table& table, std::vector<std::string>& problems) {
    const std::vector<Token> tokens = CMakeTokens(file);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool link = tokens[i].text == "target_link_libraries";
        if (!link && tokens[i].text != "LIBS") continue;
        std::size_t j = i + 1;
        // In target_link_libraries(mid PRIVATE low) the call name is token i, so j starts at
        // PRIVATE, i + 3. The target may be a row's name itself and would otherwise be reported as
        // a link.
        if (link) j += 2;  // "(" and the target
        for (; j < tokens.size() && tokens[j].text != ")"; ++j) {
            if (!link && tokens[j].text == "SOURCES") break;
            if (table.ByName(tokens[j].text))
                problems.push_back(Where(path, tokens[j].line) + "links " + tokens[j].text +
                                   " by hand; the libraries of ours a folder uses come from its row in " + TABLE_PATH +
                                   " (kelvane_use_layers)");
        }
        // Resumes after the token that ended the list.
        i = j;
    }
}

}  // namespace

// The first row of that name, or null. The pointer becomes invalid when rows reallocates or the
// table is destroyed.
const Row* Table::ByName(const std::string& name) const {
    for (const Row& row : rows)
        if (row.name == name) return &row;
    return nullptr;
}

// With rows for src/game and src/game/shell, src/game/shell/A.h goes to the second, 14 characters
// against 8. Null means that no row holds the path.
const Row* Table::Owner(const std::string& path) const {
    const Row* best = nullptr;
    for (const Row& row : rows)
        if (StartsWithFolder(path, row.folder) && (!best || row.folder.size() > best->folder.size())) best = &row;
    return best;
}

// An unreadable table gives one problem and no rows, so CheckTree then reports the files with
// quoted includes as having no row.
Table ReadTable(const fs::path& file, std::vector<std::string>& problems) {
    Table table;
    std::ifstream in(file);
    if (!in) {
        problems.push_back(std::string(TABLE_PATH) + ": cannot be read");
        return table;
    }
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        Row row;
        std::string rank;
        if (!(words >> row.folder)) continue;
        // Blank lines were passed over above, but a line with a folder alone is malformed. So is a
        // rank such as "-1" or "2a", since only digits are accepted.
        if (!(words >> row.name >> rank) || rank.find_first_not_of("0123456789") != std::string::npos) {
            problems.push_back(Where(TABLE_PATH, line) + "a row is: folder, name, rank (a number), then the names it uses");
            continue;
        }
        row.rank = std::stoi(rank);
        row.line = line;
        for (std::string use; words >> use;) row.uses.push_back(use);
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::vector<std::string> CheckTable(const Table& table) {
    std::vector<std::string> problems;
    std::map<std::string, int> folders, names;
    for (const Row& row : table.rows) {
        const std::string at = Where(TABLE_PATH, row.line);
        // emplace refuses a key already present, so the problem lands on the later row, while
        // lookups go on using the first.
        if (!folders.emplace(row.folder, row.line).second) problems.push_back(at + "the folder " + row.folder + " has a second row");
        if (!names.emplace(row.name, row.line).second) problems.push_back(at + "the name " + row.name + " has a second row");
        for (const std::string& use : row.uses) {
            // Ranks must fall along each use, so an equal rank or a row using itself is reported.
            // Where this holds for the whole table, uses cannot form a cycle.
            const Row* used = table.ByName(use);
            if (!used) problems.push_back(at + row.name + " uses " + use + ", which has no row");
            else if (used->rank >= row.rank)
                problems.push_back(at + row.name + " (rank " + std::to_string(row.rank) + ") uses " + use + " (rank " +
                                   std::to_string(used->rank) + "): a library uses only lower ranks");
        }
    }
    return problems;
}

// Faults in the table do not end the pass: the rows that could be read still judge the tree.
std::vector<std::string> CheckTree(const fs::path& root) {
    std::vector<std::string> problems;
    const Table table = ReadTable(root / TABLE_PATH, problems);
    for (std::string& p : CheckTable(table)) problems.push_back(std::move(p));
    IncludeChecker includes(root, table, problems);
    for (const fs::path& file : Files(root, IsCode)) includes.CheckFile(file);
    for (const fs::path& file : Files(root, IsCMakeLists)) CheckLinks(file, Relative(file, root), table, problems);
    return problems;
}

}  // namespace Kelvane::layers
