#include "MainLoop.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>

#include "IdleWait.h"
#include "Scenes.h"
#include "StoryFolder.h"
#include "WindowKeys.h"
#include "engine/audio/AudioError.h"
#include "engine/core/AppData.h"
#include "engine/core/InputSdl.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/SceneDrawing.h"
#include "game/shell/HelpOverlay.h"
#include "game/shell/SceneNames.h"
#include "game/storage/SettingsManager.h"
#include "ink/Story.h"

namespace Kelvane {
namespace {

engine::RendererDef MakeRendererDef(const Options& options) {
    engine::RendererDef def;
    def.title = "Kelvane";
    def.width = options.width;
    def.height = options.height;
    def.headless = options.headless;
    return def;
}

std::uint64_t BattleSeed(const Options& options) {
    if (options.seed) return static_cast<std::uint64_t>(*options.seed);
    std::random_device fresh;
    // Small enough to type back as --seed.
    return ((static_cast<std::uint64_t>(fresh()) << 20) ^ fresh()) % 1'000'000'000'000ull;
}

engine::WorldDef MakeWorldDef(const Options& options) {
    engine::WorldDef def;
    def.dataDir = engine::DataDir(options.dataDir);
    if (auto story = StoryDataDir(options, *def.dataDir)) def.dataDir = *story;
    return def;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::string DescribeProblems(const StoryBuild& build) {
    std::string text;
    for (const InkProblem& problem : build.problems)
        text += "\n  " + std::string(problem.warning ? "warning: " : "error: ") + problem.Describe();
    return text.empty() ? "\n  " + build.Summary() : text;
}

// A story given on the command line that cannot be played ends the run before any scene,
// with the story's own error, instead of an empty intro. Throws std::runtime_error.
void CheckStoryLoads(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw std::runtime_error("story " + path + ": is a folder, not a story file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("story " + path + ": cannot open the file: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    try {
        ink::Story story(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error("story " + path + ": " + e.what());
    }
}

}  // namespace

MainLoop::MainLoop(const Options& options)
    : options_(options),
      session_(engine::SdlSessionDef{.headless = options.headless}),
      renderer_(MakeRendererDef(options)),
      fonts_(engine::FindAssetsDir() / "fonts"),
      textures_(renderer_, engine::FindAssetsDir()),
      text_(renderer_, fonts_),
      world_(MakeWorldDef(options)),
      files_(world_.dataDir(), world_.log()),
      preferences_(world_.preferences()),
      stories_(StorySources::InAssets(engine::FindAssetsDir())),
      clock_(options.dt, options.headless),
      battleRandom_(BattleSeed(options)) {
    if (const std::filesystem::path player = engine::DataDir(options.dataDir); StoryDataDir(options, player)) {
        SeedStoryFolder(player, world_.dataDir(), world_.preferences(), world_.log());
        world_.log().Info("kelvane: the story's saves are kept in " + world_.dataDir().string());
    }
    world_.services().Provide(renderer_);
    world_.services().Provide(fonts_);
    world_.services().Provide(textures_);
    world_.services().Provide(text_);
    world_.services().Provide(files_);
    world_.services().Provide(preferences_);
    if (!options.story.empty()) stories_.storyOverride = PrepareStory();
    world_.services().Provide(stories_);
    world_.services().Provide(battleRandom_);
    world_.log().Info("kelvane: battle seed " + std::to_string(battleRandom_.seed()) + " (replay with --seed)");
    if (!options.lang.empty()) preferences_.SetLanguage(options.lang);
    StoreReadingOptions();
    // The story page reads its texts by language; an author's watch folder starts with none.
    if (options.watch && preferences_.Language().empty()) preferences_.SetLanguage("en");
    // Headless runs neither take nor leave a window place: their pictures must not depend
    // on where someone last played.
    if (!options.headless && !options.sizeGiven)
        if (auto stored = ParseWindowGeometry(world_.preferences().GetString(WINDOW_GEOMETRY_KEY)))
            ApplyWindowGeometry(renderer_.Window(), *stored);
    StartAudio();
    StartSpeech();
    RegisterScenes(world_.scenes());
    helpSub_ = world_.scenes().OnSceneLoaded().Subscribe([this](engine::Scene& scene) { help_ = &AddHelpOverlay(scene); });
    StartAutoplay();
    const bool canPlay = !preferences_.Language().empty() || !options.story.empty();
    std::string scene = options.scene.empty() ? std::string(FirstSceneName(canPlay)) : options.scene;
    if (options.watch && options.scene.empty()) scene = SceneNames::MAIN;  // the author's story at once
    world_.scenes().LoadScene(scene);  // throws std::invalid_argument for an unknown name
    world_.log().Info(std::string("kelvane: video driver ") + session_.VideoDriver() + ", scene \"" + scene + "\"");
}

MainLoop::~MainLoop() {
    // Kept for the next start (WindowKeys.h); full screen keeps the last windowed place.
    if (auto geometry = options_.headless ? std::nullopt : CurrentWindowGeometry(renderer_.Window()))
        world_.preferences().SetString(WINDOW_GEOMETRY_KEY, FormatWindowGeometry(*geometry));
    world_.Shutdown();
    world_.services().Withdraw<BattleRandom>();
    world_.services().Withdraw<SpeechLaunch>();
    world_.services().Withdraw<engine::SpeechSynth>();
    world_.services().Withdraw<engine::AudioMixer>();
    world_.services().Withdraw<StorySources>();
    world_.services().Withdraw<StoryWatch>();
    world_.services().Withdraw<LocalStorage>();
    world_.services().Withdraw<FileManager>();
    world_.services().Withdraw<engine::TextCache>();
    world_.services().Withdraw<engine::TextureCache>();
    world_.services().Withdraw<engine::FontLibrary>();
    world_.services().Withdraw<engine::Renderer>();
    watch_.reset();
    if (!buildDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(buildDir_, ec);
    }
}

void MainLoop::PumpEvents() {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(renderer_.Window(), &w, &h);
    const engine::Vector2 windowSize{static_cast<float>(w), static_cast<float>(h)};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Any input may start something: look again at full rate before idling.
        unchangedFrames_ = 0;
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)) {
            redrawNeeded_ = true;
        }
        // Kept pictures are redrawn into new textures, which the frame signature may not tell
        // from the lost ones: present the next frame whatever it signs.
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) redrawNeeded_ = true;
        if (IsPointerEvent(event)) ++pointerEvents_;
        if (RouteHelpKey(event)) continue;
        if (IsFullscreenToggle(event)) {
            ToggleFullscreen(renderer_.Window());
            redrawNeeded_ = true;
            continue;
        }
        engine::DispatchSdlEvent(world_, event, windowSize);
    }
}

bool MainLoop::RouteHelpKey(const SDL_Event& event) {
    HelpOverlay* help = help_.get();
    if (!help) return false;
    switch (HelpKeyOf(event, help->isOpen())) {
        case HelpKey::Toggle: help->Toggle(); return true;
        case HelpKey::Close: help->Close(); return true;
        case HelpKey::Swallow: return true;
        case HelpKey::None: return false;
    }
    return false;
}

void MainLoop::DrawFrame() {
    renderer_.ResetDrawState();
    renderer_.Clear(engine::colors::BLACK);
    engine::DrawContext context{renderer_, text_, fonts_, textures_};
    engine::DrawWorld(world_, context);
}

void MainLoop::ShowFrame() {
    // The signature pass runs every drawable as a real frame would, without the pixel work;
    // only a picture that differs from the one on screen is drawn and presented.
    renderer_.BeginSignature();
    try {
        DrawFrame();
    } catch (...) {
        renderer_.EndSignature();
        throw;
    }
    const std::uint64_t signature = renderer_.EndSignature();
    if (presentedSignature_ == signature && !redrawNeeded_) {
        ++unchangedFrames_;
        return;
    }
    DrawFrame();
    renderer_.Present();
    presentedSignature_ = signature;
    redrawNeeded_ = false;
    unchangedFrames_ = 0;
    ++framesPresented_;
}

bool MainLoop::WaitForWork() {
    if (clock_.Fixed()) {
        return false;  // headless and --dt runs go as fast as they can
    }
    IdleState state;
    state.untilNextSlice = FrameClock::SLICE - clock_.Carried();
    state.unchangedFrames = unchangedFrames_;
    state.untilNextTimer = world_.RealSecondsToNextTimer();
    state.neverIdle = autoplay_ != nullptr || redrawNeeded_;
    const WaitPlan plan = PlanWait(state);
    const int ms = static_cast<int>(std::ceil(plan.seconds * 1000));
    if (ms > 0) {
        SDL_WaitEventTimeout(nullptr, ms);  // returns early when input arrives
    }
    return plan.idle;
}

int MainLoop::Run() {
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    // The first frame pays one slice so the first scene is loaded and drawn at once.
    double elapsed = FrameClock::SLICE;
    bool waitedIdle = false;
    while (!world_.quitRequested()) {
        if (beforeFrame) beforeFrame();
        PumpEvents();
        if (world_.quitRequested()) {
            break;
        }
        const int steps = waitedIdle ? clock_.AdvanceAfterWait(elapsed) : clock_.Advance(elapsed);
        for (int i = 0; i < steps && !world_.quitRequested(); ++i) {
            if (autoplay_) {
                // The front end and the battle play their own scenes; the story autoplay
                // still watches those frames, so a run stuck there ends too.
                if (frontendAutoplay_->BeforeStep() || battleAutoplay_->BeforeStep()) {
                    autoplay_->OtherSceneStep(linesWritten_);
                } else {
                    autoplay_->BeforeStep();
                }
            }
            world_.Step(clock_.StepSeconds());
            if (shots_) shots_->AfterStep();
            if (audio_) audio_->Step(clock_.StepSeconds());
        }
        // Nobody watches a headless autoplay: only its last frame is drawn (by Finish).
        if ((steps > 0 || redrawNeeded_) && !(options_.headless && (autoplay_ || !drawFrames))) {
            ShowFrame();
        }
        if (steps > 0) {
            ++framesDrawn_;
        }
        if (options_.frames && framesDrawn_ >= *options_.frames) {
            if (autoplay_) autoplay_->Stop("frames");
            break;
        }
        if (autoplay_ && autoplay_->finished()) {
            world_.log().Info("kelvane: autoplay stopped (" + autoplay_->stopReason() + ") after " +
                              std::to_string(autoplay_->choicesTaken()) + " choices");
            break;
        }
        waitedIdle = WaitForWork();
        const Uint64 now = SDL_GetPerformanceCounter();
        elapsed = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
    }
    // Every autoplay transcript ends with its stop row, also after a quit request.
    if (autoplay_) autoplay_->Stop("quit");
    Finish();
    if (transcriptFailed_) {
        std::fprintf(stderr, "kelvane: %s\n", transcriptError_.c_str());
        return 1;
    }
    return 0;
}

void MainLoop::StoreReadingOptions() {
    if (!options_.uiScaleValue && !options_.highContrast && !options_.fontStyleValue) return;
    // An unreadable file has been logged and set aside by the load, so the options start
    // from the defaults. One that reads but holds values the game does not offer is left
    // for the options window to warn about.
    LoadResult<Settings> stored = files_.TryLoad<Settings>(SettingsManager::FILE_NAME);
    if (stored.record) {
        if (const std::string problem = SettingsManager::RangeProblem(*stored.record); !problem.empty()) {
            world_.log().Warning("kelvane: the settings file holds a value the game does not offer (" + problem +
                                 "); --ui-scale, --theme and --font are not stored");
            return;
        }
    }
    Settings settings = stored.record ? *stored.record : Settings{};
    if (options_.uiScaleValue) settings.uiScaleValue = *options_.uiScaleValue;
    if (options_.highContrast) settings.highContrastValue = *options_.highContrast;
    if (options_.fontStyleValue) settings.fontStyleValue = *options_.fontStyleValue;
    try {
        files_.Save(settings, SettingsManager::FILE_NAME);
    } catch (const std::exception& e) {
        world_.log().Error(std::string("kelvane: the reading options were not stored: ") + e.what());
    }
}

std::filesystem::path MainLoop::PrepareStory() {
    const std::filesystem::path given = options_.story;
    if (given.extension() != ".ink") {
        CheckStoryLoads(options_.story);
        return given;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(given, ec))
        throw std::runtime_error("story " + options_.story + ": no such ink file");
    StoryWatchDef def;
    def.source = std::filesystem::absolute(given);
    try {
        def.compiler = FindInkCompiler({ExecutableDir(), std::filesystem::current_path()});
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("story " + options_.story + ": " + e.what());
    }
    buildDir_ = std::filesystem::temp_directory_path() / ("kelvane-story-" + std::to_string(::getpid()));
    def.outputDir = buildDir_;
    watch_ = std::make_unique<StoryWatch>(def);
    const StoryBuild first = watch_->CompileNow();
    if (!first.ok) throw std::runtime_error("story " + options_.story + " does not compile:" + DescribeProblems(first));
    CheckStoryLoads(watch_->CompiledFile().string());
    world_.log().Info("kelvane: compiled " + options_.story + " with " + def.compiler.string());
    if (options_.watch) {
        world_.services().Provide(*watch_);
        std::string files;
        for (const std::filesystem::path& file : watch_->Files()) files += (files.empty() ? "" : ", ") + file.string();
        world_.log().Info("kelvane: watching " + files);
    }
    return watch_->CompiledFile();
}

void MainLoop::StartAudio() {
    engine::AudioMixerDef def;
    if (!options_.audioOut.empty()) {
        def.output = engine::AudioOutput::File;
        def.file = options_.audioOut;
    }
    try {
        audio_ = std::make_unique<engine::AudioMixer>(def, world_.log());
    } catch (const engine::AudioError& e) {
        world_.log().Warning(std::string("audio: ") + e.what() + "; the game plays silently");
        return;
    }  // a WAV file that cannot be created (engine::FileError) stops the start: it was asked for
    world_.services().Provide(*audio_);
    if (!options_.audioOut.empty()) world_.log().Info("kelvane: audio mixed into " + options_.audioOut);
}

void MainLoop::StartSpeech() {
    // Made on every start, so the options can say whether speech is possible; an
    // unusable data folder is logged by the synth and only turns speech off.
    speech_ = std::make_unique<engine::SpeechSynth>(engine::SpeechSynthDef{.dataDir = options_.speechData}, world_.log());
    world_.services().Provide(*speech_);
    speechLaunch_.forceOn = options_.speech;
    world_.services().Provide(speechLaunch_);
}

void MainLoop::StartAutoplay() {
    if (!options_.autoplay) {
        return;
    }
    if (!options_.transcript.empty()) {
        transcript_.open(options_.transcript, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!transcript_) {
            throw std::runtime_error("cannot write the transcript " + options_.transcript);
        }
    }
    // Every line counts as progress, with or without a transcript file.
    StoryAutoplay::Writer write = [this](const std::string& line) {
        ++linesWritten_;
        if (!transcript_.is_open() || transcriptFailed_) return;
        transcript_ << line << '\n';
        transcript_.flush();
        if (!transcript_) {
            // A transcript with holes would read as a different run: end it here.
            transcriptFailed_ = true;
            transcriptError_ = "cannot write the transcript " + options_.transcript + ": " + std::strerror(errno);
            world_.log().Error("kelvane: " + transcriptError_);
            world_.RequestQuit();
        }
    };
    FrontendAutoplay::Budget budget;
    budget.mayChoose = [this] { return autoplay_->ChoicesLeft(); };
    budget.chose = [this] { autoplay_->CountChoice(); };
    budget.outOfChoices = [this] { autoplay_->Stop("choices"); };
    frontendAutoplay_ = std::make_unique<FrontendAutoplay>(world_, options_.lang, write, std::move(budget));
    battleAutoplay_ = std::make_unique<BattleAutoplay>(world_, write);
    if (!options_.shots.empty()) {
        shots_ = std::make_unique<ShotRecorder>(world_, options_.shots, [this](const std::filesystem::path& file) {
            DrawFrame();
            renderer_.SaveScreenshot(file);
        });
        // A level's card while it stands, and the level in play after it.
        battleAutoplay_->onShot = [this](const std::string& what, double inSeconds) {
            shots_->Request(what, static_cast<int>(std::ceil(inSeconds / clock_.StepSeconds())));
        };
    }
    autoplay_ = std::make_unique<StoryAutoplay>(world_, static_cast<int>(*options_.autoplay), std::move(write));
    if (options_.tour) {
        if (!options_.shots.empty()) std::filesystem::create_directories(options_.shots);
        autoplay_->SetTour([this](const std::string& name) {
            if (options_.shots.empty()) return;
            const std::filesystem::path file = std::filesystem::path(options_.shots) / (name + ".png");
            DrawFrame();
            renderer_.SaveScreenshot(file);
            world_.log().Info("kelvane: tour picture written to " + file.string());
        });
    }
}

void MainLoop::WriteScreenshot(const std::filesystem::path& file) {
    DrawFrame();
    renderer_.SaveScreenshot(file);
}

void MainLoop::Finish() {
    if (!options_.screenshot.empty()) {
        // The presented back buffer is undefined on some drivers; draw the final state
        // again (no step in between, so it is the same picture) and read that.
        DrawFrame();
        renderer_.SaveScreenshot(options_.screenshot);
        world_.log().Info("kelvane: screenshot written to " + options_.screenshot);
    }
    world_.Shutdown();
}

}  // namespace Kelvane
