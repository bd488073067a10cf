#pragma once
// The kelvane command line: parsing into Options, and the --help text. Each option is one
// row of the table in CommandLine.cpp; adding an option means adding a field here and a
// row there.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Kelvane {

// The range --dt accepts, in seconds.
inline constexpr double MIN_FRAME_SECONDS = 0.001;
inline constexpr double MAX_FRAME_SECONDS = 1.0;

struct Options {
    bool headless = false;            // --headless
    std::optional<long> frames;       // --frames N: quit after N frames
    std::optional<double> dt;         // --dt SECONDS: fixed frame time
    std::string screenshot;           // --screenshot FILE: the last frame as PNG
    std::string dataDir;              // --data-dir DIR
    int width = 1280;                 // --size WxH
    int height = 720;
    bool sizeGiven = false;           // --size was on the command line (the stored window size is not used)
    std::string scene;                // --scene NAME; empty: the first scene
    std::string lang;                 // --lang en|bg|ru: stored as the language before the first scene
    std::string story;                // --story FILE.ink|FILE.json: play this story instead of the language's
    bool watch = false;               // --watch: with --story FILE.ink, rebuild and reload it on every save
    std::optional<long> autoplay;     // --autoplay N: play N choices by simulated input
    std::string transcript;           // --transcript FILE: the autoplay's JSON lines
    bool tour = false;                // --tour: the autoplay opens every side window once
    std::string shots;                // --shots DIR: numbered screenshots of the autoplay (and the tour's)
    std::optional<long> seed;         // --seed N: the battles' random draws; empty: a fresh seed
    std::string audioOut;             // --audio-out FILE.wav: mix the audio into this file
    bool speech = false;              // --speech: read lines and choices aloud for this run
    std::string speechData;           // --speech-data DIR: espeak-ng's data folder; empty: the system's
    // Stored in the settings before the first scene, like --lang, so a headless run (a test,
    // a bug report, a screenshot) can show the game as a reader who chose them sees it.
    std::optional<int> uiScaleValue;  // --ui-scale 100|125|150|175: the settings' 0..3
    std::optional<bool> highContrast; // --theme standard|high-contrast
    std::optional<int> fontStyleValue;  // --font fancy|normal|dyslexia: the settings' 0..2
    bool help = false;                // --help
};

// What main() does after parsing.
struct ParseResult {
    Options options;
    // -1: run the game. Otherwise exit with this code after printing `message`
    // (0 for --help, whose message is the help text for stdout; 2 for bad usage, whose
    // message is for stderr).
    int exitCode = -1;
    std::string message;

    bool ShouldRun() const { return exitCode < 0; }
};

// Parses the arguments after the program name. Accepts "--name value" and "--name=value".
// Never throws for bad input: unknown options, missing or malformed values and stray
// arguments give exitCode 2 and a message naming the argument.
ParseResult ParseCommandLine(std::span<const std::string_view> args);
// Convenience for main(): argv[1..argc).
ParseResult ParseCommandLine(int argc, const char* const* argv);

// The list of options, one a line, for --help.
std::string HelpText();

}  // namespace Kelvane
