// kelvane-lint-story: checks compiled Kelvane stories for story authors.
//   kelvane-lint-story STORY.json [--assets DIR] [--runs N] [--seed N]
//   kelvane-lint-story --compare A.json B.json [C.json ...]
//   kelvane-lint-story --impact STORY.json [--runs N] [--seed N]
//   kelvane-lint-story --saves DIR NEW.json
//   kelvane-lint-story --write-saves DIR STORY.json [--runs N] [--seed N]
//   kelvane-lint-story --layout OUT_DIR LANG.json [more.json ...] [--assets DIR] [--runs N]
// Prints one line per problem, "<file>: <knot>: <message>"; exits 1 when there is any or
// when the report cannot be written, 2 on bad usage.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Impact.h"
#include "Layout.h"
#include "Saves.h"
#include "engine/gfx/AssetPaths.h"
#include "Lint.h"

namespace {

// Goes to standard output for --help, and to standard error behind the reason when Usage refuses a
// command line.
constexpr const char* kUsage =
    "usage: kelvane-lint-story STORY.json [--assets DIR] [--runs N] [--seed N] [--verbose] [--no-coverage]\n"
    "       kelvane-lint-story --compare A.json B.json [more.json ...]\n"
    "       kelvane-lint-story --impact STORY.json [--runs N] [--seed N]\n"
    "       kelvane-lint-story --saves DIR NEW.json\n"
    "       kelvane-lint-story --write-saves DIR STORY.json [--runs N] [--seed N]\n"
    "       kelvane-lint-story --layout OUT_DIR LANG.json [more.json ...] [--assets DIR] [--runs N]\n"
    "Checks a compiled story against what the game requires of it and explores it by\n"
    "seeded random play-throughs. Prints one line per problem; exit status 1 when there\n"
    "is any, 2 on bad usage. --impact prints, per knot, the share of choice points where\n"
    "some alternative changes what the player reads next or a later outcome. --layout lays\n"
    "out every line and choice reached with the page's widgets at 720x1280 and 1280x720\n"
    "in the largest text size (each story's language is its file name: en, ru, bg) and\n"
    "reports overflow, cut-off choices, missing glyphs and wrong plurals; the worst cases\n"
    "go to OUT_DIR/layout-worst.png. --saves prints, per save in DIR, \"loads\",\n"
    "\"replayed\" (its choice log plays on the new build) or \"breaks at CHOICE N\"\n"
    "and why against a new story build (status 1 when any breaks);\n"
    "--write-saves plays a story and writes a save at each checkpoint, battle, map and\n"
    "ending of each knot reached, a corpus for --saves.\n";

// Why `path` cannot be read as a story, or "" when it was read into `out`.
std::string ReadFile(const std::string& path, std::string& out) {
    // Passing an error_code keeps is_directory from throwing. A path that does not exist gives
    // false and is reported by the failed open below.
    std::error_code error;
    // A folder opens like a file on Linux and reads as nothing, which would pass for a
    // story that is not ink.
    if (std::filesystem::is_directory(path, error)) return "it is a directory, not a file";
    // Cleared so that an error left by an earlier call is not given as the reason. When the failed
    // open sets no errno, the plain text is used.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return errno ? std::strerror(errno) : "it cannot be opened";
    std::ostringstream s;
    // An empty file sets the failure flag on `s`, not on `in`, so it counts as read and `out`
    // becomes empty; refusing it is left to whoever parses the story.
    s << in.rdbuf();
    if (in.bad()) return "a read error";
    out = s.str();
    return "";
}

// Reads `path` into `out`; on failure says why on stderr and returns false.
bool ReadStory(const std::string& path, std::string& out) {
    const std::string why = ReadFile(path, out);
    if (why.empty()) return true;
    std::cerr << "kelvane-lint-story: cannot read " << path << ": " << why << "\n";
    return false;
}

// Returns the exit status for bad usage, so a caller can report and leave in one statement.
int Usage(const std::string& why) {
    std::cerr << "kelvane-lint-story: " << why << "\n" << kUsage;
    return 2;
}

// Returns 0 or 1 rather than a count, which lets --compare combine several results with |=.
int Print(const std::string& file, const lint::Problems& problems) {
    for (const lint::Problem& p : problems.all()) std::cout << file << ": " << p.where << ": " << p.message << "\n";
    return problems.empty() ? 0 : 1;
}

int Impact(const std::string& file, const std::string& json, const lint::LintOptions& lintOptions) {
    lint::ImpactOptions options;
    options.seed = lintOptions.seed;
    // A run count equal to the LintOptions default is taken as not given, and ImpactOptions then
    // keeps its own default.
    if (lintOptions.runs != lint::LintOptions{}.runs) options.runs = lintOptions.runs;
    try {
        // ReadStructure throws when the text is not an ink story; the handler turns that into a
        // message with the file name and status 1.
        std::cout << lint::FormatImpact(lint::MeasureImpact(json, lint::ReadStructure(json), options), lintOptions.verbose);
    } catch (const std::exception& e) {
        std::cerr << "kelvane-lint-story: " << file << ": cannot be measured: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

bool ParseInt(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // "12x" is refused because `end` stops at the "x". Empty text needs its own test, as `end`
    // then points at the terminating zero. A number too large for long comes back as the largest
    // or smallest long and fails the range test. On failure `out` keeps its old value, so defaults
    // survive.
    if (text.empty() || *end || v < 0 || v > 1'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

// Expects the folder in args[1]; Run makes sure of at least three arguments before calling.
int Layout(const std::vector<std::string>& args) {
    lint::LayoutOptions options;
    std::vector<std::string> files;
    options.outDir = args[1];
    bool assetsGiven = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // An option standing last has no value to take, so it falls through to the unknown option
        // branch and ends with status 2.
        if (args[i] == "--assets" && i + 1 < args.size()) {
            options.assetsDir = args[++i];
            assetsGiven = true;
        } else if (args[i] == "--runs" && i + 1 < args.size()) {
            if (!ParseInt(args[++i], options.runs)) return Usage("--runs needs a whole number");
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Usage("unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) return Usage("--layout needs a story");
    // The search for an assets folder is skipped when --assets names one.
    if (!assetsGiven) options.assetsDir = engine::FindAssetsDir();
    std::vector<lint::LayoutStory> stories;
    for (const std::string& f : files) {
        lint::LayoutStory story;
        // The language is the file name without folder and last extension: "stories/ru.json" gives
        // "ru".
        story.language = std::filesystem::path(f).stem().string();
        // The stories are all read before the layout starts, so one unreadable file ends the run
        // without a partial report.
        if (!ReadStory(f, story.json)) return 1;
        stories.push_back(std::move(story));
    }
    try {
        const lint::LayoutReport report = lint::CheckLayout(stories, options);
        const int status = Print("layout", report.problems);
        // This summary is printed with or without problems, after the problem lines; the sheet is
        // mentioned only when the report names one.
        std::cout << "kelvane-lint-story: " << report.texts << " lines and choices laid out, "
                  << report.problems.all().size() << " problems";
        if (!report.sheet.empty()) std::cout << "; worst cases in " << report.sheet.string();
        std::cout << "\n";
        return status;
    } catch (const std::exception& e) {
        std::cerr << "kelvane-lint-story: layout check failed: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

namespace {

// --compare, --saves, --write-saves and --layout select a mode only as the first argument.
// --impact is different: it is a flag of the general loop further down and may stand before or
// after the story.
int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("no story given");
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (args[0] == "--compare") {
        if (args.size() < 3) return Usage("--compare needs at least two stories");
        // Sized like `args` so that texts[i] belongs to args[i]; slot 0, the place of the option
        // itself, stays empty.
        std::vector<std::string> texts(args.size());
        for (std::size_t i = 1; i < args.size(); ++i)
            if (!ReadStory(args[i], texts[i])) return 1;
        int status = 0;
        // The first story is the reference for the others: with A, B and C, A is compared with B
        // and then with C, but B is not compared with C. A difference sets the status to 1 and the
        // remaining comparisons still run.
        for (std::size_t i = 2; i < args.size(); ++i)
            status |= Print(args[1] + " vs " + args[i], lint::CompareStructure(texts[1], args[1], texts[i], args[i]));
        if (status == 0) std::cout << "kelvane-lint-story: " << args.size() - 1 << " stories have the same structure\n";
        return status;
    }

    if (args[0] == "--saves") {
        if (args.size() != 3) return Usage("--saves needs a folder and one story");
        std::string json;
        if (!ReadStory(args[2], json)) return 1;
        std::error_code error;
        if (!std::filesystem::is_directory(args[1], error)) {
            std::cerr << "kelvane-lint-story: " << args[1] << " is not a folder\n";
            return 1;
        }
        int broken = 0;
        const std::vector<lint::SaveVerdict> verdicts = lint::CheckSaves(args[1], json);
        for (const lint::SaveVerdict& v : verdicts) {
            std::cout << v.name << ": " << v.Describe() << "\n";
            broken += v.breaks();
        }
        std::cout << "kelvane-lint-story: " << verdicts.size() << " saves, " << broken << " break\n";
        // A folder that yields no saves also gives status 1, so a wrong or empty folder does not
        // pass for a successful check.
        return broken == 0 && !verdicts.empty() ? 0 : 1;
    }
    if (args[0] == "--write-saves") {
        if (args.size() < 3) return Usage("--write-saves needs a folder and a story");
        int runs = 300, seed = 1;
        // Options follow the story as pairs of name and value: with --runs 50 --seed 3, i is 3 and
        // then 5.
        for (std::size_t i = 3; i + 1 < args.size(); i += 2) {
            // An unknown name leaves `target` null, and the test below looks at that before
            // ParseInt gets the dereferenced pointer.
            int* target = args[i] == "--runs" ? &runs : args[i] == "--seed" ? &seed : nullptr;
            if (!target || !ParseInt(args[i + 1], *target)) return Usage("bad option " + args[i]);
        }
        std::string json;
        if (!ReadStory(args[2], json)) return 1;
        try {
            // An existing folder is no error here. Failure to create one throws and is reported by
            // the same handler as a failed save.
            std::filesystem::create_directories(args[1]);
            for (const auto& file : lint::WriteSaveCorpus(args[1], json, runs, static_cast<unsigned>(seed)))
                std::cout << file.string() << "\n";
        } catch (const std::exception& e) {
            std::cerr << "kelvane-lint-story: cannot write the saves: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (args[0] == "--layout") {
        if (args.size() < 3) return Usage("--layout needs a folder and at least one story");
        return Layout(args);
    }

    lint::LintOptions options;
    bool impact = false;
    std::string story;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` on to the option's value, so the loop does not read that value as an option or
        // a story. Returns null, with `i` unchanged, when the option is the last argument.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            (void)name;
            return &args[++i];
        };
        if (a == "--assets") {
            const std::string* v = value("--assets");
            if (!v) return Usage("--assets needs a folder");
            options.assetsDir = *v;
        } else if (a == "--runs" || a == "--seed") {
            const std::string* v = value(a.c_str());
            int n = 0;
            if (!v || !ParseInt(*v, n)) return Usage(a + " needs a whole number");
            // `a` is bound to the option's own element, so it still names the option after value()
            // has moved `i`.
            if (a == "--runs") options.runs = n;
            else options.seed = static_cast<unsigned>(n);
        } else if (a == "--impact") {
            impact = true;
        } else if (a == "--verbose") {
            options.verbose = true;
        } else if (a == "--no-coverage") {
            options.coverage = false;
        } else if (!a.empty() && a[0] == '-') {
            // Comes after the known options, so whatever else starts with a dash is refused
            // instead of being opened as a file.
            return Usage("unknown option " + a);
        } else if (story.empty()) {
            story = a;
        } else {
            return Usage("more than one story given (use --compare)");
        }
    }
    // An empty argument also ends here, because storing it leaves `story` empty.
    if (story.empty()) return Usage("no story given");
    std::string json;
    if (!ReadStory(story, json)) return 1;
    // Measuring impact replaces the lint: LintStory is not run, and of the options only seed, runs
    // and verbose are used.
    if (impact) return Impact(story, json, options);
    const int status = Print(story, lint::LintStory(json, options));
    if (status == 0) std::cout << "kelvane-lint-story: " << story << ": no problems\n";
    return status;
}

// The report is what the program is for: when standard output fails (a full disk, a
// closed pipe) the run fails too, instead of passing for a story without problems.
int FinishOutput(int status) {
    errno = 0;
    std::cout.flush();
    // The stream state also remembers a write that failed earlier in the run. Flushing stdout as
    // well matters because std::cout by default passes its text to the C stream, which has a
    // buffer of its own.
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!failed) return status;
    // Saved before anything is written to std::cerr, as that output may change errno.
    const int error = errno;
    std::cerr << "kelvane-lint-story: cannot write the report to standard output"
              << (error ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    // A status of 1 or 2 is kept, so bad usage still shows as 2; only success turns into 1.
    return status == 0 ? 1 : status;
}

}  // namespace

// Run returns its status instead of exiting, so the check of the output also covers its early
// returns, such as --help.
int main(int argc, char** argv) { return FinishOutput(Run(std::vector<std::string>(argv + 1, argv + argc))); }
