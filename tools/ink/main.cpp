// kelvane-ink: story authors' tool to play, transcribe and benchmark a compiled ink story.
#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Transcript.h"

namespace {

// Turns the command line into one call of a command and its result into the exit status. Run
// strips the transcript options, checks the remaining arguments, reads the story file whole and
// passes its text on, so the commands receive JSON and use the path for messages. Problems go to
// stderr, which keeps stdout for the commands' own output. The main function flushes stdout last,
// since a failed write can turn a successful run into a failure.
constexpr const char* USAGE =
    "usage:\n"
    "  kelvane-ink transcript STORY.json [MAX_PICKS] [--ops FILE | --explore]\n"
    "      Play by the pick rule (choice = choices taken so far mod choices offered) and\n"
    "      print one JSON line per event: text with tags, choices with the pick, end,\n"
    "      stopped (after MAX_PICKS choices, default 200) or error. Unbound external\n"
    "      functions are errors, as in the reference runtime. --ops runs an operations\n"
    "      script (the format of tools/inkc/transcript.js) instead, with the story's\n"
    "      fallbacks for unbound external functions allowed.\n"
    "      --explore jumps to every top-level knot in turn from a reset state and plays\n"
    "      MAX_PICKS choices there (the same output as tools/inkc/transcript.js --explore).\n"
    "  kelvane-ink bench STORY.json [REPS]\n"
    "      Time load, play-through, state save and restore in-process; print one JSON\n"
    "      line of medians over REPS repetitions (default 20).\n"
    "  kelvane-ink play STORY.json\n"
    "      Play in the terminal: numbered choices, save FILE, load FILE, quit.\n"
    "  kelvane-ink --help\n"
    "exit status: 0 ok, 1 unreadable or invalid story, 2 bad usage, 3 story error\n";

// Returns the bad usage status, so callers can report and leave in one statement.
int Usage(const std::string& problem) {
    std::cerr << "kelvane-ink: " << problem << "\n" << USAGE;
    return 2;
}

// Reads a whole file; on failure returns false with the reason in `why`.
bool ReadFile(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    // The error_code overload does not throw. A missing path simply counts as no directory and
    // goes on to the open below, which finds the reason.
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a directory, not a file";
        return false;
    }
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = errno ? std::strerror(errno) : "cannot be opened";
        return false;
    }
    std::stringstream s;
    s << f.rdbuf();
    text = s.str();
    if (f.bad()) {
        why = "read error";
        return false;
    }
    return true;
}

// True when everything written to stdout reached it; a full disk or a closed pipe only
// shows when the buffered output is flushed.
bool OutputWritten() {
    // Output goes through both std::cout and std::fwrite, so the C++ stream is flushed first, then
    // the C stream, and the state of both is checked.
    std::cout.flush();
    return std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good();
}

// A positive count from the command line, or -1.
int ParseCount(const std::string& word) {
    // Nine digits at most stay below the int limit (999999999), so std::atoi cannot overflow.
    // Signs and spaces are refused, and "0" comes back as 0, which the caller accepts for
    // transcript but not for bench.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(word.c_str());
}

// Collects the whole transcript in memory and prints it after the run. An exception therefore
// leaves stdout empty and gives status 1, whereas a story error during play (status 3) still
// prints the lines up to and including the error line, with its message on stderr.
int Transcript(const std::string& path, const std::string& json, int maxPicks, const std::string& opsPath,
               bool explore) {
    using namespace Kelvane::InkTool;
    TranscriptWriter out;
    int status;
    try {
        if (explore) {
            status = RunExplore(json, maxPicks, out);
        } else if (opsPath.empty()) {
            status = RunTranscript(json, maxPicks, out);
        } else {
            std::string script, why;
            if (!ReadFile(opsPath, script, why)) {
                std::cerr << "kelvane-ink: cannot read " << opsPath << ": " << why << "\n";
                return 1;
            }
            status = RunOps(json, script, opsPath, maxPicks, out);
        }
    } catch (const ink::StoryError& e) {
        std::cerr << path << ": cannot load story: " << e.what() << "\n";
        return 1;
    } catch (const std::invalid_argument& e) {
        std::cerr << "kelvane-ink: " << e.what() << "\n";
        return 1;
    }
    std::fwrite(out.Lines().data(), 1, out.Lines().size(), stdout);
    if (status == 3) std::cerr << path << ": story error: " << out.errorMessage << "\n";
    return status;
}

// Takes the arguments by value because the options are erased from them.
int Run(std::vector<std::string> args) {
    if (args.empty()) return Usage("no command");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << USAGE;
        return 0;
    }
    const std::string cmd = args[0];
    std::string opsPath;
    bool explore = false;
    if (cmd == "transcript") {
        // Options are removed before the positional arguments are counted, so they may stand
        // anywhere after the command: "transcript --ops f s.json 5" becomes "transcript s.json 5".
        auto flag = std::find(args.begin() + 1, args.end(), "--explore");
        if (flag != args.end()) {
            explore = true;
            args.erase(flag);
        }
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] != "--ops") continue;
            if (i + 1 >= args.size()) return Usage("--ops needs a file");
            opsPath = args[i + 1];
            // Erases the option together with its file name. The loop must end here, since only
            // the first --ops is taken; a second one stays and counts as a positional argument.
            args.erase(args.begin() + i, args.begin() + i + 2);
            break;
        }
    }
    if (cmd != "transcript" && cmd != "bench" && cmd != "play") return Usage("unknown command: " + cmd);
    // The command itself is counted: play takes just the story, the others also an optional
    // number.
    const size_t maxArgs = cmd == "play" ? 2 : 3;
    if (args.size() < 2 || args.size() > maxArgs) return Usage("wrong number of arguments for " + cmd);
    int count = cmd == "bench" ? 20 : Kelvane::InkTool::DEFAULT_MAX_PICKS;
    if (args.size() == 3) {
        count = ParseCount(args[2]);
        if (count < 0 || (cmd == "bench" && count == 0)) return Usage("not a valid count: " + args[2]);
    }
    std::string json, why;
    if (!ReadFile(args[1], json, why)) {
        std::cerr << "kelvane-ink: cannot read " << args[1] << ": " << why << "\n";
        return 1;
    }
    if (explore && !opsPath.empty()) return Usage("--ops and --explore do not go together");
    if (cmd == "transcript") return Transcript(args[1], json, count, opsPath, explore);
    if (cmd == "bench") return Kelvane::InkTool::BenchCommand(args[1], json, count, std::cout);
    return Kelvane::InkTool::PlayCommand(args[1], json, std::cin, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    if (!OutputWritten()) {
        std::cerr << "kelvane-ink: cannot write the output: " << std::strerror(errno ? errno : EIO) << "\n";
        // A status that already reports a failure is kept; only 0 becomes 1.
        return status == 0 ? 1 : status;
    }
    return status;
}
