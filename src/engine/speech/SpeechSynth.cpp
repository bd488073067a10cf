#include "engine/speech/SpeechSynth.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

// espeak-ng's own state is process-wide, so its bookkeeping is too: this is the one
// mutable static of the speech library, and it only mirrors the library's. Every call
// into espeak-ng holds `mutex`.
//
// espeak-ng 1.51 cannot be shut down twice in one process: after a second start its
// terminate call waits forever on its own queue thread. So the library is shut down when
// its users first drop to none (the game's one synth at exit); a process that makes
// synths again after that (test programs do) leaves the library running to its end.
struct EspeakSession {
    std::mutex mutex;
    int users = 0;
    bool running = false;
    bool shutDownOnce = false;
    bool ready = false;            // the last start loaded its data
    std::filesystem::path folder;  // as given to the last start; empty: the system's
};

EspeakSession& Session() {
    static EspeakSession session;
    return session;
}

std::string StatusText(espeak_ng_STATUS status) {
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return text;
}

// What the synthesis callback fills; espeak-ng hands it back as the events' user data.
struct Collector {
    PcmBuffer* pcm;
    const std::function<bool()>* keepGoing;
};

// espeak-ng calls this during Synthesize, on the calling thread. Returning 1 stops the
// synthesis, 0 lets it go on.
int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (!events || !events->user_data) return 0;
    auto* collector = static_cast<Collector*>(events->user_data);
    if (samples && count > 0) collector->pcm->samples.insert(collector->pcm->samples.end(), samples, samples + count);
    const std::function<bool()>& keepGoing = *collector->keepGoing;
    return keepGoing && !keepGoing() ? 1 : 0;
}

}  // namespace

SpeechSynth::SpeechSynth(const SpeechSynthDef& def, Log& log) : log_(log) {
    Initialize(def);
    if (!available_) log_.Warning("Speech: " + problem_ + "; reading aloud is off");
}

SpeechSynth::~SpeechSynth() {
    if (!sessionHeld_) return;
    EspeakSession& session = Session();
    std::lock_guard lock(session.mutex);
    if (--session.users > 0 || !session.running || session.shutDownOnce) return;
    espeak_ng_Terminate();
    session.running = false;
    session.shutDownOnce = true;
}

void SpeechSynth::Initialize(const SpeechSynthDef& def) {
    dataDir_ = def.dataDir;
    if (!def.dataDir.empty()) {
        // Checked before espeak-ng sees the folder: a failed start would leave its one
        // process-wide state half made.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(def.dataDir / "phontab", ec)) {
            problem_ = "no espeak-ng voice data in \"" + def.dataDir.string() + "\" (its file phontab is missing)";
            return;
        }
    }
    EspeakSession& session = Session();
    std::lock_guard lock(session.mutex);
    espeak_ng_STATUS status = ENS_OK;
    if (!session.running || !session.ready || session.folder != def.dataDir) {
        espeak_ng_InitializePath(def.dataDir.empty() ? nullptr : def.dataDir.c_str());
        espeak_ng_ERROR_CONTEXT context = nullptr;
        status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        // Started (or half started) either way: a later shutdown has something to end.
        session.running = true;
        session.ready = status == ENS_OK;
        session.folder = def.dataDir;
    }
    ++session.users;
    sessionHeld_ = true;
    if (def.dataDir.empty()) {
        const char* path = nullptr;
        espeak_Info(&path);
        if (path) dataDir_ = path;
    }
    if (status != ENS_OK) {
        problem_ = "espeak-ng could not load its voice data from \"" + dataDir_.string() + "\": " + StatusText(status);
        return;
    }
    sampleRate_ = espeak_ng_GetSampleRate();
    espeak_SetSynthCallback(CollectSamples);
    available_ = true;
}

bool SpeechSynth::HasVoice(std::string_view language) {
    if (!available_) return false;
    std::lock_guard lock(Session().mutex);
    return espeak_ng_SetVoiceByName(std::string(language).c_str()) == ENS_OK;
}

void SpeechSynth::SelectVoice(const VoiceDef& voice) {
    // espeak-ng's variants: "+m3" and "+f3" are a plain male and female voice.
    const std::string name = voice.language + (voice.gender == VoiceGender::Female ? "+f3" : "+m3");
    espeak_ng_STATUS status = espeak_ng_SetVoiceByName(name.c_str());
    if (status != ENS_OK) throw SpeechError("Speech: voice \"" + name + "\": " + StatusText(status));
    const int rate = std::clamp(voice.wordsPerMinute, MIN_WORDS_PER_MINUTE, MAX_WORDS_PER_MINUTE);
    status = espeak_ng_SetParameter(espeakRATE, rate, 0);
    if (status != ENS_OK) throw SpeechError("Speech: rate " + std::to_string(rate) + ": " + StatusText(status));
}

PcmBuffer SpeechSynth::Synthesize(std::string_view text, const VoiceDef& voice, const std::function<bool()>& keepGoing) {
    if (!available_) throw SpeechError("Speech: unavailable: " + problem_);
    PcmBuffer pcm;
    pcm.sampleRate = sampleRate_;
    pcm.channels = 1;
    if (text.empty()) return pcm;
    std::lock_guard lock(Session().mutex);
    SelectVoice(voice);
    const std::string terminated(text);  // espeak-ng reads up to the terminating zero
    Collector collector{&pcm, &keepGoing};
    const espeak_ng_STATUS status = espeak_ng_Synthesize(terminated.c_str(), terminated.size() + 1, 0, POS_CHARACTER,
                                                         0, espeakCHARS_UTF8, nullptr, &collector);
    // A stop asked for by `keepGoing` ends with the library's "speech stopped".
    if (status != ENS_OK && status != ENS_SPEECH_STOPPED)
        throw SpeechError("Speech: synthesis failed: " + StatusText(status));
    return pcm;
}

}  // namespace engine
