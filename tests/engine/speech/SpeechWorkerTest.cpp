// The synthesis thread on the real synth: the finished audio is the synth's own, only the
// newest line is wanted (a new one or a cancel drops the old, even halfway through), and
// the worker can be destroyed at any moment with work queued.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/speech/SpeechWorker.h"

namespace {

using engine::SpeechWorker;

constexpr const char* LINE = "The door opens onto a long corridor, and the engines hum again.";

std::string LongText() {
    std::string text;
    for (int i = 0; i < 30; ++i) text += std::string(LINE) + " ";
    return text;
}

class SpeechWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(synth_.available()) << synth_.problem(); }
    // Polls until the worker is idle; a guard against a stuck thread, not a measure of speed.
    bool Idle(SpeechWorker& worker) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (worker.Busy() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return !worker.Busy();
    }
    engine::Log log_{false};
    engine::SpeechSynth synth_{{}, log_};
};

TEST_F(SpeechWorkerTest, TheFinishedAudioIsTheSynthsAndIsTakenOnce) {
    SpeechWorker worker(synth_);
    const std::uint64_t job = worker.Submit(LINE, {.language = "en"});
    EXPECT_NE(job, 0u);
    std::optional<SpeechWorker::Result> done = worker.Wait(job);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->job, job);
    EXPECT_TRUE(done->error.empty()) << done->error;
    // The synth's own line (espeak-ng varies a sample here and there from call to call).
    const engine::PcmBuffer direct = synth_.Synthesize(LINE, {.language = "en"});
    EXPECT_EQ(done->pcm.sampleRate, direct.sampleRate);
    EXPECT_NEAR(done->pcm.seconds(), direct.seconds(), 0.02);
    EXPECT_GT(done->pcm.seconds(), 2.0);
    EXPECT_FALSE(worker.Take()) << "handed out once";
    EXPECT_FALSE(worker.Busy());
}

TEST_F(SpeechWorkerTest, ANewLineReplacesTheOneBeingMade) {
    SpeechWorker worker(synth_);
    const std::uint64_t old = worker.Submit(LongText(), {.language = "en"});
    const std::uint64_t now = worker.Submit("Stop.", {.language = "en"});
    EXPECT_GT(now, old);
    EXPECT_FALSE(worker.Wait(old)) << "the replaced line is not handed out";
    std::optional<SpeechWorker::Result> done = worker.Wait(now);
    ASSERT_TRUE(done);
    EXPECT_LT(done->pcm.seconds(), 2.0) << "the short line, not the long one";
    ASSERT_TRUE(Idle(worker));
    EXPECT_FALSE(worker.Take());
}

TEST_F(SpeechWorkerTest, CancelDropsWhatIsWaitingAndWhatIsBeingMade) {
    SpeechWorker worker(synth_);
    const std::uint64_t job = worker.Submit(LongText(), {.language = "en"});
    worker.Cancel();
    EXPECT_FALSE(worker.Wait(job));
    ASSERT_TRUE(Idle(worker));
    EXPECT_FALSE(worker.Take());
    // It works on afterwards.
    const std::uint64_t next = worker.Submit(LINE, {.language = "bg"});
    ASSERT_TRUE(worker.Wait(next));
}

TEST_F(SpeechWorkerTest, AFailureComesBackAsAnErrorAndTheWorkerGoesOn) {
    SpeechWorker worker(synth_);
    std::optional<SpeechWorker::Result> done = worker.Wait(worker.Submit(LINE, {.language = "zz-nowhere"}));
    ASSERT_TRUE(done);
    EXPECT_NE(done->error.find("zz-nowhere"), std::string::npos) << done->error;
    done = worker.Wait(worker.Submit(LINE, {.language = "ru"}));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->error.empty()) << done->error;
    EXPECT_GT(done->pcm.seconds(), 1.0);
}

// Destroyed with one line being made and another waiting, then the synth goes too: the
// thread stops first, and the sanitizer builds see no use after either is gone.
TEST_F(SpeechWorkerTest, ShutdownWithSpeechQueuedIsClean) {
    for (int round = 0; round < 3; ++round) {
        auto worker = std::make_unique<SpeechWorker>(synth_);
        worker->Submit(LongText(), {.language = "en"});
        std::this_thread::yield();
        worker->Submit(LongText(), {.language = "ru"});
        worker.reset();
    }
    engine::Log log(false);
    auto synth = std::make_unique<engine::SpeechSynth>(engine::SpeechSynthDef{}, log);
    auto worker = std::make_unique<SpeechWorker>(*synth);
    worker->Submit(LongText(), {.language = "en"});
    worker.reset();
    synth.reset();
    EXPECT_GT(synth_.Synthesize(LINE, {}).seconds(), 1.0) << "the fixture's synth still speaks";
}

}  // namespace
