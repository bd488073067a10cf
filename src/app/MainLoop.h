#pragma once
// The running game: SDL, the window and renderer, fonts and caches, the engine World with
// every scene registered, and the frame loop that ties them together.
//
// Each frame: SDL events go to the World's input and application events (focus lost,
// quit); the World steps by the FrameClock's slices; the scene tree is drawn through the
// renderer and presented, but only when its picture changed (the frame's signature, see
// Renderer.h) or the window asks for it. Between frames the loop waits for input with a
// timeout (IdleWait.h): until the next slice while things move, and once the picture has
// stood still, until the next timer, so a page being read costs next to nothing. The
// loop ends on a quit request or after --frames frames; then,
// with --screenshot, the final state is drawn once more and written as PNG, and the World
// is shut down (every component gets OnDisable/OnDestroy, so saves happen).
//
// The game's save files (FileManager), preferences (LocalStorage) and story files
// (StorySources) are provided to the scenes before the first one loads, and so is the
// battles' random source, seeded by --seed or afresh. With --autoplay
// the story page is played by simulated input and the loop ends when the autoplay stops;
// headless, only its last frame is drawn.
//
// --story FILE.ink is compiled with the pinned ink compiler before anything plays (a
// compile error ends the start with the compiler's messages). With --watch the game
// starts on the story page and the StoryWatch is provided to the scenes, whose reload
// view rebuilds and reloads the story whenever one of its files is saved. Every --story
// run keeps its saves in a data folder of its own (StoryFolder.h: "<data>/watch/<story
// name>" or "<data>/stories/<story name>") unless --data-dir is given, so an author's test
// never overwrites a player's game.
//
// Audio: the mixer is provided as a service and stepped after every World step. It plays
// through SDL's audio device, or with --audio-out into a WAV file that follows the
// frames' time exactly (works headless). Without a sound device, or if the audio library
// cannot mix, one warning is logged and the game runs silently. The speech synth
// (espeak-ng, its data folder from --speech-data) is provided beside it, and --speech turns
// reading aloud on for the run (SpeechLaunch).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "FrameClock.h"
#include "ShotRecorder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/core/World.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
#include "game/battle/BattleAutoplay.h"
#include "game/battle/BattleRandom.h"
#include "game/main/MainScene.h"
#include "game/shell/HelpOverlay.h"
#include "game/frontend/FrontendAutoplay.h"
#include "game/main/StoryAutoplay.h"
#include "game/shell/SpeechManager.h"
#include "game/shell/StoryWatch.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

union SDL_Event;

namespace Kelvane {

class MainLoop {
public:
    // Sets everything up and loads the first scene (options.scene, or FirstSceneName()).
    // Throws engine::PlatformError / engine::AssetError when SDL, the window or the fonts
    // fail, std::invalid_argument for an unknown scene name, std::runtime_error (naming the
    // file and the fault) for a --story that cannot be played.
    explicit MainLoop(const Options& options);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Runs until quit, the frame limit or the end of the autoplay; returns the process
    // exit code: 0, or 1 when the transcript could not be written. Throws what writing
    // the screenshot throws (see engine::SavePng).
    int Run();
    // Frames run so far (each stepped the World at least once).
    long FramesDrawn() const { return framesDrawn_; }
    // Frames actually drawn and presented: the first, and those whose picture changed.
    long FramesPresented() const { return framesPresented_; }
    engine::World& World() { return world_; }
    // Mouse and touch events the event pump has seen (keyboard- and controller-only play
    // sends none).
    long PointerEventsSeen() const { return pointerEvents_; }
    // The help overlay of the scene on screen (null before the first scene loads).
    HelpOverlay* Help() { return help_.get(); }
    // Called at the start of every frame, before its events are pumped: a test feeds its
    // simulated devices here.
    std::function<void()> beforeFrame;
    // Draws the current state and writes it as PNG (throws what engine::SavePng throws).
    void WriteScreenshot(const std::filesystem::path& file);
    // Headless, false skips drawing the frames nobody looks at (a test's long play); the
    // layout still runs every frame, and --screenshot still draws the last one.
    bool drawFrames = true;
    engine::Renderer& Renderer() { return renderer_; }

private:
    void PumpEvents();
    bool RouteHelpKey(const SDL_Event& event);
    void DrawFrame();
    void ShowFrame();
    bool WaitForWork();
    void Finish();
    void StartAutoplay();
    void StartSpeech();
    void StartAudio();
    void StoreReadingOptions();
    std::filesystem::path PrepareStory();

    Options options_;
    engine::SdlSession session_;
    engine::Renderer renderer_;
    engine::FontLibrary fonts_;
    engine::TextureCache textures_;
    engine::TextCache text_;
    engine::World world_;  // after the gfx services: destroyed first
    FileManager files_;
    LocalStorage preferences_;
    StorySources stories_;
    std::ofstream transcript_;
    bool transcriptFailed_ = false;
    long linesWritten_ = 0;  // autoplay lines so far: its sign of progress
    std::string transcriptError_;
    std::unique_ptr<StoryAutoplay> autoplay_;
    std::unique_ptr<FrontendAutoplay> frontendAutoplay_;  // the scenes before the story page
    std::unique_ptr<BattleAutoplay> battleAutoplay_;      // the battle scene
    std::unique_ptr<ShotRecorder> shots_;                 // --shots
    std::unique_ptr<engine::AudioMixer> audio_;  // null when the game runs silently
    std::unique_ptr<engine::SpeechSynth> speech_;
    SpeechLaunch speechLaunch_;
    std::unique_ptr<StoryWatch> watch_;          // --story FILE.ink: its builds (and --watch)
    std::filesystem::path buildDir_;             // where they go; removed at the end
    FrameClock clock_;
    BattleRandom battleRandom_;
    long framesDrawn_ = 0;
    long framesPresented_ = 0;
    std::optional<std::uint64_t> presentedSignature_;  // of the picture on screen
    int unchangedFrames_ = 0;                           // frames in a row that drew it again
    bool redrawNeeded_ = false;                         // the window lost or resized its picture
    long pointerEvents_ = 0;
    engine::Ref<HelpOverlay> help_;
    engine::Subscription helpSub_;
};

}  // namespace Kelvane
