// kelvane: the game. See CommandLine.cpp (or --help) for the options.

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "CommandLine.h"
#include "MainLoop.h"
#include "Scenes.h"

// Turns the command line into one run of the main loop and an exit code. A parse that should not
// run prints its message, to stdout for code 0 and otherwise to stderr; a rejected scene name
// gives 2. The loop is built inside the try, so a std::exception from its constructor or from Run
// gives 1.
int main(int argc, char** argv) {
    const Kelvane::ParseResult parsed = Kelvane::ParseCommandLine(argc, argv);
    if (!parsed.ShouldRun()) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    if (const std::string problem = Kelvane::CheckSceneName(parsed.options.scene); !problem.empty()) {
        std::fprintf(stderr, "kelvane: %s (see kelvane --help)\n", problem.c_str());
        return 2;
    }
    try {
        Kelvane::MainLoop loop(parsed.options);
        return loop.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvane: %s\n", e.what());
        return 1;
    }
}
