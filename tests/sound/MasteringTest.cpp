#include "Mastering.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "common/AudioProbe.h"

namespace {

TEST(MasteringTest, LoudnessOfAReferenceSine) {
    // A 1 kHz sine at -20 dBFS on both channels reads -20 LUFS (K-weighting is +0.69 dB
    // at 1 kHz, which the -0.691 offset takes back; two channels add 3 dB, a sine's RMS
    // is 3 dB under its peak).
    EXPECT_NEAR(sound::IntegratedLoudness(audio_probe::Tone(1000, 3.0, 0.1, 2)), -20.0, 0.2);
    // Its low and high neighbours are weighted down and up as the curve says.
    EXPECT_LT(sound::IntegratedLoudness(audio_probe::Tone(30, 3.0, 0.1, 2)), -21.0);
    EXPECT_GT(sound::IntegratedLoudness(audio_probe::Tone(4000, 3.0, 0.1, 2)), -18.0);
    engine::PcmBuffer silence = audio_probe::Tone(1000, 1.0, 0.0, 2);
    EXPECT_TRUE(std::isinf(sound::IntegratedLoudness(silence)));
}

TEST(MasteringTest, LevelReachesTheTargetUnlessThePeakForbids) {
    engine::PcmBuffer pcm = audio_probe::Tone(1000, 2.0, 0.05, 2);
    sound::Level(pcm, -18);
    EXPECT_NEAR(sound::IntegratedLoudness(pcm), -18.0, 0.2);
    engine::PcmBuffer loud = audio_probe::Tone(1000, 2.0, 0.05, 2);
    sound::Level(loud, 0, -2);  // would need a peak above full scale
    EXPECT_NEAR(sound::PeakDb(loud), -2.0, 0.1);
    EXPECT_LT(sound::IntegratedLoudness(loud), -1.5);  // short of the target 0
}

TEST(MasteringTest, WrapLoopAddsTheTailOntoTheStart) {
    engine::PcmBuffer pcm;
    pcm.sampleRate = 10;
    pcm.channels = 1;
    pcm.samples = {1, 2, 3, 4, 5, 6, 7, 10, 20};
    const engine::PcmBuffer loop = sound::WrapLoop(pcm, 0.7);  // 7 frames
    EXPECT_EQ(loop.samples, (std::vector<std::int16_t>{11, 22, 3, 4, 5, 6, 7}));
}

TEST(MasteringTest, TrimCutsSilenceAndFadesTheEnd) {
    engine::PcmBuffer pcm = audio_probe::Tone(500, 0.5, 0.5, 1);
    pcm.samples.insert(pcm.samples.begin(), 4410, 0);
    pcm.samples.insert(pcm.samples.end(), 8820, 0);
    const engine::PcmBuffer trimmed = sound::Trim(pcm);
    EXPECT_NEAR(trimmed.seconds(), 0.5, 0.01);
    EXPECT_EQ(trimmed.samples.back(), 0);
}

TEST(MasteringTest, MidiLengthFollowsTheTempoMap) {
    // One track, 480 ticks a quarter: 120 bpm for 960 ticks (1 s), then 60 bpm for 480
    // ticks (1 s), ending 20 ticks late as abc2midi does.
    const std::vector<unsigned char> bytes = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,  //
        'M', 'T', 'r', 'k', 0, 0, 0, 19,                         //
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                // 500000 us
        0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,          // at 960: 1000000 us
        0x83, 0x74, 0xFF, 0x2F, 0x00};                           // end at 960 + 500
    const auto path = std::filesystem::temp_directory_path() / ("kelvane-mastering-" + std::to_string(::getpid()) + ".mid");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_NEAR(sound::MidiSeconds(path), 2.0, 1e-9);
    std::filesystem::remove(path);
    EXPECT_THROW(sound::MidiSeconds(path), std::runtime_error);
}

}  // namespace
