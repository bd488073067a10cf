#include "engine/speech/SpeechSynth.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <system_error>

namespace engine {
namespace {

std::string StatusText(espeak_ng_STATUS status) {
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return text;
}

// espeak-ng calls this during Synthesize, on the calling thread; `user_data` is the
// buffer being filled. Returning 0 lets synthesis go on.
int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (!samples || count <= 0 || !events || !events->user_data) return 0;
    auto* pcm = static_cast<PcmBuffer*>(events->user_data);
    pcm->samples.insert(pcm->samples.end(), samples, samples + count);
    return 0;
}

}  // namespace

SpeechSynth::SpeechSynth(const SpeechSynthDef& def, Log& log) : log_(log) {
    Initialize(def);
    if (!available_) log_.Warning("Speech: " + problem_ + "; reading aloud is off");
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
    espeak_ng_InitializePath(def.dataDir.empty() ? nullptr : def.dataDir.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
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

PcmBuffer SpeechSynth::Synthesize(std::string_view text, const VoiceDef& voice) {
    if (!available_) throw SpeechError("Speech: unavailable: " + problem_);
    PcmBuffer pcm;
    pcm.sampleRate = sampleRate_;
    pcm.channels = 1;
    if (text.empty()) return pcm;
    SelectVoice(voice);
    const std::string terminated(text);  // espeak-ng reads up to the terminating zero
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(terminated.c_str(), terminated.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &pcm);
    if (status != ENS_OK) throw SpeechError("Speech: synthesis failed: " + StatusText(status));
    return pcm;
}

}  // namespace engine
