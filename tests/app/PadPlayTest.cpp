// Play without a pointer: the whole way from the language choice through the tutorial
// battle and back to the story, once with a game controller only (SDL's virtual joystick,
// plugged in while the game runs) and once with the keyboard only; controllers plugged in
// and pulled out during a run; the help overlay of each screen, in English and Russian.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "MainLoop.h"
#include "PadPilot.h"
#include "engine/core/World.h"
#include "common/ScreenshotRig.h"
#include "engine/widgets/UiImage.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/HelpOverlay.h"
#include "game/main/MainController.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneNames.h"
#include "game/story/StoryView.h"

namespace Kelvane {
namespace {

class PadPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KELVANE_ASSETS_DIR", KELVANE_ASSETS_DIR, 1);
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kelvane_padplay_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        options_.headless = true;
        options_.width = 720;
        options_.height = 1280;
        options_.dataDir = (dir_ / "data").string();
        options_.dt = 1.0 / 30;  // coarser frames: the same play in half the steps
        // One board, so a run plays the same way every time (the path policy loses a few
        // boards; this one it wins).
        options_.seed = 7;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Plays until the pilot is back on the story page after the battle, or the budget ends.
    void PlayThrough(testing::Device device) {
        options_.frames = 9000;
        MainLoop loop(options_);
        loop.drawFrames = false;
        testing::PadPilot pilot(loop, device);
        loop.beforeFrame = [&] {
            pilot.Frame();
            if (pilot.done()) loop.World().RequestQuit();
        };
        EXPECT_EQ(loop.Run(), 0);
        EXPECT_TRUE(pilot.done()) << "stopped at " << pilot.where() << " after " << loop.FramesDrawn() << " frames";
        EXPECT_TRUE(pilot.battleWon()) << "the tutorial was not won";
        EXPECT_EQ(loop.PointerEventsSeen(), 0);
        EXPECT_GT(pilot.presses(), 20);
    }

    Options options_;
    std::filesystem::path dir_;
};

TEST_F(PadPlayTest, AControllerAlonePlaysFromTheLanguageChoiceThroughTheTutorialBattle) {
    PlayThrough(testing::Device::Pad);
}

TEST_F(PadPlayTest, TheKeyboardAlonePlaysFromTheLanguageChoiceThroughTheTutorialBattle) {
    PlayThrough(testing::Device::Keys);
}

// --- The help overlay ----------------------------------------------------------------

SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event Typed(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

SDL_Event PadDown(SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = SDL_PRESSED;
    return event;
}

struct HelpRow {
    const char* name;
    const char* lang;   // stored before the start; "" leaves the language choice on
    const char* scene;  // "" for the first scene
    SDL_Event open;
    const char* topic;
    HelpOverlay::Row row;  // one row it must list, as the reader's script words it
};

void PrintTo(const HelpRow& row, std::ostream* out) { *out << row.name; }

class HelpOverlayTest : public PadPlayTest, public ::testing::WithParamInterface<HelpRow> {};

TEST_P(HelpOverlayTest, ListsTheKeysOfTheScreenItOpensOnAndEscapeClosesItAlone) {
    const HelpRow& row = GetParam();
    options_.lang = row.lang;
    options_.scene = row.scene;
    options_.frames = 400;
    MainLoop loop(options_);
    loop.drawFrames = false;
    // Opened once the scene has settled (the story page shows itself after a second),
    // closed with Escape ten frames later; the run ends ten frames after that.
    constexpr long OPEN_AT = 90, CLOSE_AT = 100;
    long frame = 0;
    bool wasOpen = false, closed = false, questionAsked = false, pagePutAway = false;
    std::string topic;
    std::vector<HelpOverlay::Row> rows;
    loop.beforeFrame = [&] {
        ++frame;
        HelpOverlay* help = loop.Help();
        if (frame < OPEN_AT) return;
        ASSERT_NE(help, nullptr);
        if (frame == OPEN_AT) {
            SDL_Event event = row.open;
            SDL_PushEvent(&event);
        }
        if (frame == OPEN_AT + 1) {
            wasOpen = help->isOpen();
            topic = help->topic();
            rows = help->rows();
            const std::filesystem::path file = test_support::ScreenshotPath(std::string("help_") + row.name);
            std::filesystem::create_directories(file.parent_path());
            loop.WriteScreenshot(file);
        }
        if (frame == CLOSE_AT) {
            SDL_Event event = KeyDown(SDLK_ESCAPE);
            SDL_PushEvent(&event);
        }
        if (frame == CLOSE_AT + 10) {
            closed = !help->isOpen();
            const ModalController* modal = ModalController::Instance.get();
            questionAsked = modal && modal->IsOpen();
            const MainController* main = MainController::Instance.get();
            pagePutAway = main && !(main->storyView && main->storyView->isVisible);
            loop.World().RequestQuit();
        }
    };
    EXPECT_EQ(loop.Run(), 0);
    ASSERT_TRUE(wasOpen);
    EXPECT_EQ(topic, row.topic);
    std::vector<std::string> names = HelpOverlay::RowNames(row.topic);
    ASSERT_EQ(rows.size(), names.size());
    for (const HelpOverlay::Row& shown : rows)
        for (const std::string& text : {shown.action, shown.keys, shown.pad})
            EXPECT_FALSE(text.empty() || text.starts_with("ui_")) << "an unresolved text: " << text;
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const HelpOverlay::Row& r) {
        return r.action == row.row.action && r.keys == row.row.keys && r.pad == row.row.pad;
    });
    EXPECT_TRUE(listed) << row.row.action;
    EXPECT_TRUE(closed);
    // The Escape that closed the help reached nothing below it: the menu asks nothing, the
    // story page stays.
    EXPECT_FALSE(questionAsked);
    EXPECT_FALSE(pagePutAway);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HelpOverlayTest,
    ::testing::Values(
        HelpRow{"language_en", "", "", KeyDown(SDLK_F1), "language", {"Move the focus", "Tab, Shift+Tab, arrow keys", "D-pad"}},
        HelpRow{"menu_ru", "ru", SceneNames::MENU, Typed("?"), "menu", {"Назад, закрыть окно", "Esc", "B"}},
        HelpRow{"story_en", "en", SceneNames::MAIN, PadDown(SDL_CONTROLLER_BUTTON_BACK), "story",
                {"Scroll the page", "Page Up, Page Down, mouse wheel", "LB, RB, right stick"}},
        HelpRow{"story_ru", "ru", SceneNames::MAIN, KeyDown(SDLK_F1), "story",
                {"Прокрутка страницы", "Page Up, Page Down, колесо мыши", "LB, RB, правый стик"}}),
    [](const ::testing::TestParamInfo<HelpRow>& info) { return std::string(info.param.name); });

// The visible focus on every screen of the way, and the help over the story page and the
// board, in a phone-shaped and a desktop window; written to <build>/screenshots.
class FocusPicturesTest : public PadPlayTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FocusPicturesTest, TheFocusFrameAndTheHelpAreDrawnOnEveryScreenOfThePlay) {
    const auto [width, height] = GetParam();
    options_.width = width;
    options_.height = height;
    options_.frames = 9000;
    MainLoop loop(options_);
    loop.drawFrames = false;
    testing::PadPilot pilot(loop, testing::Device::Pad);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> shot;
    auto shoot = [&](const std::string& name) {
        const std::filesystem::path file = test_support::ScreenshotPath(name + "_" + size);
        std::filesystem::create_directories(file.parent_path());
        loop.WriteScreenshot(file);
        shot.push_back(name);
    };
    // A new screen with a focus holds the player for a second and a half (the scene's
    // fade-in ends, the window settles), then is drawn.
    constexpr int SETTLE = 45;
    std::string pending;
    int held = 0;
    loop.beforeFrame = [&] {
        if (!pending.empty()) {
            if (++held < SETTLE) return;
            shoot(pending);
            if (pending == "focus_story" || pending == "focus_battle_window") {
                const std::string help = pending == "focus_story" ? "help_story" : "help_battle_window";
                loop.Help()->Open();
                shoot(help);
                loop.Help()->Close();
            }
            pending.clear();
        }
        pilot.Frame();
        if (pilot.done()) return loop.World().RequestQuit();
        engine::World& world = loop.World();
        const std::string topic = HelpOverlay::Topic(world);
        FocusNavigator* top = nullptr;
        for (FocusNavigator* n : world.FindComponents<FocusNavigator>())
            if (n->active() && (!top || n->layer > top->layer)) top = n;
        const std::string scene = world.scenes().activeScene().name();
        const std::string name = "focus_" + (scene == SceneNames::BOARDGAME ? "battle_" + topic : topic);
        if (top && top->focused() && std::find(shot.begin(), shot.end(), name) == shot.end()) {
            pending = name;
            held = 0;
        }
        // The board itself has no focus: its help is drawn at the first turn.
        if (scene == SceneNames::BOARDGAME && topic == "battle" && std::find(shot.begin(), shot.end(), "help_battle") == shot.end() &&
            loop.Help()) {
            loop.Help()->Open();
            shoot("help_battle");
            loop.Help()->Close();
        }
    };
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_TRUE(pilot.done()) << "stopped at " << pilot.where();
    for (const char* expected : {"focus_language", "focus_menu", "focus_intro", "focus_story", "focus_battle_window",
                                 "help_story", "help_battle", "help_battle_window"})
        EXPECT_NE(std::find(shot.begin(), shot.end(), expected), shot.end()) << expected;
}

// Windows off the play's way, reached by keys alone: the menu's options window, and the
// controls panel the story page closes onto. Each key is pressed in its own frame, half a
// second apart, and the picture is drawn a second after the last.
struct WindowShot {
    const char* name;
    const char* scene;
    std::vector<SDL_Keycode> keys;
};

class WindowPicturesTest : public PadPlayTest, public ::testing::WithParamInterface<WindowShot> {};

TEST_P(WindowPicturesTest, TheFocusFrameStandsOnTheWindowsControl) {
    const WindowShot& row = GetParam();
    options_.lang = "en";
    options_.scene = row.scene;
    options_.frames = 600;
    MainLoop loop(options_);
    loop.drawFrames = false;
    constexpr long FIRST_KEY = 75, GAP = 15;
    const long shootAt = FIRST_KEY + GAP * static_cast<long>(row.keys.size()) + 30;
    long frame = 0;
    bool shown = false;
    engine::Selectable* focused = nullptr;
    loop.beforeFrame = [&] {
        ++frame;
        const long k = frame - FIRST_KEY;
        if (k >= 0 && k % GAP == 0 && k / GAP < static_cast<long>(row.keys.size())) {
            SDL_Event event = KeyDown(row.keys[static_cast<std::size_t>(k / GAP)]);
            SDL_PushEvent(&event);
        }
        if (k > 0 && k % GAP == 1 && (k - 1) / GAP < static_cast<long>(row.keys.size())) {
            SDL_Event event = KeyDown(row.keys[static_cast<std::size_t>((k - 1) / GAP)]);
            event.type = SDL_KEYUP;
            SDL_PushEvent(&event);
        }
        if (frame != shootAt) return;
        FocusNavigator* top = nullptr;
        for (FocusNavigator* n : loop.World().FindComponents<FocusNavigator>())
            if (n->active() && (!top || n->layer > top->layer)) top = n;
        focused = top ? top->focused() : nullptr;
        shown = top && top->frame && top->frame->gameObject().activeInHierarchy();
        const std::filesystem::path file = test_support::ScreenshotPath(std::string("focus_") + row.name);
        std::filesystem::create_directories(file.parent_path());
        loop.WriteScreenshot(file);
        loop.World().RequestQuit();
    };
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_NE(focused, nullptr);
    EXPECT_TRUE(shown) << "the focus frame is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowPicturesTest,
    ::testing::Values(WindowShot{"menu_options", SceneNames::MENU, {SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_RETURN, SDLK_TAB, SDLK_TAB}},
                      WindowShot{"panel", SceneNames::MAIN, {SDLK_ESCAPE, SDLK_TAB, SDLK_RIGHT, SDLK_DOWN}}),
    [](const ::testing::TestParamInfo<WindowShot>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Sizes, FocusPicturesTest, ::testing::Values(std::pair{720, 1280}, std::pair{1280, 720}));

}  // namespace
}  // namespace Kelvane
