// The front-end screens at the reader's interface size, drawn for real (renderer, fonts,
// pictures and the languages' stories) in a phone-shaped and a desktop window. Each row
// draws one screen at 100 % and at 175 % and checks, on the 175 % frame:
// - every text is drawn at least 1.5 times its size at 100 % (the options and gallery
//   windows, which fill the window's short side already, at least their size);
// - nothing that can be read or pressed leaves the window, no text overlaps another text
//   or a control it does not belong to, and no text runs out of its own box;
// - the keyboard focus reaches every control and brings each into view.
// Both frames are written to <build>/screenshots for people to look at.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>

#include "FrontendFixture.h"
#include "common/ScreenLayout.h"
#include "common/ScreenshotRig.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/UiImage.h"
#include "game/frontend/ExtrasView.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/StartScreens.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/storage/SettingsManager.h"
#include "game/ui/DialogueView.h"

namespace Kelvane::testing {
namespace {

using test_support::Intersect;
using test_support::InScroll;
using test_support::InScrollView;
using test_support::Overlap;
using test_support::PathOf;
using test_support::ScreenBox;
using test_support::TextBox;

enum class Screen { Language, Loader, Menu, Achievements, Credits, Question, Options, Gallery, Intro };

struct Row {
    Screen screen;
    const char* lang;
    int width, height;
};

const char* NameOf(Screen s) {
    switch (s) {
        case Screen::Language: return "language";
        case Screen::Loader: return "loader";
        case Screen::Menu: return "menu";
        case Screen::Achievements: return "achievements";
        case Screen::Credits: return "credits";
        case Screen::Question: return "question";
        case Screen::Options: return "options";
        case Screen::Gallery: return "gallery";
        case Screen::Intro: return "intro";
    }
    return "?";
}

std::string RowName(const Row& r) {
    return std::string(NameOf(r.screen)) + "_" + r.lang + "_" + std::to_string(r.width) + "x" + std::to_string(r.height);
}

void PrintTo(const Row& r, std::ostream* os) { *os << RowName(r); }

// One frame's worth of what the reader sees.
struct Drawn {
    std::map<std::string, float> textPixels;  // by label path
    engine::Image frame;
};

class InterfaceSizeTest : public FrontendFixture, public ::testing::WithParamInterface<Row> {
public:
    void SetUp() override {
        const std::filesystem::path assets = KELVANE_ASSETS_DIR;
        story = assets / "story" / (std::string(GetParam().lang) + ".json");
        if (!std::filesystem::exists(assets / "fonts") || !std::filesystem::exists(assets / "art"))
            GTEST_SKIP() << "no built fonts or art in " << assets << " (build kelvane_fonts and kelvane_art)";
        if (!std::filesystem::exists(story)) GTEST_SKIP() << "no compiled story " << story << " (build kelvane_story)";
        rig = std::make_unique<test_support::ScreenshotRig>(GetParam().width, GetParam().height);
        FrontendFixture::SetUp();
    }
    void TearDown() override {
        DropWorld();
        FrontendFixture::TearDown();
    }

    // A fresh run whose stored settings choose the interface size (0: 100 %, 3: 175 %).
    void Open(int uiScale) {
        DropWorld();
        Settings settings;
        settings.uiScaleValue = uiScale;
        engine::Log log(false);
        FileManager(dir, log).Save(settings, SettingsManager::FILE_NAME);
        MakeWorld();
        rig->ProvideTo(*world);
        prefs->SetLanguage(GetParam().lang);
        ShowScreen();
    }

    void ShowScreen() {
        switch (GetParam().screen) {
            case Screen::Language:
                prefs->SetLanguage("");
                Load(SceneNames::LANGUAGE);
                Seconds(1.0);
                return;
            case Screen::Loader:
                Load(SceneNames::LOADER);
                world->FindComponent<FillAnimation>()->seconds = 3;  // caught part-way
                Seconds(1.2);
                return;
            case Screen::Intro:
                Load(SceneNames::INTRO);
                Seconds(1.0);
                world->input().PressKey(engine::Key::Space);  // every line, then the choices
                Frames(1);
                world->input().ReleaseKey(engine::Key::Space);
                Seconds(2.5);
                return;
            default: break;
        }
        Load(SceneNames::MENU);
        Seconds(1.2);
        MenuController& menu = *MenuController::Instance;
        if (GetParam().screen == Screen::Achievements || GetParam().screen == Screen::Credits) {
            menu.ShowExtras();
            Seconds(0.6);
        }
        if (GetParam().screen == Screen::Credits) {
            ASSERT_TRUE(Press(menu.extrasView->tabButtons[ExtrasView::CREDITS_TAB]));
            Seconds(0.3);
        }
        if (GetParam().screen == Screen::Options) {
            ASSERT_TRUE(Press(menu.menuView->optionsBtn));
            Seconds(0.6);
        }
        if (GetParam().screen == Screen::Gallery) {
            ASSERT_TRUE(Press(menu.menuView->galleryBtn));
            Seconds(0.6);
        }
        if (GetParam().screen == Screen::Question) {
            ASSERT_TRUE(Press(menu.menuView->exitBtn));
            Seconds(0.6);
        }
    }

    // The open window the reader works in, or null for the scene itself.
    const engine::GameObject* Scope() const {
        const engine::GameObject* scope = nullptr;
        int layer = -1;
        for (FocusNavigator* navigator : world->FindComponents<FocusNavigator>())
            if (navigator->active() && navigator->layer > layer) {
                layer = navigator->layer;
                scope = navigator->layer == FocusNavigator::SCENE_LAYER ? nullptr : &navigator->gameObject();
            }
        return scope;
    }

    Drawn Shoot(const std::string& size) {
        Drawn look;
        look.frame = rig->Shoot(*world, "size-" + RowName(GetParam()) + "-" + size);
        for (engine::Label* label : test_support::ReadableLabels(*world, Scope()))
            look.textPixels[PathOf(label->gameObject())] = test_support::TextPixels(*label);
        return look;
    }

    engine::RectF Window() const { return {0, 0, float(GetParam().width), float(GetParam().height)}; }

    // The options and gallery windows already fill the window's short side at 100 %: they
    // keep at least their size, scaled to fit rather than grown.
    float Growth() const {
        const Screen s = GetParam().screen;
        return s == Screen::Options || s == Screen::Gallery ? 0.98f : 1.5f;
    }

    void CheckGrowth(const Drawn& small, const Drawn& large) {
        int compared = 0;
        for (const auto& [path, px] : large.textPixels) {
            const auto before = small.textPixels.find(path);
            if (before == small.textPixels.end() || before->second <= 0) continue;
            ++compared;
            EXPECT_GE(px, before->second * Growth()) << path << ": " << before->second << " px at 100 %, " << px << " at 175 %";
        }
        EXPECT_GE(compared, 1) << "the texts of the screen are compared";
    }

    // Inside the window, clear of each other, not cut.
    void CheckPlacement() {
        const engine::GameObject* scope = Scope();
        const engine::RectF window = Window();
        struct Text {
            engine::Label* label;
            engine::RectF box;
        };
        std::vector<Text> texts;
        for (engine::Label* label : test_support::ReadableLabels(*world, scope)) {
            const engine::RectF text = TextBox(*label);
            if (text.w <= 0) continue;
            const engine::GameObject& object = label->gameObject();
            const std::string where = PathOf(object) + " \"" + label->text.substr(0, 40) + "\"";
            // Text scrolled out of its area is not seen; the rest must be in the window.
            const engine::RectF seen = InScrollView(object, text);
            if (seen.w <= 0 || seen.h <= 0) continue;
            EXPECT_TRUE(Intersect(seen, window).w >= seen.w - 1 && Intersect(seen, window).h >= seen.h - 1)
                << where << " leaves the window at " << seen.x << "," << seen.y << " " << seen.w << "x" << seen.h;
            const engine::RectF own = ScreenBox(label->rectTransform());
            EXPECT_LE(text.w, own.w + 2) << where << " is wider than its box";
            EXPECT_LE(text.h, own.h + 2) << where << " is taller than its box";
            texts.push_back({label, seen});
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Overlap(texts[i].box, texts[j].box, 1))
                    << PathOf(texts[i].label->gameObject()) << " overlaps " << PathOf(texts[j].label->gameObject());
        // The logos are pictures to see, so no text stands over one it does not belong with.
        for (engine::UiImage* image : world->FindComponents<engine::UiImage>()) {
            const engine::GameObject& logo = image->gameObject();
            if (logo.name() != "Logo" || !logo.activeInHierarchy() || !test_support::Shown(logo)) continue;
            if (scope && !logo.IsChildOf(*scope)) continue;
            const engine::RectF box = InScrollView(logo, ScreenBox(image->rectTransform()));
            const auto* owner = logo.GetComponentInParent<engine::Selectable>();
            for (const Text& text : texts) {
                if (owner && text.label->gameObject().IsChildOf(owner->gameObject())) continue;
                EXPECT_FALSE(Overlap(box, text.box, 1)) << PathOf(text.label->gameObject()) << " stands over " << PathOf(logo);
            }
        }
        const auto controls = test_support::PressableControls(*world, scope);
        for (engine::Selectable* control : controls) {
            const engine::GameObject& object = control->gameObject();
            const engine::RectF box = InScrollView(object, ScreenBox(control->rectTransform()));
            if (box.w <= 0 || box.h <= 0) continue;
            if (!InScroll(object)) {
                EXPECT_TRUE(Intersect(box, window).w >= box.w - 1 && Intersect(box, window).h >= box.h - 1)
                    << PathOf(object) << " leaves the window";
            }
            for (const Text& text : texts) {
                if (text.label->gameObject().IsChildOf(object)) continue;
                EXPECT_FALSE(Overlap(box, text.box, 1)) << PathOf(text.label->gameObject()) << " stands over " << PathOf(object);
            }
        }
    }

    // Tab's focus reaches every control, each in view once focused.
    void CheckFocus() {
        if (test_support::PressableControls(*world, Scope()).empty()) return;  // the loader
        FocusNavigator* active = nullptr;
        for (FocusNavigator* navigator : world->FindComponents<FocusNavigator>())
            if (navigator->active() && (!active || navigator->layer > active->layer)) active = navigator;
        ASSERT_NE(active, nullptr) << "a navigator has the keys";
        const auto candidates = active->Candidates();
        for (engine::Selectable* control : test_support::PressableControls(*world, Scope())) {
            if (std::find(candidates.begin(), candidates.end(), control) == candidates.end()) {
                ADD_FAILURE() << PathOf(control->gameObject()) << " is out of the focus's reach";
                continue;
            }
        }
        for (engine::Selectable* control : candidates) {
            active->Focus(control);
            Frames(2);
            const engine::RectF box = ScreenBox(control->rectTransform());
            const engine::RectF seen = Intersect(InScrollView(control->gameObject(), box), Window());
            EXPECT_GE(seen.h, box.h * 0.9f) << PathOf(control->gameObject()) << " is focused out of view";
        }
    }

    std::unique_ptr<test_support::ScreenshotRig> rig;
};

TEST_P(InterfaceSizeTest, TheLargestSizeGrowsTheTextAndKeepsEverythingInView) {
    Open(0);
    const Drawn small = Shoot("100");
    Open(3);
    ASSERT_FLOAT_EQ(SettingsManager::UiScale(SettingsManager::Current()), 1.75f) << "the stored size is read";
    const Drawn large = Shoot("175");
    CheckGrowth(small, large);
    CheckPlacement();
    CheckFocus();
}

// A window opened from the menu hides the menu behind its panel: the panel's pixels are
// the same whether the menu's logo, buttons and news are drawn under it or not.
class MenuWindowTest : public InterfaceSizeTest {};

TEST_P(MenuWindowTest, TheMenuDoesNotShowThroughAnOpenWindow) {
    Open(0);
    MenuController& menu = *MenuController::Instance;
    const std::array<std::pair<const char*, DialogueView*>, 2> windows = {
        std::pair<const char*, DialogueView*>{"options", menu.optionsView},
        std::pair<const char*, DialogueView*>{"extras", menu.extrasView}};
    engine::GameObject* pieces = world->Find("MenuScroll");
    ASSERT_NE(pieces, nullptr);
    for (const auto& [name, window] : windows) {
        window->Show();
        Seconds(0.6);
        const engine::Image over = rig->Shoot(*world, std::string("menu-window-") + name + "-" + GetParam().lang);
        pieces->SetActive(false);
        const engine::Image alone = rig->Draw(*world);
        pieces->SetActive(true);
        const engine::RectF panel = ScreenBox(*window->gameObject().FindChild("Panel")->GetComponent<engine::RectTransform>());
        int showing = 0, worst = 0;
        for (int y = static_cast<int>(panel.y) + 40; y < static_cast<int>(panel.y + panel.h) - 40; ++y)
            for (int x = static_cast<int>(panel.x) + 40; x < static_cast<int>(panel.x + panel.w) - 40; ++x) {
                const engine::Color a = over.At(x, y), b = alone.At(x, y);
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                worst = std::max(worst, d);
                showing += d > 0;  // even a level or two shows as ghost letters on the dark panel
            }
        EXPECT_EQ(showing, 0) << name << ": " << showing << " pixels of the panel change with the menu behind it (up to "
                              << worst << " levels)";
        window->Hide();
        Seconds(0.6);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuWindowTest,
                         ::testing::Values(Row{Screen::Menu, "en", 720, 1280}, Row{Screen::Menu, "ru", 1280, 720}),
                         [](const auto& info) { return RowName(info.param); });

// At the largest size on a phone the menu's news waits below the fold, whole; Page Down
// (a controller's right shoulder) brings it into view, Page Up takes it back.
class MenuFoldTest : public InterfaceSizeTest {};

TEST_P(MenuFoldTest, PageDownBringsTheNewsIntoView) {
    Open(3);
    auto* title = world->Find("News")->FindChild("Title")->GetComponent<engine::Label>();
    ASSERT_NE(title, nullptr);
    const auto shown = [&] {
        const engine::RectF box = TextBox(*title);
        return Intersect(InScrollView(title->gameObject(), box), Window()).h;
    };
    const float exitBottom = ScreenBox(MenuController::Instance->menuView->exitBtn->rectTransform()).Bottom();
    EXPECT_LE(exitBottom, float(GetParam().height)) << "every button is in view at rest";
    EXPECT_EQ(shown(), 0) << "the news starts below the fold, not cut by it";
    Press(engine::Key::PageDown);
    Frames(2);
    EXPECT_GE(shown(), TextBox(*title).h - 1) << "the news's title is in view after Page Down";
    Press(engine::Key::PageUp);
    Frames(2);
    EXPECT_EQ(shown(), 0);
    EXPECT_NEAR(ScreenBox(MenuController::Instance->menuView->exitBtn->rectTransform()).Bottom(), exitBottom, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Phone, MenuFoldTest, ::testing::Values(Row{Screen::Menu, "en", 720, 1280}, Row{Screen::Menu, "bg", 720, 1280}),
                         [](const auto& info) { return RowName(info.param); });

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (Screen screen : {Screen::Language, Screen::Loader, Screen::Menu, Screen::Achievements, Screen::Credits,
                          Screen::Question, Screen::Options, Screen::Gallery, Screen::Intro})
        for (const char* lang : {"en", "bg", "ru"}) {
            // The language choice reads the same in every language.
            if (screen == Screen::Language && lang[0] != 'e') continue;
            for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) rows.push_back({screen, lang, w, h});
        }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Screens, InterfaceSizeTest, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return RowName(info.param); });

}  // namespace
}  // namespace Kelvane::testing
