#include "engine/speech/Speaker.h"

#include "engine/audio/AudioClip.h"

namespace engine {

Speaker::Speaker(AudioMixer& mixer, SpeechSynth& synth) : mixer_(mixer), synth_(synth), channel_(mixer) {}

void Speaker::Speak(std::string_view text, const VoiceDef& voice) {
    Stop();
    PcmBuffer mono = synth_.Synthesize(text, voice);
    if (mono.samples.empty()) return;
    // Both ears alike: a mono source would be placed in space by the library, and its
    // level would then depend on where the listener stands.
    PcmBuffer stereo;
    stereo.sampleRate = mono.sampleRate;
    stereo.channels = 2;
    stereo.samples.reserve(mono.samples.size() * 2);
    for (std::int16_t s : mono.samples) stereo.samples.insert(stereo.samples.end(), {s, s});
    seconds_ = stereo.seconds();
    channel_.SetClip(AudioClip::FromPcm(mixer_, std::move(stereo), ClipMode::Sample, "speech"));
    channel_.Play();
}

void Speaker::Stop() { channel_.Stop(); }

}  // namespace engine
