/*
 * Turns a sound file or samples in memory into a clip that is either uploaded whole to an OpenAL
 * buffer or kept as a source for fresh decoders. Load and FromPcm set pcm_ or path_ first, because
 * OpenStream picks the decoder by whether pcm_ is set. Sample clips then pass through Upload and
 * drop pcm_, while stream clips keep their source for later OpenStream calls.
 */
#include "engine/audio/AudioClip.h"

#include <vector>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/detail/AlContext.h"
#include "engine/audio/detail/Decoder.h"

namespace engine {
namespace {

bool IsWav(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".wav";
}

}  // namespace

AudioClip::AudioClip(std::shared_ptr<detail::AlContext> context, std::string name, ClipMode mode)
    : context_(std::move(context)), name_(std::move(name)), mode_(mode) {}

AudioClip::~AudioClip() {
    // context_ is a member, so it is released only after this body has run and the AL context
    // still exists here.
    if (buffer_) alDeleteBuffers(1, &buffer_);
}

std::shared_ptr<AudioClip> AudioClip::Load(AudioMixer& mixer, const std::filesystem::path& path, ClipMode mode) {
    std::shared_ptr<AudioClip> clip(new AudioClip(mixer.context(), path.filename().string(), mode));
    if (IsWav(path)) {
        clip->pcm_ = std::make_shared<const PcmBuffer>(ReadWav(path));
    } else {
        clip->path_ = path;
    }
    std::unique_ptr<detail::Decoder> decoder = clip->OpenStream();
    // For example, 441000 frames at 44100 Hz give 10.0 seconds.
    clip->seconds_ = static_cast<double>(decoder->totalFrames()) / decoder->sampleRate();
    if (mode == ClipMode::Sample) {
        clip->Upload(*decoder);
        clip->pcm_.reset();  // the library holds the samples now
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(AudioMixer& mixer, PcmBuffer pcm, ClipMode mode, std::string name) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0)
        throw AudioError("AudioClip " + name, "only mono or stereo samples at a positive rate are played");
    std::shared_ptr<AudioClip> clip(new AudioClip(mixer.context(), std::move(name), mode));
    clip->pcm_ = std::make_shared<const PcmBuffer>(std::move(pcm));
    clip->seconds_ = clip->pcm_->seconds();
    if (mode == ClipMode::Sample) {
        clip->Upload(*clip->OpenStream());
        clip->pcm_.reset();
    }
    return clip;
}

std::unique_ptr<detail::Decoder> AudioClip::OpenStream() const {
    return pcm_ ? detail::OpenPcm(pcm_) : detail::OpenVorbis(path_);
}

void AudioClip::Upload(detail::Decoder& decoder) {
    std::vector<std::int16_t> samples(decoder.totalFrames() * static_cast<std::size_t>(decoder.channels()));
    const std::size_t frames = decoder.Read(samples.data(), decoder.totalFrames());
    // Clears any older error, so that the check below does not blame it on alGenBuffers.
    alGetError();
    // The name goes straight into the member, so if a later check throws, the clip's destructor
    // still deletes the buffer.
    alGenBuffers(1, &buffer_);
    detail::CheckAl(("alGenBuffers for " + name_).c_str());
    const ALenum format = decoder.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size counts the frames actually read, not totalFrames(), so a decoder that stops early
    // adds no silent tail. 1000 stereo frames make 4000 bytes.
    alBufferData(buffer_, format, samples.data(),
                 static_cast<ALsizei>(frames * static_cast<std::size_t>(decoder.channels()) * sizeof(std::int16_t)),
                 decoder.sampleRate());
    detail::CheckAl(("alBufferData for " + name_).c_str());
}

}  // namespace engine
