#pragma once
// engine::Speaker: speech on its own channel of the game's mixer. Each Speak synthesizes
// the whole utterance at once (espeak-ng makes seconds of speech in milliseconds) and
// plays it, cutting off whatever was being said. Volume and mute are the channel's, so
// the caller ties them to the player's settings.
//
//   engine::Speaker speaker(mixer, synth);
//   speaker.Speak("Choice one. Go north.", {.language = "en"});
//   while (speaker.IsSpeaking()) { world.Step(dt); mixer.Step(dt); }

#include <string_view>

#include "engine/audio/AudioChannel.h"
#include "engine/speech/SpeechSynth.h"

namespace engine {

class AudioMixer;

class Speaker {
public:
    // Both must outlive the speaker. Throws AudioError when the mixer has no voice left.
    Speaker(AudioMixer& mixer, SpeechSynth& synth);

    // Stops the current utterance and speaks `text` (nothing for an empty text). Throws
    // SpeechError when the synth cannot speak it (then nothing plays).
    void Speak(std::string_view text, const VoiceDef& voice);
    void Stop();
    // From Speak until the utterance has been heard to its end or Stop.
    bool IsSpeaking() const { return channel_.IsPlaying(); }
    // The length of the last utterance, in seconds.
    double seconds() const { return seconds_; }

    void SetVolume(float volume) { channel_.SetVolume(volume); }  // 0 … 1
    float volume() const { return channel_.volume(); }
    void SetMute(bool mute) { channel_.SetMute(mute); }
    bool mute() const { return channel_.mute(); }

private:
    AudioMixer& mixer_;
    SpeechSynth& synth_;
    AudioChannel channel_;
    double seconds_ = 0;
};

}  // namespace engine
