/*
 * Writes WAV files with WavWriter, or byte by byte, and reads them back with ReadWav. The writer
 * has to leave a readable file after each Write, not just when it is closed. Two kinds of failure
 * are kept apart: LoadError for a file with bad contents and FileError for one that is not there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/Wav.h"
#include "engine/core/Errors.h"

namespace {

std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("kelvane-wav-" + std::to_string(::getpid()) + "-" + name);
}

TEST(WavTest, WrittenFileReadsBackAndIsCompleteAfterEachWrite) {
    const auto path = TempPath("round.wav");
    {
        engine::WavWriter writer(path, 22050, 2);
        const std::int16_t frames[] = {1, -1, 300, -300, 32767, -32768};
        // The count is in frames, not samples: three stereo frames are six values. The extremes of
        // the 16-bit range are among them, to show that nothing is clipped.
        writer.Write(frames, 3);
        // Still open: the header already covers what was written.
        engine::PcmBuffer early = engine::ReadWav(path);
        EXPECT_EQ(early.frames(), 3u);
        // Appends the first frame again, which gives the eight samples expected below.
        writer.Write(frames, 1);
    }
    engine::PcmBuffer pcm = engine::ReadWav(path);
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.samples, (std::vector<std::int16_t>{1, -1, 300, -300, 32767, -32768, 1, -1}));
    std::filesystem::remove(path);
}

TEST(WavTest, DamagedFilesAreRefusedWithTheirName) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    const std::string header = std::string("RIFF\x24\0\0\0WAVE", 12);
    const Row rows[] = {
        {"empty", "", "not a RIFF WAVE"},
        {"text", "hello there, not a wav", "not a RIFF WAVE"},
        {"chunk too long", header + std::string("fmt \xff\xff\0\0", 8), "runs past the end"},
        {"no data", header + std::string("fmt \x10\0\0\0\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0", 24), "no data chunk"},
        {"float", header + std::string("fmt \x10\0\0\0\3\0\1\0\x44\xac\0\0\x88\x58\1\0\4\0\x20\0", 24), "16-bit PCM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto path = TempPath("bad.wav");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(row.bytes.data(), 1, row.bytes.size(), f);
        std::fclose(f);
        try {
            engine::ReadWav(path);
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            // The message must name the fault as well as the file, so that a row cannot pass by
            // failing an earlier check.
            EXPECT_NE(std::string(e.what()).find(row.fault), std::string::npos) << e.what();
        }
        std::filesystem::remove(path);
    }
}

TEST(WavTest, MissingFileIsAFileError) {
    EXPECT_THROW(engine::ReadWav(TempPath("absent.wav")), engine::FileError);
}

}  // namespace
