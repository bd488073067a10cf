// What a spoken line costs: espeak-ng's synthesis of a long line, the whole line when the
// frame waits for it (a recording's hand-off), and the frame that starts it on a sound
// device, where the worker thread synthesizes and the frame only hands the text over.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/speech/Speaker.h"
#include "engine/speech/SpeechSynth.h"

namespace {

// A long story paragraph in each language (about 250 characters).
constexpr const char* LINES[] = {
    "The message arrives at four in the morning, Academy time. Your wrist screen flares amber and hums against "
    "the bone, the way only a priority signal can, and for a long moment you lie still and listen to the others "
    "breathing in the dark.",
    "Съобщението пристига в четири сутринта по часовника на Академията. Екранът на китката ти пламва в кехлибарено "
    "и бръмчи, както може само сигнал с предимство, и дълго лежиш неподвижно и слушаш как другите дишат в тъмното.",
    "Сообщение приходит в четыре утра по времени Академии. Экран на запястье вспыхивает янтарным и гудит, как умеет "
    "только приоритетный сигнал, и ты долго лежишь неподвижно и слушаешь, как дышат остальные в темноте.",
};
constexpr const char* LANGUAGES[] = {"en", "bg", "ru"};

void BM_SynthesizeLine(benchmark::State& state) {
    engine::Log log(false);
    engine::SpeechSynth synth({}, log);
    if (!synth.available()) {
        state.SkipWithError(synth.problem().c_str());
        return;
    }
    const auto i = static_cast<std::size_t>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        engine::PcmBuffer pcm = synth.Synthesize(LINES[i], {.language = LANGUAGES[i]});
        seconds = pcm.seconds();
        benchmark::DoNotOptimize(pcm.samples.data());
    }
    state.SetLabel(LANGUAGES[i]);
    state.counters["speech_s"] = seconds;
}
BENCHMARK(BM_SynthesizeLine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Speak and that frame's Update, with a long line each time (each Speak stops the one
// before). With the hand-off waiting for the audio this is synthesis plus the upload into
// the mixer's channel, what a frame cost before synthesis left the main thread; with a
// sound device's free hand-off it is the frame that starts the line while the worker
// synthesizes.
void BM_SpeakLine(benchmark::State& state, engine::SpeechHandOff handOff) {
    engine::AudioMixerDef def;
    def.output = engine::AudioOutput::None;
    engine::Log log(false);
    engine::AudioMixer mixer(def, log);
    engine::SpeechSynth synth({}, log);
    if (!synth.available()) {
        state.SkipWithError(synth.problem().c_str());
        return;
    }
    engine::Speaker speaker(mixer, synth, {.handOff = handOff});
    for (auto _ : state) {
        speaker.Speak(LINES[0], {.language = "en"});
        benchmark::DoNotOptimize(speaker.Update());
    }
}
BENCHMARK_CAPTURE(BM_SpeakLine, Waited, engine::SpeechHandOff::Wait)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SpeakLine, Frame, engine::SpeechHandOff::Free)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
