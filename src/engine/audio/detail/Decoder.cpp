/*
 * Supplies 16-bit frames from an Ogg Vorbis file or from samples in memory behind one interface.
 * Both decoders keep their own position, which Read advances and Rewind resets, so each playback
 * needs its own decoder. The Vorbis one decodes from its open file as it is asked, while the
 * memory one copies out of a shared buffer.
 */
#include "engine/audio/detail/Decoder.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/audio/AudioError.h"
#include "engine/core/Errors.h"

namespace engine::detail {
namespace {

class VorbisDecoder : public Decoder {
public:
    explicit VorbisDecoder(const std::filesystem::path& path) : path_(path) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) throw FileError("open", path, std::strerror(errno));
        // ov_open takes the FILE over on success only.
        if (const int rc = ov_open(file, &vf_, nullptr, 0); rc != 0) {
            std::fclose(file);
            throw AudioError("'" + path.string() + "'", "not an Ogg Vorbis file (libvorbisfile error " + std::to_string(rc) + ")");
        }
        const vorbis_info* info = ov_info(&vf_, -1);
        if (!info || info->channels < 1 || info->channels > 2) {
            // The destructor will not run after this throw. ov_clear also closes the FILE, which
            // vf_ owns since ov_open succeeded.
            ov_clear(&vf_);
            throw AudioError("'" + path.string() + "'", "only mono and stereo streams are played");
        }
        rate_ = static_cast<int>(info->rate);
        channels_ = info->channels;
        const ogg_int64_t total = ov_pcm_total(&vf_, -1);
        // ov_pcm_total returns a negative code when the length is unknown, as for a file that
        // cannot seek; that becomes 0 instead of a huge unsigned number.
        total_ = total > 0 ? static_cast<std::size_t>(total) : 0;
    }
    ~VorbisDecoder() override { ov_clear(&vf_); }

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::size_t totalFrames() const override { return total_; }

    std::size_t Read(std::int16_t* out, std::size_t frames) override {
        char* bytes = reinterpret_cast<char*>(out);
        const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels_);
        std::size_t want = frames * frameBytes;
        std::size_t got = 0;
        // ov_read usually returns less than asked for, so it is called until the request is full.
        // 1024 stereo frames need 4096 bytes.
        while (got < want) {
            int section = 0;
            // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples.
            const long n = ov_read(&vf_, bytes + got, static_cast<int>(want - got), 0, 2, 1, &section);
            if (n == OV_HOLE) continue;  // a gap in the stream: keep reading after it
            if (n <= 0) break;           // end of stream, or a damaged page: stop there
            got += static_cast<std::size_t>(n);
        }
        return got / frameBytes;
    }

    void Rewind() override { ov_pcm_seek(&vf_, 0); }

private:
    std::filesystem::path path_;
    OggVorbis_File vf_{};
    int rate_ = 44100;
    int channels_ = 2;
    std::size_t total_ = 0;
};

class PcmDecoder : public Decoder {
public:
    explicit PcmDecoder(std::shared_ptr<const PcmBuffer> pcm) : pcm_(std::move(pcm)) {}
    int sampleRate() const override { return pcm_->sampleRate; }
    int channels() const override { return pcm_->channels; }
    std::size_t totalFrames() const override { return pcm_->frames(); }
    std::size_t Read(std::int16_t* out, std::size_t frames) override {
        // at_ never passes frames(), so the subtraction cannot wrap. With 1000 frames and at_ at
        // 800, a request for 512 returns 200 and the next one returns 0.
        const std::size_t n = std::min(frames, pcm_->frames() - at_);
        const std::size_t ch = static_cast<std::size_t>(pcm_->channels);
        // at_ counts frames, so it is scaled by the channel count to index samples: frame 800 in
        // stereo starts at sample 1600.
        std::memcpy(out, pcm_->samples.data() + at_ * ch, n * ch * sizeof(std::int16_t));
        at_ += n;
        return n;
    }
    void Rewind() override { at_ = 0; }

private:
    // Shared and const, so several decoders can read the same samples without copying them.
    std::shared_ptr<const PcmBuffer> pcm_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbis(const std::filesystem::path& path) { return std::make_unique<VorbisDecoder>(path); }
// `pcm` must not be null, because the decoder's methods dereference it unchecked.
std::unique_ptr<Decoder> OpenPcm(std::shared_ptr<const PcmBuffer> pcm) { return std::make_unique<PcmDecoder>(std::move(pcm)); }

}  // namespace engine::detail
