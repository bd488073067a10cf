#pragma once
// engine::SpeechWorker: synthesis off the main thread. One long-lived thread takes the
// utterances handed to it and synthesizes them with a SpeechSynth; the main thread picks
// the finished audio up when it is ready, so a frame never waits for espeak-ng (a long
// line takes some ten milliseconds to make).
//
// Only the newest utterance is wanted: Submit drops the one waiting and stops the one
// being made (espeak-ng is told to stop at its next chunk), and Cancel drops both. The
// destructor does the same and joins the thread, so nothing synthesizes after it.
//
//   engine::SpeechWorker worker(synth);
//   const auto job = worker.Submit("Hello.", {.language = "en"});
//   ... later frames:
//   if (auto done = worker.Take()) play(done->pcm);

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/speech/SpeechSynth.h"

namespace engine {

class SpeechWorker {
public:
    struct Result {
        std::uint64_t job = 0;
        PcmBuffer pcm;      // mono, at the synth's rate
        std::string error;  // why synthesis failed (a SpeechError's text); empty on success
    };

    // `synth` must outlive the worker. Starts the thread.
    explicit SpeechWorker(SpeechSynth& synth);
    // Drops what is waiting, stops what is being made and joins the thread.
    ~SpeechWorker();
    SpeechWorker(const SpeechWorker&) = delete;
    SpeechWorker& operator=(const SpeechWorker&) = delete;

    // Hands `text` to the thread in place of everything before it; returns its job number
    // (never 0). Returns at once.
    std::uint64_t Submit(std::string text, VoiceDef voice);
    // Nothing is wanted any more: the waiting and the running job are dropped.
    void Cancel();
    // The finished result of the newest job, once; nullopt while it is still being made or
    // when nothing is wanted. Never blocks for synthesis.
    std::optional<Result> Take();
    // Blocks until `job` is finished and returns it; nullopt when `job` is not (or no
    // longer) the wanted one. For outputs that follow frame time, where a recording must
    // not depend on how fast the machine synthesizes.
    std::optional<Result> Wait(std::uint64_t job);
    // A job is waiting or being made.
    bool Busy() const;

private:
    struct Job {
        std::uint64_t id = 0;
        std::string text;
        VoiceDef voice;
    };
    void Run();
    Result Make(const Job& job);

    SpeechSynth& synth_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job or the end for the thread
    std::condition_variable done_;  // a result or a cancel for Wait
    std::optional<Job> waiting_;
    std::optional<Result> finished_;
    std::uint64_t lastJob_ = 0;
    std::uint64_t running_ = 0;     // the job being made; 0: none
    bool quit_ = false;
    // The job still wanted (0: none). Read without the lock by the synthesis callback.
    std::atomic<std::uint64_t> wanted_{0};
    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace engine
