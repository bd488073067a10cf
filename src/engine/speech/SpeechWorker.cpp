/*
 * Runs one thread that makes one job at a time, with at most one job waiting and one result
 * finished. A job passes from waiting_ through Make to finished_, where Take or Wait picks it up.
 * wanted_ holds the number of the newest job, or 0, and decides both whether a running synthesis
 * goes on and whether its result is kept.
 */
#include "engine/speech/SpeechWorker.h"

#include <exception>

namespace engine {

SpeechWorker::SpeechWorker(SpeechSynth& synth) : synth_(synth), thread_([this] { Run(); }) {}

SpeechWorker::~SpeechWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        waiting_.reset();
        // Zero matches no job, so the callback in Make answers false and the join below need not
        // wait for a whole utterance.
        wanted_ = 0;
    }
    wake_.notify_all();
    done_.notify_all();
    thread_.join();
}

std::uint64_t SpeechWorker::Submit(std::string text, VoiceDef voice) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = ++lastJob_;
        waiting_ = Job{id, std::move(text), std::move(voice)};
        finished_.reset();
        wanted_ = id;
    }
    wake_.notify_one();
    return id;
}

void SpeechWorker::Cancel() {
    {
        std::lock_guard lock(mutex_);
        waiting_.reset();
        finished_.reset();
        wanted_ = 0;
    }
    done_.notify_all();
}

std::optional<SpeechWorker::Result> SpeechWorker::Take() {
    std::lock_guard lock(mutex_);
    std::optional<Result> out = std::move(finished_);
    // A moved-from optional still counts as holding a value; without the reset the next Take would
    // hand out an emptied result.
    finished_.reset();
    return out;
}

std::optional<SpeechWorker::Result> SpeechWorker::Wait(std::uint64_t job) {
    std::unique_lock lock(mutex_);
    // Waiting for the result alone could last forever, since Run discards the result of a
    // cancelled job.
    done_.wait(lock, [&] { return (finished_ && finished_->job == job) || wanted_ != job || quit_; });
    if (!finished_ || finished_->job != job) return std::nullopt;
    std::optional<Result> out = std::move(finished_);
    finished_.reset();
    return out;
}

bool SpeechWorker::Busy() const {
    std::lock_guard lock(mutex_);
    return waiting_.has_value() || running_ != 0;
}

void SpeechWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || waiting_.has_value(); });
            if (quit_) return;
            job = std::move(*waiting_);
            waiting_.reset();
            running_ = job.id;
        }
        // Made without holding mutex_, so Submit, Cancel and Take get through meanwhile. The job
        // may therefore be unwanted by the time it is done, and wanted_ is checked again under the
        // lock.
        Result result = Make(job);
        {
            std::lock_guard lock(mutex_);
            running_ = 0;
            // A job dropped while it was made is thrown away here, not handed out.
            if (wanted_ == job.id) finished_ = std::move(result);
        }
        done_.notify_all();
    }
}

SpeechWorker::Result SpeechWorker::Make(const Job& job) {
    Result result;
    result.job = job.id;
    try {
        result.pcm = synth_.Synthesize(job.text, job.voice, [this, id = job.id] { return wanted_ == id; });
    } catch (const std::exception& e) {
        // SpeechError for a voice or a text the library refuses, bad_alloc for a huge one:
        // either way the main thread reports it and goes on.
        result.error = e.what();
    }
    return result;
}

}  // namespace engine
