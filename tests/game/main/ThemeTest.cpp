// The high-contrast theme and the interface size, drawn for real (renderer, fonts, art and
// the languages' stories) in a phone-shaped and a desktop window:
// - every text region of the story page, a dialog, the options window and the controls
//   panel, found from the labels' boxes and measured on the drawn pixels (glyphs against
//   what is behind them), stands at 7:1 or more, and so does the keyboard focus ring;
// - the largest interface size draws the widgets larger than 100 % does, and nothing that
//   can be read or pressed leaves the window;
// - the reader's look (dyslexia-friendly font, largest size, high contrast) is written to
//   <build>/screenshots for people to look at.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "MainSceneFixture.h"
#include "common/LayoutChecks.h"
#include "common/TextContrast.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/UiImage.h"
#include "engine/widgets/CanvasGroup.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/CharacterSheetView.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/main/ControlsPanelView.h"
#include "game/main/MainController.h"
#include "game/main/MapView.h"
#include "game/main/SecretsView.h"
#include "game/shell/GalleryView.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/HelpOverlay.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/storage/SettingsManager.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

using test_support::Contrast;
using test_support::Intersect;
using test_support::Luminance;
using test_support::Measured;
using test_support::Ratio;
using test_support::ScreenBox;
using test_support::TextBox;

using test_support::Shown;

struct WindowShape {
    const char* lang;
    int width, height;
};
std::string SetupName(const WindowShape& s) { return std::string(s.lang) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height); }

// The main scene drawn in a window of Shape()'s size and language.
class ThemeRig : public MainSceneTest {
protected:
    virtual WindowShape Shape() const = 0;

    void Start(const Settings& settings) {
        const WindowShape setup = Shape();
        story_ = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(setup.lang) + ".json");
        if (!std::filesystem::exists(story_)) GTEST_SKIP() << story_ << " is not built";
        session_ = std::make_unique<engine::SdlSession>(engine::SdlSessionDef{.headless = true});
        engine::RendererDef def;
        def.width = setup.width;
        def.height = setup.height;
        def.headless = true;
        renderer_ = std::make_unique<engine::Renderer>(def);
        fonts_ = std::make_unique<engine::FontLibrary>(std::filesystem::path(KELVANE_ASSETS_DIR) / "fonts");
        textures_ = std::make_unique<engine::TextureCache>(*renderer_, KELVANE_ASSETS_DIR);
        text_ = std::make_unique<engine::TextCache>(*renderer_, *fonts_);
        engine::Log log(false);
        FileManager(dir, log).Save(settings, SettingsManager::FILE_NAME);
        beforeLoad = [this, setup] {
            world->services().Provide(*renderer_);
            world->services().Provide(*fonts_);
            world->services().Provide(*textures_);
            world->services().Provide(*text_);
            prefs->SetLanguage(setup.lang);
        };
        Open(story_);
        StepUntilChoicesShown();
        page().HideImage();  // the picture takes the first Escape and delays windows
        StepSeconds(1);
    }
    void TearDown() override {
        Close();
        text_.reset();
        textures_.reset();
        fonts_.reset();
        renderer_.reset();
        session_.reset();
        MainSceneTest::TearDown();
    }

    // Draws the frame and writes it as <build>/screenshots/theme_<name>_<setup>.png.
    const engine::Image& Shoot(const std::string& name) {
        renderer_->ResetDrawState();
        renderer_->Clear(engine::colors::BLACK);
        engine::DrawContext context{*renderer_, *text_, *fonts_, *textures_};
        engine::DrawWorld(*world, context);
        frame_ = renderer_->ReadPixels();
        shot_ = std::filesystem::path(KELVANE_BINARY_DIR) / "screenshots" / ("theme_" + name + "_" + SetupName(Shape()) + ".png");
        std::filesystem::create_directories(shot_.parent_path());
        engine::SavePng(frame_, shot_);
        EXPECT_FALSE(world->log().Contains("UiImage:", engine::LogLevel::Warning)) << "a picture did not load";
        return frame_;
    }

    engine::RectF Window() const {
        return {0, 0, static_cast<float>(Shape().width), static_cast<float>(Shape().height)};
    }

    // The labels a reader sees now: shown, with text, inside the open window if one is.
    std::vector<engine::Label*> ReadableLabels(engine::GameObject* window) const {
        std::vector<engine::Label*> found;
        for (engine::Label* label : world->FindComponents<engine::Label>()) {
            if (label->text.empty() || label->color.a < 0.5f || !Shown(label->gameObject()) || !label->rectTransform().canvas())
                continue;
            if (window && !label->gameObject().IsChildOf(*window)) continue;
            found.push_back(label);
        }
        return found;
    }

    // Where a label can be seen: its text, inside the window and any scroll area's view.
    engine::RectF VisibleTextBox(engine::Label& label) const {
        engine::RectF box = Intersect(TextBox(label), Window());
        if (auto* scroll = label.gameObject().GetComponentInParent<engine::ScrollRect>())
            if (auto* view = scroll->gameObject().GetComponent<engine::RectTransform>()) box = Intersect(box, ScreenBox(*view));
        return box;
    }

    // Every readable text region at 7:1 or more; returns how many were measured.
    int CheckTextContrast(const std::string& screen, engine::GameObject* window) {
        int measured = 0;
        for (engine::Label* label : ReadableLabels(window)) {
            const engine::RectF box = VisibleTextBox(*label);
            if (box.w < 4 || box.h < 6) continue;  // scrolled away or off screen
            const Measured m = Contrast(frame_, box);
            if (m.pixels < 20) continue;
            ++measured;
            EXPECT_GE(m.ratio, 7.0) << screen << ": \"" << label->text.substr(0, 60) << "\" ("
                                    << label->gameObject().name() << ") stands at " << m.ratio << ":1; see " << shot_;
        }
        return measured;
    }

    void CheckInside(const std::string& screen, engine::GameObject* window);

    // Nothing leaves the window, no text stands over another or over a control it does
    // not belong to, and none runs past its own box.
    void CheckLayout(const std::string& screen, engine::GameObject& window) {
        std::vector<std::string> faults = test_support::LeavesWindow(*world, Window(), &window);
        for (auto more : {test_support::Overlaps(*world, &window), test_support::CutTexts(*world, &window)})
            faults.insert(faults.end(), more.begin(), more.end());
        for (const std::string& fault : faults) ADD_FAILURE() << screen << ": " << fault << "; see " << shot_;
    }

    std::filesystem::path story_, shot_;
    std::unique_ptr<engine::SdlSession> session_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::FontLibrary> fonts_;
    std::unique_ptr<engine::TextureCache> textures_;
    std::unique_ptr<engine::TextCache> text_;
    engine::Image frame_;
};

class ThemeTest : public ThemeRig, public ::testing::WithParamInterface<WindowShape> {
protected:
    WindowShape Shape() const override { return GetParam(); }
};

Settings HighContrast(int uiScale = 0, int fontStyle = 0) {
    Settings s;
    s.highContrastValue = true;
    s.uiScaleValue = uiScale;
    s.fontStyleValue = fontStyle;
    return s;
}

// --- Contrast ---------------------------------------------------------------------------------

TEST_P(ThemeTest, EveryTextRegionStandsAtSevenToOneInHighContrast) {
    Start(HighContrast());
    Shoot("contrast_page");
    EXPECT_GE(CheckTextContrast("story page", &page().gameObject()), 3) << "the page's lines and choices are measured";

    modal().Choice(GamebookManager::Instance->UiText("ui_warning_language_reset"), [] {}, [] {});
    StepSeconds(0.6);
    Shoot("contrast_dialog");
    EXPECT_GE(CheckTextContrast("dialog", &modal().Modal->gameObject()), 3) << "the question and both answers";
    modal().Modal->Hide();
    StepSeconds(0.6);

    OptionsView& options = *controller().optionsView;
    controller().OpenOptionsWindow();
    StepSeconds(0.6);
    for (int tab : {OptionsView::AUDIO_TAB, OptionsView::ACCESS_TAB}) {
        options.OnTabButtonClick(tab);
        StepSeconds(0.3);
        const std::string name = tab == OptionsView::AUDIO_TAB ? "options_audio" : "options_access";
        Shoot("contrast_" + name);
        EXPECT_GE(CheckTextContrast(name, &options.gameObject()), 8) << "the title, the tabs, the rows and the buttons";
    }
}

// The controls panel's captions stand at 7:1, and so does the focus ring that Tab shows
// on it: its brightest pixels against the darkest just outside it.
TEST_P(ThemeTest, ThePanelAndItsFocusRingStandAtSevenToOneInHighContrast) {
    Start(HighContrast());
    Press(engine::Key::Escape);  // the page closes onto the panel
    StepSeconds(0.6);
    ControlsPanelView& panel = *controller().controlsPanelView;
    ASSERT_TRUE(panel.isVisible);
    Press(engine::Key::Tab);
    StepSeconds(0.2);
    auto* navigator = panel.gameObject().GetComponent<FocusNavigator>();
    ASSERT_NE(navigator, nullptr);
    ASSERT_NE(navigator->frame, nullptr) << "Tab shows the focus";
    ASSERT_TRUE(navigator->frame->gameObject().activeInHierarchy());
    EXPECT_EQ(navigator->frame->sprite, HIGH_CONTRAST_PALETTE.focusSprite);
    Shoot("contrast_panel");
    // The panel's captions and the status displays beside it.
    EXPECT_GE(CheckTextContrast("panel", nullptr), 10) << "the panel's captions and the status";
    const engine::RectF ring = ScreenBox(navigator->frame->rectTransform());
    double brightest = 0, darkestBeside = 1;
    for (int y = static_cast<int>(ring.y); y < static_cast<int>(ring.y + ring.h); ++y)
        for (int x = static_cast<int>(ring.x); x < static_cast<int>(ring.x + ring.w); ++x) {
            if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) continue;
            const bool band = x < ring.x + 8 || x > ring.x + ring.w - 8 || y < ring.y + 8 || y > ring.y + ring.h - 8;
            if (band) brightest = std::max(brightest, Luminance(frame_.At(x, y)));
        }
    for (int x = static_cast<int>(ring.x) + 16; x < static_cast<int>(ring.x + ring.w) - 16; ++x)
        for (int y : {static_cast<int>(ring.y) - 3, static_cast<int>(ring.y + ring.h) + 2})
            if (x >= 0 && y >= 0 && x < frame_.width && y < frame_.height)
                darkestBeside = std::min(darkestBeside, Luminance(frame_.At(x, y)));
    EXPECT_GE(Ratio(brightest, darkestBeside), 7.0) << "see " << shot_;
}

// The standard look is not high contrast everywhere (so the measure above can fail): some
// caption on the options window is below 7:1.
TEST_P(ThemeTest, TheStandardLookHasRegionsBelowSevenToOne) {
    Start(Settings{});
    controller().OpenOptionsWindow();
    StepSeconds(0.6);
    Shoot("standard_options");
    double lowest = 100;
    for (engine::Label* label : ReadableLabels(&controller().optionsView->gameObject())) {
        const engine::RectF box = VisibleTextBox(*label);
        if (box.w < 4 || box.h < 6) continue;
        lowest = std::min(lowest, Contrast(frame_, box).ratio);
    }
    EXPECT_LT(lowest, 7.0);
}

// Switching the theme in the options window re-colours what is on screen at once, and
// switching back restores the standard look.
TEST_P(ThemeTest, ApplyingTheThemeRestylesTheOpenScene) {
    Start(Settings{});
    OptionsView& options = *controller().optionsView;
    controller().OpenOptionsWindow();
    StepSeconds(0.6);
    auto* panel = options.gameObject().FindChild("Panel")->GetComponent<engine::UiImage>();
    EXPECT_EQ(panel->sprite, STANDARD_PALETTE.panelSprite);
    EXPECT_EQ(options.title->color, STANDARD_PALETTE.accent);
    options.highContrast->SetIsOn(true);
    options.OnApplyButtonClick();
    StepSeconds(0.2);
    EXPECT_TRUE(SettingsManager::Current().highContrastValue);
    EXPECT_EQ(panel->sprite, HIGH_CONTRAST_PALETTE.panelSprite);
    EXPECT_EQ(options.title->color, HIGH_CONTRAST_PALETTE.accent);
    // A locked button takes the new locked look, the current tab the new selected tint.
    EXPECT_EQ(options.applyBtn->disabledSprite, HIGH_CONTRAST_PALETTE.disabledButtonSprite);
    EXPECT_EQ(options.applyBtn->colors.disabledColor, HIGH_CONTRAST_PALETTE.disabledTint);
    EXPECT_EQ(options.tabButtons[OptionsView::AUDIO_TAB]->colors.disabledColor, HIGH_CONTRAST_PALETTE.selected);
    options.OnCloseButtonClick();  // onto the controls panel, built in the standard look
    StepSeconds(0.6);
    Shoot("switched_panel");
    EXPECT_GE(CheckTextContrast("panel after the switch", nullptr), 10);

    controller().OpenOptionsWindow();
    StepSeconds(0.6);
    options.highContrast->SetIsOn(false);
    options.OnApplyButtonClick();
    StepSeconds(0.2);
    EXPECT_EQ(panel->sprite, STANDARD_PALETTE.panelSprite);
    EXPECT_EQ(options.title->color, STANDARD_PALETTE.accent);
    EXPECT_EQ(options.applyBtn->disabledSprite, STANDARD_PALETTE.disabledButtonSprite);
    EXPECT_EQ(options.applyBtn->colors.disabledColor, STANDARD_PALETTE.disabledTint);
    EXPECT_EQ(options.tabButtons[OptionsView::AUDIO_TAB]->colors.disabledColor, STANDARD_PALETTE.selected);
}

// --- Interface size -----------------------------------------------------------------------------

TEST_P(ThemeTest, TheLargestInterfaceSizeEnlargesWidgetsAndKeepsThemInTheWindow) {
    std::map<std::string, engine::RectF> at100, at175;
    std::map<std::string, float> textPx100, textPx175;
    for (int scale : {0, 3}) {
        if (world) Close();
        Settings s;
        s.uiScaleValue = scale;
        Start(s);
        auto& boxes = scale == 0 ? at100 : at175;
        auto& px = scale == 0 ? textPx100 : textPx175;
        const std::string size = scale == 0 ? "100" : "175";
        Shoot("scale" + size + "_page");
        ASSERT_FALSE(page().renderedChoices.empty());
        auto* line = page().renderedText.front()->GetComponentInChildren<engine::Label>(true);
        boxes["story line"] = ScreenBox(line->rectTransform());
        px["story line"] = TextBox(*line).h / std::max<std::size_t>(1, line->Layout(line->rectTransform().canvasRect().width).lines.size());
        auto& choice = page().renderedChoices.front()->gameObject();
        boxes["choice"] = ScreenBox(*choice.GetComponent<engine::RectTransform>());
        CheckInside("page", &page().gameObject());

        modal().Choice(GamebookManager::Instance->UiText("ui_warning_language_reset"), [] {}, [] {});
        StepSeconds(0.6);
        Shoot("scale" + size + "_dialog");
        engine::GameObject& dialog = modal().Modal->gameObject();
        boxes["dialog panel"] = ScreenBox(*dialog.FindChild("Panel")->GetComponent<engine::RectTransform>());
        auto* question = dialog.FindChild("Panel/Question")->GetComponent<engine::Label>();
        px["dialog question"] = TextBox(*question).h / std::max<std::size_t>(1, question->Layout(question->rectTransform().canvasRect().width).lines.size());
        CheckInside("dialog", &dialog);
        modal().Modal->Hide();
        StepSeconds(0.6);

        OptionsView& options = *controller().optionsView;
        controller().OpenOptionsWindow();
        StepSeconds(0.6);
        options.OnTabButtonClick(OptionsView::ACCESS_TAB);
        StepSeconds(0.3);
        Shoot("scale" + size + "_options");
        boxes["options panel"] = ScreenBox(*options.gameObject().FindChild("Panel")->GetComponent<engine::RectTransform>());
        boxes["apply button"] = ScreenBox(options.applyBtn->rectTransform());
        CheckInside("options", &options.gameObject());
        options.OnCloseButtonClick();
        StepSeconds(0.6);
    }
    // What reflows grows (the page's lines and choices, the dialog); the options window,
    // which already fills the window's short side at 100 %, keeps at least its size.
    for (const auto& [name, small] : at100) {
        const bool grows = name == "story line" || name == "choice" || name == "dialog panel";
        EXPECT_GE(at175.at(name).h, small.h * (grows ? 1.2f : 0.98f)) << name << " at 175 %";
    }
    for (const auto& [name, small] : textPx100)
        EXPECT_GE(textPx175.at(name), small * 1.5f) << "the " << name << "'s lines at 175 %";
}

// Nothing the reader reads or presses leaves the window: the shown labels' text and the
// interactable widgets, inside the open window if there is one (the page's scrolled-away
// lines count only across, as the page scrolls them up and down).
void ThemeRig::CheckInside(const std::string& screen, engine::GameObject* window) {
    const engine::RectF all = Window();
    const auto inside = [&](const engine::RectF& b, bool across) {
        const bool x = b.x >= all.x - 1 && b.x + b.w <= all.x + all.w + 1;
        const bool y = b.y >= all.y - 1 && b.y + b.h <= all.y + all.h + 1;
        return across ? x : x && y;
    };
    for (engine::Label* label : ReadableLabels(window)) {
        const bool scrolled = label->gameObject().GetComponentInParent<engine::ScrollRect>() != nullptr;
        const engine::RectF box = TextBox(*label);
        if (box.w <= 0) continue;
        EXPECT_TRUE(inside(box, scrolled)) << screen << ": \"" << label->text.substr(0, 40) << "\" (" << label->gameObject().name()
                                           << ") at " << box.x << "," << box.y << " " << box.w << "x" << box.h << "; see " << shot_;
    }
    for (engine::Selectable* selectable : world->FindComponents<engine::Selectable>()) {
        if (!selectable->IsInteractable() || (window && !selectable->gameObject().IsChildOf(*window))) continue;
        const bool scrolled = selectable->gameObject().GetComponentInParent<engine::ScrollRect>() != nullptr;
        const engine::RectF box = ScreenBox(selectable->rectTransform());
        EXPECT_TRUE(inside(box, scrolled)) << screen << ": " << selectable->gameObject().name() << " at " << box.x << ","
                                           << box.y << " " << box.w << "x" << box.h << "; see " << shot_;
    }
}

// --- The reader's look --------------------------------------------------------------------------

// Dyslexia-friendly font, the largest interface size and high contrast together: the page,
// a dialog and the options window drawn for people to judge, and measured like the others.
TEST_P(ThemeTest, TheReadersLookIsDrawnInTheWindow) {
    Start(HighContrast(3, 2));
    Shoot("reader_page");
    CheckInside("page", &page().gameObject());
    EXPECT_GE(CheckTextContrast("page", &page().gameObject()), 2);
    modal().Choice(GamebookManager::Instance->UiText("ui_warning_language_reset"), [] {}, [] {});
    StepSeconds(0.6);
    Shoot("reader_dialog");
    CheckInside("dialog", &modal().Modal->gameObject());
    EXPECT_GE(CheckTextContrast("dialog", &modal().Modal->gameObject()), 3);
    modal().Modal->Hide();
    StepSeconds(0.6);
    controller().OpenOptionsWindow();
    StepSeconds(0.6);
    controller().optionsView->OnTabButtonClick(OptionsView::ACCESS_TAB);
    StepSeconds(0.3);
    Shoot("reader_options");
    CheckInside("options", &controller().optionsView->gameObject());
    EXPECT_GE(CheckTextContrast("options", &controller().optionsView->gameObject()), 8);
    controller().optionsView->OnCloseButtonClick();  // onto the panel and the status
    StepSeconds(0.6);
    Shoot("reader_panel");
    CheckInside("panel", nullptr);
    EXPECT_GE(CheckTextContrast("panel", nullptr), 10);
}

// The panel's side windows in the reader's look: inside the window and at 7:1.
TEST_P(ThemeTest, TheSideWindowsInTheReadersLook) {
    Start(HighContrast(3, 2));
    const auto check = [this](const std::string& name, DialogueView* window) {
        ASSERT_NE(window, nullptr) << name;
        StepSeconds(0.8);
        ASSERT_TRUE(window->isVisible) << name;
        Shoot("reader_" + name);
        CheckInside(name, &window->gameObject());
        CheckLayout(name, window->gameObject());
        EXPECT_GE(CheckTextContrast(name, &window->gameObject()), 1) << name;
        window->OnCloseButtonClick();
        StepSeconds(0.8);
    };
    controller().ShowUIWindowManually<CharacterSheetView>();
    check("character_sheet", controller().characterSheetView);
    controller().ShowUIWindowManually<SecretsView>();
    check("secrets", controller().secretsView);
    controller().ShowUIWindowManually<CheckpointsManagerView>();
    check("checkpoints", controller().checkpointsView);
    controller().ShowUIWindowManually<GalleryView>();
    check("gallery", controller().galleryView);
    controller().ShowUIWindowManually<MapView>();
    check("map", controller().mapView);
}

// --- Side windows at the largest interface size -------------------------------------------------

struct SideWindowRow {
    const char* window;  // sheet, secrets, checkpoints
    WindowShape shape;
};
std::string RowName(const SideWindowRow& row) { return std::string(row.window) + "_" + SetupName(row.shape); }

// One side window with content that fills it (a full team, an offered investigation, a
// long list of checkpoints with long names), opened at 100 % and at 175 %.
class SideWindowScaleTest : public ThemeRig, public ::testing::WithParamInterface<SideWindowRow> {
protected:
    WindowShape Shape() const override { return GetParam().shape; }

    DialogueView& OpenSideWindow() {
        const std::string window = GetParam().window;
        ink::List team;
        for (const auto& [item, value] : {std::pair{"psychologist", 1}, std::pair{"detective", 3}, std::pair{"doctor", 4},
                                          std::pair{"marketing_agent", 2}, std::pair{"hacker", 5}})
            team.items.push_back({"team", item, value});
        team.origins.push_back("team");
        gamebook().Story().SetVariable("team", ink::Value(team));
        DialogueView* view = nullptr;
        if (window == "sheet") {
            controller().ShowUIWindowManually<CharacterSheetView>();
            view = controller().characterSheetView;
        } else if (window == "secrets") {
            controller().isSecretsFunctional = true;
            controller().ShowUIWindowManually<SecretsView>();
            view = controller().secretsView;
        } else {
            // A long name wraps; enough of them to scroll at any size.
            const std::string longName = gamebook().UiText("ui_planet_discovery_tooltip");
            for (int id = 1; id <= 9; ++id)
                controller().Checkpoints()->AddCheckpoint(Checkpoint(id, id % 3 == 1 ? longName : gamebook().UiText("ui_checkpoints") + " " + std::to_string(id),
                                                                     gamebook().GetCurrentGamebookState(), std::make_shared<RenderedContent>()));
            controller().ShowUIWindowManually<CheckpointsManagerView>();
            view = controller().checkpointsView;
        }
        EXPECT_NE(view, nullptr);
        StepSeconds(0.8);
        EXPECT_TRUE(view && view->isVisible);
        return *view;
    }

    // How tall each readable label's letters are drawn, in pixels, by the label's place in
    // the window (its path of object names).
    std::map<std::string, float> DrawnTextSizes(engine::GameObject& window) const {
        std::map<std::string, float> sizes;
        for (engine::Label* label : ReadableLabels(&window)) {
            std::string path;
            for (const engine::GameObject* o = &label->gameObject(); o && o != &window; o = o->parent()) path = o->name() + "/" + path;
            sizes[path] = test_support::LetterPixels(*label);
        }
        return sizes;
    }

};

// At 175 % every text of the window is drawn at least 1.5 times its 100 % size, and at both
// sizes nothing leaves the window, covers another text or is cut.
TEST_P(SideWindowScaleTest, ItsTextsGrowAndStayInsideWithoutOverlapping) {
    std::map<std::string, float> at100, at175;
    for (int scale : {0, 3}) {
        if (world) Close();
        Settings s;
        s.uiScaleValue = scale;
        Start(s);
        if (HasFatalFailure() || IsSkipped()) return;
        DialogueView& window = OpenSideWindow();
        const std::string size = scale == 0 ? "100" : "175";
        Shoot("scale" + size + "_" + GetParam().window);
        (scale == 0 ? at100 : at175) = DrawnTextSizes(window.gameObject());
        CheckLayout(GetParam().window + (" at " + size + " %"), window.gameObject());
    }
    ASSERT_GE(at100.size(), 3u) << "the window's texts are found";
    for (const auto& [path, small] : at100) {
        ASSERT_TRUE(at175.count(path)) << path << " is shown at 175 %";
        EXPECT_GE(at175.at(path), small * 1.5f) << path << " at 175 %";
    }
}

// The keys at 175 % in the shortest window with the longest texts: Tab reaches every
// control of the window, and each one it lands on is scrolled into sight; a sheet with
// nothing to focus scrolls with the arrows, Page Down and the d-pad instead.
using SideWindowKeysTest = SideWindowScaleTest;

TEST_P(SideWindowKeysTest, TheKeysReachEveryControlAndShowIt) {
    Settings s;
    s.uiScaleValue = 3;
    Start(s);
    if (HasFatalFailure() || IsSkipped()) return;
    DialogueView& window = OpenSideWindow();
    auto* navigator = window.GetComponent<FocusNavigator>();
    ASSERT_NE(navigator, nullptr);
    auto* body = window.gameObject().GetComponentInChildren<engine::ScrollRect>();
    ASSERT_NE(body, nullptr);
    const float range = body->contentHeight() - body->viewportHeight();
    ASSERT_GT(range, 50) << "the body scrolls at this size; see " << shot_;
    const std::vector<std::string> help = HelpOverlay::RowNames(HelpOverlay::Topic(*world));
    EXPECT_NE(std::find(help.begin(), help.end(), "scroll"), help.end()) << "the help lists the scroll keys";
    if (std::string(GetParam().window) == "sheet") {
        Press(engine::Key::Down);
        const float afterArrow = body->content->anchoredPosition.y;
        EXPECT_GT(afterArrow, 0) << "Down scrolls the sheet";
        world->input().PressPad(engine::PadButton::DpadDown);
        Step();
        world->input().ReleasePad(engine::PadButton::DpadDown);
        EXPECT_GT(body->content->anchoredPosition.y, afterArrow) << "the d-pad scrolls it too";
        for (int i = 0; i < 20; ++i) Press(engine::Key::PageDown);
        EXPECT_NEAR(body->content->anchoredPosition.y, range, 1) << "Page Down reaches the end and stops there";
        Press(engine::Key::Up);
        EXPECT_LT(body->content->anchoredPosition.y, range);
        return;
    }
    const std::vector<engine::Selectable*> candidates = navigator->Candidates();
    ASSERT_GE(candidates.size(), 4u);
    std::set<engine::Selectable*> reached;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Press(engine::Key::Tab);
        StepSeconds(0.1);
        engine::Selectable* focused = navigator->focused();
        ASSERT_NE(focused, nullptr);
        reached.insert(focused);
        const engine::RectF box = ScreenBox(focused->rectTransform());
        engine::RectF view = Window();
        if (auto* scroll = focused->gameObject().GetComponentInParent<engine::ScrollRect>())
            view = ScreenBox(*scroll->GetComponent<engine::RectTransform>());
        EXPECT_TRUE(box.x >= view.x - 1 && box.y >= view.y - 1 && box.x + box.w <= view.x + view.w + 1 &&
                    box.y + box.h <= view.y + view.h + 1)
            << focused->gameObject().name() << " at " << box.x << "," << box.y << " " << box.w << "x" << box.h
            << " is focused out of sight of " << view.x << "," << view.y << " " << view.w << "x" << view.h;
    }
    EXPECT_EQ(reached.size(), candidates.size()) << "Tab reaches every control";
    EXPECT_GT(body->content->anchoredPosition.y, 0) << "the list scrolled to show a control below the view";

    // The controller alone: the d-pad walks to the list's first entry and down to its last,
    // each shown when it is reached.
    const auto padPress = [this](engine::PadButton button) {
        world->input().PressPad(button);
        Step();
        world->input().ReleasePad(button);
        StepSeconds(0.1);
    };
    const engine::RectF view = ScreenBox(*body->GetComponent<engine::RectTransform>());
    engine::Selectable *highest = nullptr, *lowest = nullptr;
    for (engine::Selectable* c : candidates) {
        if (!c->gameObject().IsChildOf(body->gameObject())) continue;
        const float y = ScreenBox(c->rectTransform()).y;
        if (!highest || y < ScreenBox(highest->rectTransform()).y) highest = c;
        if (!lowest || y > ScreenBox(lowest->rectTransform()).y) lowest = c;
    }
    ASSERT_TRUE(highest && lowest);
    for (auto [button, target] : {std::pair{engine::PadButton::DpadUp, highest}, std::pair{engine::PadButton::DpadDown, lowest}}) {
        bool reached = false;
        for (std::size_t i = 0; i < candidates.size() && !reached; ++i) {
            padPress(button);
            reached = navigator->focused() == target;
        }
        ASSERT_TRUE(reached) << target->gameObject().name() << " is reached with the d-pad";
        const engine::RectF box = ScreenBox(target->rectTransform());
        EXPECT_TRUE(box.y >= view.y - 1 && box.y + box.h <= view.y + view.h + 1)
            << target->gameObject().name() << " is shown when the d-pad reaches it";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SideWindowKeysTest,
                         ::testing::Values(SideWindowRow{"sheet", {"bg", 1280, 720}}, SideWindowRow{"secrets", {"bg", 1280, 720}},
                                           SideWindowRow{"checkpoints", {"bg", 1280, 720}}),
                         [](const auto& info) { return RowName(info.param); });

std::vector<SideWindowRow> SideWindowRows() {
    std::vector<SideWindowRow> rows;
    for (const char* window : {"sheet", "secrets", "checkpoints"})
        for (const char* lang : {"en", "bg", "ru"})
            for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) rows.push_back({window, {lang, w, h}});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Windows, SideWindowScaleTest, ::testing::ValuesIn(SideWindowRows()),
                         [](const auto& info) { return RowName(info.param); });

INSTANTIATE_TEST_SUITE_P(Windows, ThemeTest,
                         ::testing::Values(WindowShape{"en", 720, 1280}, WindowShape{"en", 1280, 720}, WindowShape{"ru", 720, 1280},
                                           WindowShape{"ru", 1280, 720}),
                         [](const auto& info) { return SetupName(info.param); });

}  // namespace
}  // namespace Kelvane
