/*
 * Plays one clip through one OpenAL source, in one of two ways. A sample clip attaches its single
 * buffer and OpenAL does the rest, looping included. A stream clip is decoded into a small ring of
 * buffers: Play fills and queues them, and Refill must then be called often enough to take back
 * used ones, fill them again and restart a source that ran dry. stream_ is set only while a stream
 * plays, and streamEnded_ tells that no more data will come from it.
 */
#include "engine/audio/AudioChannel.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/detail/AlContext.h"
#include "engine/audio/detail/Decoder.h"

namespace engine {

AudioChannel::AudioChannel(AudioMixer& mixer) : context_(mixer.context()) {
    // Clears an error left by earlier calls, so that the check below does not blame it on
    // alGenSources.
    alGetError();
    alGenSources(1, &source_);
    detail::CheckAl("alGenSources");
    alGenBuffers(STREAM_BUFFERS, buffers_.data());
    detail::CheckAl("alGenBuffers");
    // Not placed in space: every channel sounds from the centre at its own gain.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    context_->channels.push_back(this);
}

AudioChannel::~AudioChannel() {
    auto& list = context_->channels;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // OpenAL refuses to delete a buffer that a source still uses, so the source is stopped and
    // detached first.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(STREAM_BUFFERS, buffers_.data());
}

void AudioChannel::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Stop detaches the old clip's buffer while clip_ still keeps that clip alive.
    Stop();
    clip_ = std::move(clip);
}

void AudioChannel::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyGain();
}

void AudioChannel::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.25f, 4.0f);
    alSourcef(source_, AL_PITCH, pitch_);
}

void AudioChannel::SetMute(bool mute) {
    mute_ = mute;
    ApplyGain();
}

void AudioChannel::SetLoop(bool loop) {
    loop_ = loop;
    // A stream has no flag to set here: FillBuffer reads loop_, so a change takes effect with the
    // next buffer filled, after those already queued.
    if (clip_ && clip_->mode() == ClipMode::Sample) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// Mute changes only the gain; volume_ is kept for unmuting.
void AudioChannel::ApplyGain() { alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_); }

void AudioChannel::Play() {
    Stop();
    if (!clip_) return;
    if (clip_->mode() == ClipMode::Sample) {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(clip_->buffer()));
        alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    } else {
        alSourcei(source_, AL_LOOPING, AL_FALSE);  // a stream loops by rewinding its decoder
        stream_ = clip_->OpenStream();
        streamEnded_ = false;
        for (unsigned buffer : buffers_) {
            // A short clip leaves some buffers unused. 20000 frames without looping fill 8192,
            // 8192 and 3616, and the fourth call returns false.
            if (!FillBuffer(buffer)) break;
            alSourceQueueBuffers(source_, 1, &buffer);
        }
    }
    alSourcePlay(source_);
}

void AudioChannel::Stop() {
    // The buffer of a playing source cannot be changed, so the stop comes first.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // also unqueues a stream's buffers
    stream_.reset();
    streamEnded_ = false;
}

bool AudioChannel::IsPlaying() const {
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
    // A stream that ran dry before the next refill is still playing: Refill restarts it.
    return stream_ && !streamEnded_;
}

// Returns false when there was nothing to put in the buffer, which the caller must then not queue.
// A partly filled buffer is still good and marks the stream as ended.
bool AudioChannel::FillBuffer(unsigned buffer) {
    if (!stream_ || streamEnded_) return false;
    const int channels = stream_->channels();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(STREAM_FRAMES * channels));
    std::size_t got = stream_->Read(samples.data(), STREAM_FRAMES);
    // A looping stream goes on from its first frame within the same buffer: no gap.
    while (loop_ && got < STREAM_FRAMES && stream_->totalFrames() > 0) {
        stream_->Rewind();
        // Samples are interleaved, so the offset is frames times channels. A looping clip of 3000
        // frames fills a buffer with 3000, 3000 and 2192.
        const std::size_t more = stream_->Read(samples.data() + got * channels, STREAM_FRAMES - got);
        // A decoder that gives nothing even after rewinding would otherwise keep this loop going
        // forever.
        if (more == 0) break;
        got += more;
    }
    if (got < STREAM_FRAMES) streamEnded_ = true;
    if (got == 0) return false;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(got * channels * sizeof(std::int16_t)), stream_->sampleRate());
    return true;
}

void AudioChannel::Refill() {
    if (!stream_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        // A buffer can be written again only once it is off the queue. At the end of the stream it
        // stays off, and the queue drains.
        if (FillBuffer(buffer)) alSourceQueueBuffers(source_, 1, &buffer);
    }
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING) {
        if (queued > 0)
            alSourcePlay(source_);  // it ran dry while more was coming: go on
        else
            ReleaseStream();
    }
}

void AudioChannel::ReleaseStream() {
    stream_.reset();
    streamEnded_ = false;
}

}  // namespace engine
