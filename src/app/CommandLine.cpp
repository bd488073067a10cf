/*
 * Turns the argument list into Options by looking each name up in one constexpr table, whose rows
 * carry a function that checks the value and stores it. The helpers report a bad value by throwing
 * UsageError, which ParseCommandLine catches and turns, with the option's name in front, into a
 * result with exit code 2. Rules that depend on more than one option are checked after the last
 * argument, so they hold in whatever order the options were typed. HelpText walks the same table,
 * so the help and the parser agree on what exists.
 */
#include "CommandLine.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace Kelvane {
namespace {

// A bad value for a known option; the parser adds the option's name.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Both ends of the range are allowed. from_chars skips no spaces and takes no plus sign, and the
// end check refuses leftovers, so "12x", " 12" and an empty text all fail.
long ParseLong(std::string_view text, long min, long max) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError("'" + std::string(text) + "' is not a whole number");
    }
    if (value < min || value > max) {
        throw UsageError(std::string(text) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    }
    return value;
}

double ParseSeconds(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" as doubles, so the finite check is needed besides the
    // one for leftover characters, such as the s in "0.5s".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw UsageError("'" + std::string(text) + "' is not a number of seconds");
    }
    // More than a second per frame would make every timed sequence jump; less than a
    // millisecond would need millions of frames for one reveal, so a run never ends.
    if (!(value >= MIN_FRAME_SECONDS && value <= MAX_FRAME_SECONDS)) {
        throw UsageError(std::string(text) + " must be at least 0.001 and at most 1 second");
    }
    return value;
}

// Splits at the first x: "1280x720" gives 1280 and 720, while "800x600x2" leaves "600x2" for the
// height, which ParseLong refuses.
void ParseSize(std::string_view text, Options& options) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) {
        throw UsageError("'" + std::string(text) + "' is not WIDTHxHEIGHT (e.g. 1280x720)");
    }
    constexpr long MAX_SIDE = 16384;
    options.width = static_cast<int>(ParseLong(text.substr(0, x), 64, MAX_SIDE));
    options.height = static_cast<int>(ParseLong(text.substr(x + 1), 64, MAX_SIDE));
    // Reached only when both sides have parsed; MainLoop then leaves the stored window geometry
    // alone.
    options.sizeGiven = true;
}

// `what` completes the message, so "--scene=" is reported as "option --scene: needs a scene name".
// An empty text is refused because an empty string in Options stands for an option that was not
// given.
void RequireNonEmpty(std::string_view text, const char* what) {
    if (text.empty()) {
        throw UsageError(std::string("needs a ") + what);
    }
}

void ParseLanguage(std::string_view text, Options& options) {
    if (text != "en" && text != "bg" && text != "ru") {
        std::string message = "'";  // built by appending: GCC 12 warns falsely on "'" + string
        message += text;
        message += "' is not one of en, bg, ru";
        throw UsageError(message);
    }
    options.lang = std::string(text);
}

// The index of `text` among `names`, for options whose values are words; the message
// lists them all.
int OneOf(std::string_view text, std::initializer_list<std::string_view> names) {
    // Counts the names already passed over, so it serves both as the result and as the test for a
    // comma: "150" among 100, 125, 150, 175 returns 2. The order of the names in a table row
    // therefore decides the number that is stored.
    int index = 0;
    std::string list;
    for (std::string_view name : names) {
        if (text == name) return index;
        if (index++ > 0) list += ", ";
        list += name;
    }
    std::string message = "'";
    message += text;
    message += "' is not one of " + list;
    throw UsageError(message);
}

// `apply` is a plain function pointer, which a lambda without captures converts to, and that lets
// the whole table be constexpr. It gets an empty value for a flag and throws UsageError for a
// value it refuses.
struct OptionRow {
    std::string_view name;       // with the leading "--"
    std::string_view valueName;  // empty for a flag
    std::string_view help;
    void (*apply)(Options& options, std::string_view value);
};

// The option table: one row per option, with its field in Options.
constexpr std::array OPTIONS{
    OptionRow{"--headless", "", "no window: render offscreen (SDL's offscreen driver), no sound device",
               [](Options& o, std::string_view) { o.headless = true; }},
    OptionRow{"--frames", "N", "quit after N frames",
               [](Options& o, std::string_view v) { o.frames = ParseLong(v, 1, 100'000'000); }},
    OptionRow{"--dt", "SECONDS", "fixed frame time, 0.001 to 1 (default: real time; 1/60 when headless)",
               [](Options& o, std::string_view v) { o.dt = ParseSeconds(v); }},
    OptionRow{"--screenshot", "FILE", "write the last frame as PNG",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "file name"); o.screenshot = v; }},
    OptionRow{"--data-dir", "DIR", "where saves and preferences live",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "folder"); o.dataDir = v; }},
    OptionRow{"--size", "WxH", "window size (default 1280x720)",
               [](Options& o, std::string_view v) { ParseSize(v, o); }},
    OptionRow{"--scene", "NAME", "start in the scene NAME instead of the first one",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "scene name"); o.scene = v; }},
    OptionRow{"--lang", "en|bg|ru", "store the language before the first scene",
               [](Options& o, std::string_view v) { ParseLanguage(v, o); }},
    OptionRow{"--story", "FILE.ink|FILE.json", "play this story (ink source or compiled) instead of the language's",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "file name"); o.story = v; }},
    OptionRow{"--watch", "", "with --story FILE.ink: start on the story page, rebuild and reload the story whenever one of its files is saved",
               [](Options& o, std::string_view) { o.watch = true; }},
    OptionRow{"--autoplay", "N", "play N choices of the story by simulated input, then quit",
               [](Options& o, std::string_view v) { o.autoplay = ParseLong(v, 0, 1'000'000); }},
    OptionRow{"--transcript", "FILE", "write what the autoplay saw and did as JSON lines",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "file name"); o.transcript = v; }},
    OptionRow{"--tour", "", "with --autoplay: open every side window once on reaching the story, then play on",
               [](Options& o, std::string_view) { o.tour = true; }},
    OptionRow{"--shots", "DIR", "with --autoplay: a numbered PNG at every scene change, battle level and window; with --tour also one per window of the tour",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "folder"); o.shots = v; }},
    OptionRow{"--seed", "N", "seed of every battle's random draws (default: a fresh one, logged at each level)",
               [](Options& o, std::string_view v) { o.seed = ParseLong(v, 0, 1'000'000'000'000'000L); }},
    OptionRow{"--audio-out", "FILE.wav", "mix the music and sounds into this WAV file instead of a sound device",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "file name"); o.audioOut = v; }},
    OptionRow{"--speech", "", "read the story's lines and choices aloud for this run (the options' setting is kept)",
               [](Options& o, std::string_view) { o.speech = true; }},
    OptionRow{"--speech-data", "DIR", "espeak-ng's voice data folder (default: the system's)",
               [](Options& o, std::string_view v) { RequireNonEmpty(v, "folder"); o.speechData = v; }},
    OptionRow{"--ui-scale", "100|125|150|175", "store the interface size, in percent, before the first scene",
               [](Options& o, std::string_view v) { o.uiScaleValue = OneOf(v, {"100", "125", "150", "175"}); }},
    OptionRow{"--theme", "standard|high-contrast", "store the colour theme before the first scene",
               [](Options& o, std::string_view v) { o.highContrast = OneOf(v, {"standard", "high-contrast"}) == 1; }},
    OptionRow{"--font", "fancy|normal|dyslexia", "store the story's font style before the first scene",
               [](Options& o, std::string_view v) { o.fontStyleValue = OneOf(v, {"fancy", "normal", "dyslexia"}); }},
    OptionRow{"--help", "", "list the options",
               [](Options& o, std::string_view) { o.help = true; }},
};

// Names must match in full, so "--frame" does not find "--frames". The pointer refers to a row of
// the static table and stays valid; null means there is no such option.
const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& row : OPTIONS) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// Starts from a fresh ParseResult, so options stored before the error do not reach the caller.
ParseResult UsageFailure(std::string message) {
    ParseResult result;
    result.exitCode = 2;
    result.message = "kelvane: " + std::move(message) + " (see kelvane --help)";
    return result;
}

}  // namespace

// The first bad argument ends the parse. A repeated option overwrites its earlier value, because
// apply assigns the field anew: "--frames 5 --frames 9" leaves 9.
ParseResult ParseCommandLine(std::span<const std::string_view> args) {
    ParseResult result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto eq = arg.find('=');
        // Without an equals sign eq is npos and substr takes the whole argument. Only the first
        // sign splits, so "--story=a=b.ink" has the value "a=b.ink".
        const std::string_view name = arg.substr(0, eq);
        const OptionRow* option = arg.starts_with("--") ? FindOption(name) : nullptr;
        if (!option) {
            return UsageFailure(arg.starts_with("-") ? "unknown option '" + std::string(name) + "'"
                                                     : "unexpected argument '" + std::string(arg) + "'");
        }
        std::string_view value;
        if (option->valueName.empty()) {
            if (eq != std::string_view::npos) {
                return UsageFailure("option " + std::string(name) + " takes no value");
            }
        } else if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, even one that begins with dashes,
            // and moves i on so the loop does not read it again as an option.
            value = args[++i];
        } else {
            return UsageFailure("option " + std::string(name) + " needs a value " + std::string(option->valueName));
        }
        try {
            option->apply(result.options, value);
        } catch (const UsageError& e) {
            return UsageFailure("option " + std::string(name) + ": " + e.what());
        }
    }
    // Has to wait for the end of the loop because --story may follow --watch. An absent --story
    // leaves an empty string, which fails the suffix test too. With --help the rule is waived, so
    // the help is still printed.
    if (result.options.watch && !result.options.help && !result.options.story.ends_with(".ink")) {
        return UsageFailure("option --watch needs --story FILE.ink (an ink source to rebuild)");
    }
    // Acted on only after every argument has passed, so "--help --bogus" is still bad usage with
    // exit code 2.
    if (result.options.help) {
        result.exitCode = 0;
        result.message = HelpText();
    }
    return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        // The views point into argv, so argv must stay alive during the parse; Options keeps its
        // texts as strings of its own.
        args.emplace_back(argv[i]);
    }
    return ParseCommandLine(args);
}

std::string HelpText() {
    std::string text = "Usage: kelvane [options]\n\nOptions:\n";
    for (const OptionRow& row : OPTIONS) {
        std::string left = "  ";
        left += row.name;
        if (!row.valueName.empty()) {
            left += ' ';
            left += row.valueName;
        }
        // Pads the left column to 24 characters, or to two spaces past a longer entry: "--frames
        // N" with its indent is 12 long and grows to 24, while the 28 of "--story
        // FILE.ink|FILE.json" become 30.
        left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
        text += left + std::string(row.help) + "\n";
    }
    text += "\nExit status: 0 on success, 2 on bad usage, 1 on any other failure.\n";
    return text;
}

}  // namespace Kelvane
