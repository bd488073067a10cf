// kelvane-sound: finishes the game's rendered sounds at build time and measures them.
//
//   kelvane-sound master IN.wav OUT.wav --lufs L [--loop-midi TUNE.mid | --trim]
//   kelvane-sound measure FILE.wav...

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "Mastering.h"

namespace {

// Runs one of two commands and turns the outcome into an exit status: 0 for success, 2 for a bad
// command line, 1 for a silent result or an exception. main takes the command word off the
// arguments and passes the rest on. Mastering reads one WAV, loops or trims it in memory, then
// levels and writes it, while measuring only reads and prints.
constexpr const char* USAGE =
    "usage: kelvane-sound master IN.wav OUT.wav --lufs L [--loop-midi TUNE.mid | --trim]\n"
    "       kelvane-sound measure FILE.wav...\n"
    "master: --loop-midi makes a seamless loop as long as the MIDI tune (the tail is wrapped\n"
    "onto the start); --trim cuts the silence around an effect. Then the sound is levelled\n"
    "to L LUFS (peak at most -2 dBFS). measure prints length, loudness, peak and spectrum.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "kelvane-sound: %s\n%s", problem.c_str(), USAGE);
    return 2;
}

int Master(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage("master needs IN.wav and OUT.wav");
    std::string midi;
    bool trim = false;
    double lufs = 0;
    // Kept apart from the value because 0 is itself a number that can be given.
    bool haveLufs = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--trim") {
            trim = true;
        } else if ((args[i] == "--lufs" || args[i] == "--loop-midi") && i + 1 < args.size()) {
            if (args[i] == "--lufs") {
                char* end = nullptr;
                lufs = std::strtod(args[i + 1].c_str(), &end);
                // strtod stops at the first character it cannot use, so "-16x" leaves end on the x
                // and is refused.
                if (!end || *end) return Usage("--lufs needs a number");
                haveLufs = true;
            } else {
                midi = args[i + 1];
            }
            // Steps over the option's value, so it is not read as an option itself.
            ++i;
        } else {
            return Usage("unknown argument " + args[i]);
        }
    }
    if (!haveLufs) return Usage("master needs --lufs");
    engine::PcmBuffer pcm = engine::ReadWav(args[0]);
    if (!midi.empty()) pcm = sound::WrapLoop(pcm, sound::MidiSeconds(midi));
    if (trim) pcm = sound::Trim(pcm);
    // Tested after trimming, which can leave no frames, and before the writer is made.
    if (pcm.frames() == 0) {
        std::fprintf(stderr, "kelvane-sound: %s is silent\n", args[0].c_str());
        return 1;
    }
    // Levelling comes last because wrapping adds the tail onto the start and so can change
    // loudness and peak.
    sound::Level(pcm, lufs);
    engine::WavWriter out(args[1], pcm.sampleRate, pcm.channels);
    out.Write(pcm.samples.data(), pcm.frames());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command");
    if (args[0] == "--help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    try {
        const std::string command = args[0];
        // From here args[0] is the command's own first argument, such as IN.wav.
        args.erase(args.begin());
        if (command == "master") return Master(args);
        if (command == "measure") {
            if (args.empty()) return Usage("measure needs a file");
            for (const std::string& file : args) {
                // Without a slash, npos + 1 wraps to 0 and the whole name is kept; "a/b.wav" gives
                // "b.wav".
                std::string name = file.substr(file.find_last_of('/') + 1);
                std::puts(sound::Describe(name, engine::ReadWav(file)).c_str());
            }
            return 0;
        }
        // Reached only when neither command matched.
        return Usage("unknown command " + command);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvane-sound: %s\n", e.what());
        return 1;
    }
}
