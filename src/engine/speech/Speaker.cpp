/*
 * Turns text into a playing clip in two stages: Speak submits a job and marks it pending, and a
 * later Update collects the result and passes it to Play. While pending_ is set, job_ names the
 * one result that is accepted. Stop ends both stages, the job in the worker and the sound on the
 * channel.
 */
#include "engine/speech/Speaker.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

Speaker::Speaker(AudioMixer& mixer, SpeechSynth& synth, const SpeakerDef& def)
    : mixer_(mixer), synth_(synth), channel_(mixer), worker_(synth) {
    wait_ = def.handOff == SpeechHandOff::Wait ||
            (def.handOff == SpeechHandOff::FollowMixer && mixer.output() != AudioOutput::Device);
}

void Speaker::Speak(std::string_view text, const VoiceDef& voice) {
    // Comes before the checks, so old speech is cut off even when the new text is empty or the
    // call throws.
    Stop();
    if (!synth_.available()) throw SpeechError("Speech: unavailable: " + synth_.problem());
    if (text.empty()) return;
    job_ = worker_.Submit(std::string(text), voice);
    pending_ = true;
}

void Speaker::Stop() {
    if (pending_) worker_.Cancel();
    pending_ = false;
    channel_.Stop();
}

SpeakerUpdate Speaker::Update() {
    if (!pending_) return {};
    std::optional<SpeechWorker::Result> done = wait_ ? worker_.Wait(job_) : worker_.Take();
    if (!done || done->job != job_) return {};
    // Cleared before Play, so a failed utterance is reported once and later updates return None.
    pending_ = false;
    return Play(std::move(*done));
}

SpeakerUpdate Speaker::Play(SpeechWorker::Result result) {
    if (!result.error.empty()) return {SpeakerUpdate::Kind::Failed, 0, std::move(result.error)};
    seconds_ = result.pcm.seconds();
    if (result.pcm.samples.empty()) return {SpeakerUpdate::Kind::Started, 0, {}};
    // Both ears alike: a mono source would be placed in space by the library, and its
    // level would then depend on where the listener stands.
    PcmBuffer stereo;
    stereo.sampleRate = result.pcm.sampleRate;
    stereo.channels = 2;
    stereo.samples.reserve(result.pcm.samples.size() * 2);
    // Each mono sample is written twice, left then right, hence the doubled reserve.
    for (std::int16_t s : result.pcm.samples) stereo.samples.insert(stereo.samples.end(), {s, s});
    channel_.SetClip(AudioClip::FromPcm(mixer_, std::move(stereo), ClipMode::Sample, "speech"));
    channel_.Play();
    return {SpeakerUpdate::Kind::Started, seconds_, {}};
}

}  // namespace engine
