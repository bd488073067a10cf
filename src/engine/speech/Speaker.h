#pragma once
// engine::Speaker: speech on its own channel of the game's mixer. Speak hands the
// utterance to a worker thread (engine::SpeechWorker) and returns at once, cutting off
// whatever was being said; Update, once a frame on the main thread, gives the finished
// audio to the mixer and starts it. Volume and mute are the channel's, so the caller
// ties them to the player's settings.
//
// How Update hands audio over (SpeakerDef::handOff): for a sound device, never waiting,
// so a frame costs no synthesis and the speech starts a frame or so after Speak; for a
// mixer that follows frame time (a WAV file, no output), waiting for the utterance being
// made, so a recording is the same on a fast machine and a slow one.
//
//   engine::Speaker speaker(mixer, synth);
//   speaker.Speak("Choice one. Go north.", {.language = "en"});
//   while (speaker.IsSpeaking()) { speaker.Update(); world.Step(dt); mixer.Step(dt); }

#include <string>
#include <string_view>

#include "engine/audio/AudioChannel.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/speech/SpeechWorker.h"

namespace engine {

class AudioMixer;

enum class SpeechHandOff {
    FollowMixer,  // Wait for a File or None mixer, Free for a Device
    Wait,         // Update waits for the utterance being made
    Free,         // Update never waits: the audio starts with the first Update after it is made
};

struct SpeakerDef {
    SpeechHandOff handOff = SpeechHandOff::FollowMixer;
};

// What one Update did.
struct SpeakerUpdate {
    enum class Kind { None, Started, Failed };
    Kind kind = Kind::None;
    double seconds = 0;  // Started: the utterance's length (0 for a text with nothing to say)
    std::string error;   // Failed: why (the synth's message)
};

class Speaker {
public:
    // Both must outlive the speaker. Throws AudioError when the mixer has no voice left.
    Speaker(AudioMixer& mixer, SpeechSynth& synth, const SpeakerDef& def = {});

    // Stops the current utterance and has `text` synthesized (nothing for an empty text).
    // Never waits for synthesis. Throws SpeechError when the synth is unavailable.
    void Speak(std::string_view text, const VoiceDef& voice);
    void Stop();
    // Main thread, once a frame: starts the utterance once its audio is made.
    SpeakerUpdate Update();
    // From Speak until the utterance has been heard to its end or Stop.
    bool IsSpeaking() const { return pending_ || channel_.IsPlaying(); }
    // From Speak until its audio is handed to the mixer.
    bool IsSynthesizing() const { return pending_; }
    // The length of the last utterance started, in seconds.
    double seconds() const { return seconds_; }
    bool waitsForSynthesis() const { return wait_; }

    void SetVolume(float volume) { channel_.SetVolume(volume); }  // 0 … 1
    float volume() const { return channel_.volume(); }
    void SetMute(bool mute) { channel_.SetMute(mute); }
    bool mute() const { return channel_.mute(); }

private:
    SpeakerUpdate Play(SpeechWorker::Result result);

    AudioMixer& mixer_;
    SpeechSynth& synth_;
    AudioChannel channel_;
    bool wait_ = false;
    bool pending_ = false;
    std::uint64_t job_ = 0;
    double seconds_ = 0;
    SpeechWorker worker_;  // last: its thread stops before the rest goes
};

}  // namespace engine
