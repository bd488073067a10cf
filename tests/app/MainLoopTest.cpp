#include "MainLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include <SDL.h>

#include "Scenes.h"
#include "TitleScene.h"
#include "WindowKeys.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/Image.h"
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KELVANE_ASSETS_DIR", KELVANE_ASSETS_DIR, 1);
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kelvane_loop_" + std::to_string(::getpid()));
        options_.headless = true;
        options_.width = 320;
        options_.height = 180;
        options_.dataDir = (dir_ / "data").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    Options options_;
    std::filesystem::path dir_;
};

TEST_F(MainLoopTest, StepsTheWorldOncePerFrameWithTheFixedTime) {
    struct Row { std::optional<double> dt; long frames; double expectedTime; };
    const Row rows[] = {{std::nullopt, 3, 3.0 / 60}, {0.05, 4, 0.2}};
    for (const Row& row : rows) {
        options_.dt = row.dt;
        options_.frames = row.frames;
        MainLoop loop(options_);
        EXPECT_EQ(loop.Run(), 0);
        EXPECT_EQ(loop.FramesDrawn(), row.frames);
        EXPECT_EQ(loop.World().time().frameCount(), row.frames);
        EXPECT_NEAR(loop.World().time().time(), row.expectedTime, 1e-9);
        // No language stored yet: the run starts with the language choice.
        EXPECT_EQ(loop.World().scenes().activeScene().name(), FirstSceneName());
    }
}

// Fills the frame red and asks to quit in its third update, as a game component would.
class QuitOnThirdUpdate : public engine::Drawable {
public:
    int updates = 0;
    void Update() override {
        if (++updates == 3) {
            world().RequestQuit();
        }
    }
    void Draw(engine::DrawContext& context) override { context.renderer.Clear(engine::Color{200, 0, 0, 255}); }
};

TEST_F(MainLoopTest, QuitFromAComponentEndsTheLoopAndTheScreenshotShowsTheLastFrame) {
    options_.frames = 1000;  // the quit request must end the run long before
    options_.screenshot = (dir_ / "shot.png").string();
    std::filesystem::create_directories(dir_);
    MainLoop loop(options_);
    loop.World().scenes().RegisterLayout("QuitTest", [](engine::Scene& scene) {
        scene.CreateObject("Quitter").AddComponent<QuitOnThirdUpdate>();
    });
    loop.World().scenes().LoadScene("QuitTest");  // replaces the pending title load
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(loop.FramesDrawn(), 3);
    const engine::Image shot = engine::LoadImage(options_.screenshot);
    ASSERT_EQ(shot.width, 320);
    EXPECT_EQ(shot.At(160, 90), (engine::Color{200, 0, 0, 255}));
}

// Its colour steps every tenth update: a picture that changes now and then.
class SlowlyChangingFill : public engine::Drawable {
public:
    int updates = 0;
    void Update() override { ++updates; }
    void Draw(engine::DrawContext& context) override {
        const auto shade = static_cast<std::uint8_t>(20 * (updates / 10));
        context.renderer.FillRect(context.renderer.Bounds(), engine::Color{shade, 0, 0, 255});
    }
};

// Only frames whose picture changed are drawn and presented; the others still step.
TEST_F(MainLoopTest, AFrameIsPresentedOnlyWhenItsPictureChanged) {
    options_.frames = 60;
    options_.screenshot = (dir_ / "shot.png").string();
    std::filesystem::create_directories(dir_);
    MainLoop loop(options_);
    loop.World().scenes().RegisterLayout("Changing", [](engine::Scene& scene) {
        scene.CreateObject("Fill").AddComponent<SlowlyChangingFill>();
    });
    loop.World().scenes().LoadScene("Changing");
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(loop.FramesDrawn(), 60);
    EXPECT_EQ(loop.World().time().frameCount(), 60);
    EXPECT_EQ(loop.FramesPresented(), 7);  // the first picture, then one per tenth update
    const engine::Image shot = engine::LoadImage(options_.screenshot);
    EXPECT_EQ(shot.At(10, 10), (engine::Color{120, 0, 0, 255}));
}

TEST_F(MainLoopTest, SdlFocusLossAndQuitEventsReachTheGame) {
    options_.frames = 1000;
    MainLoop loop(options_);
    int focusLost = 0;
    int quit = 0;
    auto a = loop.World().application().focusLost.Subscribe([&] { ++focusLost; });
    auto b = loop.World().application().quitRequested.Subscribe([&] { ++quit; });
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.windowID = SDL_GetWindowID(loop.Renderer().Window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event = SDL_Event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(focusLost, 1);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(loop.FramesDrawn(), 0);
}

TEST(WindowKeys, F11AndAltEnterToggleFullScreenAndNothingElseDoes) {
    struct Row {
        Uint32 type;
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        bool toggles;
    };
    const Row rows[] = {
        {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 0, true},         {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0, true},
        {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT, 0, true},    {SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0, false},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL, 0, false},    {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1, false},
        {SDL_KEYUP, SDLK_F11, KMOD_NONE, 0, false},          {SDL_KEYDOWN, SDLK_F10, KMOD_NONE, 0, false},
    };
    for (const Row& row : rows) {
        SDL_Event event{};
        event.type = row.type;
        event.key.keysym.sym = row.key;
        event.key.keysym.mod = row.mod;
        event.key.repeat = row.repeat;
        EXPECT_EQ(IsFullscreenToggle(event), row.toggles) << SDL_GetKeyName(row.key) << " mod " << row.mod;
    }
}

// Through the real loop: Alt+Enter goes full screen and is not also the game's Enter;
// F11 comes back to the window.
TEST_F(MainLoopTest, AltEnterAndF11SwitchTheWindowAndAreNotPassedOn) {
    options_.frames = 2;
    MainLoop loop(options_);
    SDL_Window* window = loop.Renderer().Window();
    ASSERT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    const auto push = [&](SDL_Keycode key, Uint16 mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(window);
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    push(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << "Alt+Enter: full screen";
    EXPECT_FALSE(loop.World().input().GetKey(engine::Key::Return)) << "the toggle is not the game's Enter";
    push(SDLK_F11, KMOD_NONE);
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << "F11: back to the window";
}

TEST(WindowGeometry, StoredTextIsReadBackAndDamagedTextIsRefused) {
    const SDL_Rect r{-30, 45, 900, 700};
    const std::optional<SDL_Rect> back = ParseWindowGeometry(FormatWindowGeometry(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, -30);
    EXPECT_EQ(back->y, 45);
    EXPECT_EQ(back->w, 900);
    EXPECT_EQ(back->h, 700);
    for (const char* bad : {"", "1 2 3", "1 2 300 x", "1 2 300 300 5", "0 0 3 3", "0 0 900 99999", "a b c d"})
        EXPECT_FALSE(ParseWindowGeometry(bad)) << '"' << bad << '"';
}

// A windowed run leaves its size for the next start; --size wins over it; a headless run
// neither reads nor writes it.
TEST_F(MainLoopTest, TheWindowSizeIsKeptAcrossStarts) {
    options_.frames = 1;
    options_.headless = false;  // a real window, on the offscreen driver under test
    // The window's size is under test, not its renderer: a shown window would otherwise
    // draw through Mesa's OpenGL, which leaks its own allocations each time SDL unloads it
    // and so fails the leak checker on code that is not ours.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    struct Restore {
        ~Restore() {
            unsetenv("SDL_RENDER_DRIVER");
            unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        }
    } restore;
    {
        MainLoop loop(options_);
        SDL_SetWindowSize(loop.Renderer().Window(), 640, 400);
        EXPECT_EQ(loop.Run(), 0);
    }
    const auto size = [](MainLoop& loop) {
        int w = 0, h = 0;
        SDL_GetWindowSize(loop.Renderer().Window(), &w, &h);
        return std::pair{w, h};
    };
    {
        MainLoop loop(options_);
        EXPECT_EQ(size(loop), (std::pair{640, 400})) << "the stored size";
    }
    {
        Options given = options_;
        given.sizeGiven = true;  // --size 320x180
        MainLoop loop(given);
        EXPECT_EQ(size(loop), (std::pair{320, 180}));
    }
    {
        Options headless = options_;
        headless.headless = true;
        MainLoop loop(headless);
        EXPECT_EQ(size(loop), (std::pair{320, 180})) << "headless pictures do not depend on the last window";
    }
}

TEST_F(MainLoopTest, UnknownSceneIsRefused) {
    options_.scene = "Nowhere";
    EXPECT_THROW(MainLoop loop(options_), std::invalid_argument);
    EXPECT_NE(CheckSceneName("Nowhere").find("\"Nowhere\""), std::string::npos);
    EXPECT_EQ(CheckSceneName(TITLE_SCENE), "");
    EXPECT_EQ(CheckSceneName(""), "");
}

// --speech reads the story page aloud for this run only, into the --audio-out mix; an
// espeak-ng data folder without voices is logged and the game runs on without speech.
TEST_F(MainLoopTest, SpeechIsOnForOneRunAndMissingVoiceDataOnlyTurnsItOff) {
    const std::filesystem::path noVoices = dir_ / "no-voices";
    std::filesystem::create_directories(noVoices);
    struct Row {
        const char* name;
        std::string speechData;
        bool spoken;
    };
    const Row rows[] = {{"system voices", "", true}, {"no voice data", noVoices.string(), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        options_.lang = "en";
        options_.scene = "Mobile Main";
        options_.frames = 60;
        options_.speech = true;
        options_.speechData = row.speechData;
        options_.audioOut = (dir_ / "mix.wav").string();
        MainLoop loop(options_);
        EXPECT_EQ(loop.Run(), 0);
        EXPECT_EQ(loop.FramesDrawn(), 60);
        const engine::Log& log = loop.World().log();
        EXPECT_EQ(log.Contains("Speech: ", engine::LogLevel::Info), row.spoken);
        EXPECT_EQ(log.Contains("Speech: no espeak-ng voice data in \"" + noVoices.string() + "\"", engine::LogLevel::Warning),
                  !row.spoken);
        EXPECT_EQ(log.Contains("--speech was given, but", engine::LogLevel::Warning), !row.spoken);
    }
}

// --ui-scale, --theme and --font are stored over the reader's other settings before the
// first scene, so the scene is built in them; a file with a value the game does not offer
// is kept as it is for the options window to report.
TEST_F(MainLoopTest, ReadingOptionsAreStoredOverTheOtherSettings) {
    engine::Log log;
    const FileManager files(options_.dataDir, log);
    Settings mine;
    mine.musicVolume = 0.8f;
    mine.lineHeightValue = 2;
    files.Save(mine, SettingsManager::FILE_NAME);
    options_.lang = "en";
    options_.scene = "Mobile Main";
    options_.frames = 2;
    options_.uiScaleValue = 3;
    options_.highContrast = true;
    options_.fontStyleValue = 2;
    {
        MainLoop loop(options_);
        EXPECT_EQ(loop.Run(), 0);
    }
    // The settings manager writes its live record when the scene goes, so a value stored
    // after it had read the file would have been written back over.
    Settings expected = mine;
    expected.uiScaleValue = 3;
    expected.highContrastValue = true;
    expected.fontStyleValue = 2;
    EXPECT_EQ(*files.Load<Settings>(SettingsManager::FILE_NAME), expected);

    Settings odd = mine;
    odd.uiScaleValue = 9;
    files.Save(odd, SettingsManager::FILE_NAME);
    {
        MainLoop loop(options_);
        EXPECT_TRUE(loop.World().log().Contains("--ui-scale, --theme and --font are not stored", engine::LogLevel::Warning));
    }
    EXPECT_EQ(files.Load<Settings>(SettingsManager::FILE_NAME)->uiScaleValue, 9) << "left for the options window";
}

}  // namespace
}  // namespace Kelvane
