#pragma once
// engine::SpeechSynth: text-to-speech by espeak-ng's library, synthesized synchronously
// into memory (no sound device of its own): the game plays the samples through its own
// mixer, so speech follows the game's volume and lands in --audio-out recordings.
//
// espeak-ng keeps one state per process, so the synths of a process share it: the first
// one starts the library with its data folder (a synth with another folder starts it
// again), every call into the library holds one process-wide lock (a synth may be used
// from a worker thread while the main thread asks for a voice), and the last synth to go
// shuts the library down with espeak_ng_Terminate. Keep one synth at a time; anything
// that synthesizes on another thread (engine::SpeechWorker) must be stopped before its
// synth is destroyed.
//
//   engine::SpeechSynth synth({}, log);            // the system's espeak-ng data
//   if (synth.available()) {
//       engine::PcmBuffer pcm = synth.Synthesize("Hello.", {.language = "en"});
//   }

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"

namespace engine {

class SpeechError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SpeechSynthDef {
    // espeak-ng's data folder (the one holding "phontab"); empty: the system's own.
    std::filesystem::path dataDir;
};

enum class VoiceGender { Male, Female };

struct VoiceDef {
    std::string language = "en";  // an espeak-ng voice name: "en", "bg", "ru", ...
    VoiceGender gender = VoiceGender::Male;
    int wordsPerMinute = 175;      // clamped to espeak-ng's 80 … 450
};

class SpeechSynth {
public:
    static constexpr int MIN_WORDS_PER_MINUTE = 80;
    static constexpr int MAX_WORDS_PER_MINUTE = 450;

    // Never throws for a missing or unusable data folder: the synth is then unavailable,
    // problem() says why (naming the folder) and one warning is logged.
    SpeechSynth(const SpeechSynthDef& def, Log& log);
    // The last synth of the process shuts espeak-ng down.
    ~SpeechSynth();
    SpeechSynth(const SpeechSynth&) = delete;
    SpeechSynth& operator=(const SpeechSynth&) = delete;

    bool available() const { return available_; }
    // Why speech is unavailable; empty when it is available.
    const std::string& problem() const { return problem_; }
    // The folder in use, as given or as espeak-ng reports its own.
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Whether the data has a voice of this name. False when unavailable. Any thread.
    bool HasVoice(std::string_view language);

    // Speaks UTF-8 `text` into mono 16-bit samples at espeak-ng's rate (22050 Hz). Markup
    // is not interpreted. An empty text gives an empty buffer. Throws SpeechError when
    // the synth is unavailable, the voice is unknown or synthesis fails. Any thread; the
    // calls of all threads take turns.
    //
    // `keepGoing`, when given, is asked between chunks of a few milliseconds of audio; once
    // it says false synthesis stops and the samples made so far are returned.
    PcmBuffer Synthesize(std::string_view text, const VoiceDef& voice, const std::function<bool()>& keepGoing = {});

private:
    void Initialize(const SpeechSynthDef& def);
    void SelectVoice(const VoiceDef& voice);

    Log& log_;
    bool available_ = false;
    bool sessionHeld_ = false;  // this synth counts among the library's users
    std::string problem_;
    std::filesystem::path dataDir_;
    int sampleRate_ = 22050;
};

}  // namespace engine
