// Draws the front-end screens headless through the real renderer, fonts, pictures and
// stories, in English and Bulgarian on a phone-shaped window, writes each as PNG under
// the build folder (screenshots/) for people to look at, and checks what can be checked
// by machine: every picture loaded, the captions are the story's texts in that language,
// and the screen areas that should carry text or pictures are not blank.

#include <algorithm>
#include <cmath>
#include <memory>

#include "FrontendFixture.h"
#include "common/ScreenshotRig.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/EdgeFade.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/RichText.h"
#include "engine/widgets/ScrollRect.h"
#include "game/frontend/ExtrasView.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/StartScreens.h"
#include "game/frontend/detail/FrontendStyle.h"
#include "game/shell/GalleryView.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/ui/DialogueView.h"
#include "ink/Story.h"

namespace Kelvane::testing {
namespace {

class ScreenshotTest : public FrontendFixture, public ::testing::WithParamInterface<const char*> {
public:
    void SetUp() override {
        const std::filesystem::path assets = KELVANE_ASSETS_DIR;
        const std::filesystem::path script = assets / "story" / (std::string(GetParam()) + ".json");
        if (!std::filesystem::exists(assets / "fonts") || !std::filesystem::exists(assets / "art"))
            GTEST_SKIP() << "no built fonts or art in " << assets << " (build kelvane_fonts and kelvane_art)";
        if (!std::filesystem::exists(script)) GTEST_SKIP() << "no compiled story " << script << " (build kelvane_story)";
        story = script;
        rig = std::make_unique<test_support::ScreenshotRig>(static_cast<int>(WindowSize().x),
                                                            static_cast<int>(WindowSize().y));
        FrontendFixture::SetUp();
        rig->ProvideTo(*world);
        prefs->SetLanguage(GetParam());
    }
    void TearDown() override {
        DropWorld();
        FrontendFixture::TearDown();
    }
    virtual engine::Vector2 WindowSize() const { return {720, 1280}; }

    void Shoot(const std::string& name) {
        frame = rig->Shoot(*world, "frontend-" + name + "-" + GetParam());
        EXPECT_FALSE(world->log().Contains("UiImage:")) << "a picture did not load";
    }
    // The menu's gallery with two pictures unlocked: the window covers the screen and the
    // unlocked thumbnails are drawn in it.
    void ShootGallery(const std::string& name, engine::Vector2 screen) {
        Load(SceneNames::MENU);
        Seconds(1.0);
        ink::List images;
        for (const auto& [item, value] : {std::pair{"picture_01_normal", 1}, std::pair{"picture_03_normal", 3}})
            images.items.push_back({"images", item, value});
        images.origins.push_back("images");
        Gamebook().Story().SetVariable("images", ink::Value(images));
        MenuController::Instance->ShowGallery();
        Seconds(0.6);
        Shoot(name);
        GalleryView& gallery = *MenuController::Instance->galleryView;
        ASSERT_TRUE(gallery.isVisible);
        for (engine::GameObject* thumbnail : gallery.galleryImages) {
            if (thumbnail->name() != "picture_03") continue;
            const engine::RectF cell = ScreenRect(thumbnail);
            EXPECT_GE(cell.x, 0);
            EXPECT_GE(cell.y, 0);
            EXPECT_LE(cell.Right(), screen.x);
            EXPECT_LE(cell.Bottom(), screen.y);
            EXPECT_GT(Variety(cell), 8) << "the unlocked picture is drawn";
        }
    }
    engine::RectF ScreenRect(engine::GameObject* object) {
        EXPECT_NE(object, nullptr);
        auto* rt = object->GetComponent<engine::RectTransform>();
        return rt->canvas()->CanvasRectToScreen(rt->canvasRect());
    }
    // Distinct pixel values inside a screen rectangle: a flat area has one or two.
    int Variety(const engine::RectF& r) const {
        std::vector<std::uint32_t> seen;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(frame.height, static_cast<int>(r.Bottom())); y += 2)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(frame.width, static_cast<int>(r.Right())); x += 2) {
                engine::Color c = frame.At(x, y);
                std::uint32_t v = (c.r << 16) | (c.g << 8) | c.b;
                if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
                if (seen.size() > 64) return 64;
            }
        return static_cast<int>(seen.size());
    }
    std::string Upper(const char* key) { return engine::ToUpperUtf8(Gamebook().UiText(key)); }

    std::unique_ptr<test_support::ScreenshotRig> rig;
    engine::Image frame;
};

TEST_P(ScreenshotTest, LanguageLoaderMenuExtrasAndIntro) {
    prefs->SetLanguage("");
    Load(SceneNames::LANGUAGE);
    Seconds(1.0);
    Shoot("language");
    for (const char* button : {"Lang en", "Lang bg", "Lang ru"}) EXPECT_GT(Variety(ScreenRect(world->Find(button))), 8) << button;

    prefs->SetLanguage(GetParam());
    Load(SceneNames::LOADER);
    world->FindComponent<FillAnimation>()->seconds = 3;  // caught part-way
    Seconds(1.2);
    Shoot("loader");
    EXPECT_EQ(world->Find("Caption")->GetComponent<engine::Label>()->text, Loader::Caption(GetParam()));
    EXPECT_GT(Variety(ScreenRect(world->Find("Logo"))), 8);
    // The bar's left end is a whole rounded cap: half its height in from the left edge
    // the bar is already at full height (a stretched cut of the picture is still a point).
    const engine::RectF bar = ScreenRect(world->Find("Fill"));
    ASSERT_GT(bar.w, bar.h * 2) << "the bar is caught part-way";
    const engine::Color cap = frame.At(static_cast<int>(bar.x + bar.h * 0.5f), static_cast<int>(bar.y + bar.h * 0.65f));
    EXPECT_GT(cap.r, 180) << "the bar's colour just inside its rounded left end";
    EXPECT_GT(int{cap.r}, int{cap.b} + 60) << "orange, not the dark track";

    Load(SceneNames::MENU);
    Seconds(1.2);
    Shoot("menu");
    MenuView& view = *MenuController::Instance->menuView;
    EXPECT_EQ(view.newGameBtn->gameObject().GetComponentInChildren<engine::Label>()->text, Upper("ui_new_game"));
    EXPECT_GT(Variety(ScreenRect(&view.newGameBtn->gameObject())), 8);
    EXPECT_GT(Variety(ScreenRect(world->Find("News"))), 8);

    Achievement earned;
    earned.ACH_BATTLEFIELD = true;
    earned.ACH_FOREVER_WAR = true;
    prefs->SetAchievementsJSON(SerializeAchievements(earned));
    MenuController::Instance->ShowExtras();
    Seconds(0.6);
    Shoot("extras");
    EXPECT_TRUE(world->Find("ACH_BATTLEFIELD")->GetComponentInChildren<engine::Button>()->interactable);
    EXPECT_FALSE(world->Find("ACH_CULT_PERSONALITY")->GetComponentInChildren<engine::Button>()->interactable);
    ExtrasView& extras = *MenuController::Instance->extrasView;
    EXPECT_EQ(extras.title->text, Upper("ui_extras"));
    EXPECT_GT(Variety(ScreenRect(world->Find("ACH_BATTLEFIELD"))), 8);
    ASSERT_TRUE(Press(extras.tabButtons[ExtrasView::CREDITS_TAB]));
    Seconds(0.3);
    Shoot("credits");
    EXPECT_EQ(extras.creditsText->text, ExtrasView::CreditsText(GetParam()));
    // The rights notice is read without scrolling: the whole credits page fits its area.
    const engine::RectF area = ScreenRect(world->Find("Credits"));
    const engine::RectF rights = ScreenRect(&extras.creditsRights->gameObject());
    const engine::RectF credits = ScreenRect(&extras.creditsText->gameObject());
    EXPECT_LE(rights.Bottom(), area.Bottom() + 0.5f)
        << "rights at y " << rights.y << ".." << rights.Bottom() << ", credits text " << credits.y << ".."
        << credits.Bottom() << ", area " << area.y << ".." << area.Bottom();
    EXPECT_GE(credits.y, area.y - 0.5f);

    Load(SceneNames::INTRO);
    Seconds(4.0);
    Shoot("intro");
    IntroView& page = *IntroController::Instance->introView;
    ASSERT_FALSE(page.renderedText.empty());
    EXPECT_GT(Variety(ScreenRect(page.textContainer)), 8);
    EXPECT_FALSE(page.headerTextView->title->text.empty());

    // Skipped with the Jump key: every line and, after their fade, the choices.
    world->input().PressKey(engine::Key::Space);
    Frames(1);
    world->input().ReleaseKey(engine::Key::Space);
    Seconds(1.5);
    Shoot("intro-choices");
    ASSERT_FALSE(page.renderedChoices.empty());
    EXPECT_GT(Variety(ScreenRect(page.renderedChoices.front().get())), 8);
    // The scroll-down button stands clear of the text area and of the skip button.
    const engine::RectF down = ScreenRect(world->Find("ScrollDown"));
    auto apart = [](const engine::RectF& a, const engine::RectF& b) {
        return a.Right() <= b.x || b.Right() <= a.x || a.Bottom() <= b.y || b.Bottom() <= a.y;
    };
    EXPECT_TRUE(apart(down, ScreenRect(world->Find("Scroll")))) << "over the text at y " << down.y;
    EXPECT_TRUE(apart(down, ScreenRect(&IntroController::Instance->skipIntroBtn->gameObject())));
    EXPECT_LE(down.Bottom(), 1280);
}

// A desktop window: the menu is laid out for its shape rather than as the phone's column
// shrunk to the height; the extras window, laid out for the phone, still fits whole and
// closes with a real click, and the wide menu comes back after it.
TEST_P(ScreenshotTest, TheMenusGalleryShowsTheUnlockedPictures) { ShootGallery("gallery", {720, 1280}); }

class WideScreenshotTest : public ScreenshotTest {
public:
    engine::Vector2 WindowSize() const override { return {1280, 720}; }
    // The screen rectangle around an object's corners, its own scale included.
    engine::RectF ScaledScreenRect(engine::GameObject* object) {
        auto* rt = object->GetComponent<engine::RectTransform>();
        engine::Vector2 corners[4];
        rt->CanvasCorners(corners);
        const engine::Vector2 a = rt->canvas()->CanvasToScreen(corners[0]);
        const engine::Vector2 b = rt->canvas()->CanvasToScreen(corners[2]);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

TEST_P(WideScreenshotTest, TheMenuReadsLargerBesideItsNewsAndTheExtrasFit) {
    Load(SceneNames::MENU);
    Seconds(1.2);
    Shoot("menu-wide");
    const engine::Color edgeBefore = frame.At(8, 360);
    MenuView& view = *MenuController::Instance->menuView;
    const engine::RectF button = ScreenRect(&view.newGameBtn->gameObject());
    const engine::RectF exit = ScreenRect(&view.exitBtn->gameObject());
    const engine::RectF news = ScreenRect(world->Find("News"));
    // The phone column fitted to 720 pixels of height gives 42-pixel buttons.
    EXPECT_GT(button.h, 54) << "menu buttons read at a comfortable size";
    EXPECT_GT(news.x, button.Right()) << "the news stands beside the buttons";
    EXPECT_LE(exit.Bottom(), 720);
    EXPECT_LE(news.Right(), 1280);
    EXPECT_GT(Variety(button), 8);
    EXPECT_GT(Variety(news), 8);

    MenuController::Instance->ShowExtras();
    Seconds(0.6);
    ExtrasView& extras = *MenuController::Instance->extrasView;
    ASSERT_TRUE(Press(extras.tabButtons[ExtrasView::CREDITS_TAB]));
    Seconds(0.3);
    Shoot("credits-wide");
    EXPECT_NEAR(ScreenRect(&view.newGameBtn->gameObject()).h, button.h, 0.5f) << "the wide menu stays behind the window";
    EXPECT_NEAR(ScreenRect(world->Find("News")).x, news.x, 0.5f);
    const engine::Color edge = frame.At(8, 360);
    auto sum = [](engine::Color c) { return int{c.r} + int{c.g} + int{c.b}; };
    EXPECT_LT(sum(edge), sum(edgeBefore) / 2) << "the window's shade reaches the window's edge";
    const engine::RectF panel = ScaledScreenRect(extras.gameObject().FindChild("Panel"));
    // At the wide menu's larger scale the credits scroll; the rights are at their end.
    world->Find("Credits")->GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(0);
    Frames(2);
    const engine::RectF rights = ScreenRect(&extras.creditsRights->gameObject());
    EXPECT_LE(rights.Bottom(), ScreenRect(world->Find("Credits")).Bottom() + 0.5f) << "the rights are in view";
    EXPECT_GE(panel.y, 0) << "the extras window fits the window's height";
    EXPECT_LE(panel.Bottom(), 720);
    const engine::RectF close = ScaledScreenRect(&extras.btnClose->gameObject());
    const engine::Vector2 at{close.x + close.w / 2, close.y + close.h / 2};
    world->input().MoveMouse(at);
    world->input().PressMouse(engine::MouseButton::Left, at);
    Frames(1);
    world->input().ReleaseMouse(engine::MouseButton::Left, at);
    Frames(2);
    EXPECT_NEAR(ScreenRect(&view.newGameBtn->gameObject()).h, button.h, 0.5f) << "no jump while the window fades out";
    Seconds(0.6);
    EXPECT_FALSE(extras.isVisible) << "a click on the close button closes the window";
    EXPECT_NEAR(ScreenRect(&view.newGameBtn->gameObject()).h, button.h, 0.5f) << "the wide menu is back";
}

TEST_P(WideScreenshotTest, TheMenusGalleryShowsTheUnlockedPictures) { ShootGallery("gallery-wide", {1280, 720}); }

// The exit question opens over the wide menu, which keeps its arrangement behind it, and
// the menu is the same once the question is answered.
TEST_P(WideScreenshotTest, TheMenusQuestionOpensOverTheWideMenuWithoutRearrangingIt) {
    Load(SceneNames::MENU);
    Seconds(1.2);
    MenuView& view = *MenuController::Instance->menuView;
    const engine::RectF before = ScreenRect(&view.newGameBtn->gameObject());
    const engine::RectF newsBefore = ScreenRect(world->Find("News"));
    ASSERT_TRUE(Press(view.exitBtn));
    Seconds(0.6);
    Shoot("menu-question-wide");
    EXPECT_TRUE(world->Find("Canvas")->GetComponent<frontend::MenuArrangement>()->wide());
    const engine::RectF during = ScreenRect(&view.newGameBtn->gameObject());
    EXPECT_NEAR(during.x, before.x, 0.5f);
    EXPECT_NEAR(during.h, before.h, 0.5f);
    EXPECT_NEAR(ScreenRect(world->Find("News")).x, newsBefore.x, 0.5f);
    const ModalView& dialog = *ModalController::Instance->Modal;
    const engine::RectF panel = ScaledScreenRect(dialog.gameObject().FindChild("Panel"));
    EXPECT_GT(Variety(panel), 8) << "the question and its buttons are drawn";
    EXPECT_GE(panel.y, 0);
    EXPECT_LE(panel.Bottom(), 720);
    ModalController::Instance->AnswerNegative();
    Seconds(0.6);
    EXPECT_FALSE(dialog.isVisible);
    EXPECT_NEAR(ScreenRect(&view.newGameBtn->gameObject()).x, before.x, 0.5f);
}

TEST_P(WideScreenshotTest, TheMenusOptionsWindowFitsTheWindow) {
    Load(SceneNames::MENU);
    Seconds(1.2);
    ASSERT_TRUE(Press(MenuController::Instance->menuView->optionsBtn));
    Seconds(0.6);
    Shoot("menu-options-wide");
    const engine::RectF panel = ScaledScreenRect(MenuController::Instance->optionsView->gameObject().FindChild("Panel"));
    EXPECT_GT(Variety(panel), 8) << "the options are drawn";
    EXPECT_GE(panel.y, 0);
    EXPECT_LE(panel.Bottom(), 720);
    EXPECT_GE(panel.x, 0);
    EXPECT_LE(panel.Right(), 1280);
}

// WCAG's relative luminance of an sRGB colour.
double Luminance(engine::Color c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// Every text on the screen big enough to read and every button's caption clear of its
// button, on the frame as drawn: the body text at least 14 pixels high and each enabled
// button's label at a contrast of at least 4.5:1 (its glyphs' cores against the button
// behind them, the median of the label's box).
class ReadabilityTest : public WideScreenshotTest {
protected:
    void CheckScreen(const std::string& screen) {
        Shoot(screen + "-wide");
        for (engine::Label* label : world->FindComponents<engine::Label>()) {
            if (label->text.empty() || !label->gameObject().activeInHierarchy()) continue;
            const float px = label->fontSize * label->rectTransform().canvas()->scaleFactor();
            EXPECT_GE(px, 14.0f) << screen << ": \"" << label->text << "\" (" << label->gameObject().name() << ") is "
                                 << px << " px";
        }
        // Under an open window only its own buttons can be pressed.
        const engine::GameObject* window = nullptr;
        for (DialogueView* view : world->FindComponents<DialogueView>())
            if (view->isVisible) window = &view->gameObject();
        for (engine::Button* button : world->FindComponents<engine::Button>()) {
            auto* label = button->gameObject().GetComponentInChildren<engine::Label>();
            if (!label || label->text.empty() || !button->IsInteractable()) continue;
            if (window && !button->gameObject().IsChildOf(*window)) continue;
            const engine::RectF box = ScreenRect(&label->gameObject()).Intersect(ScreenRect(&button->gameObject()));
            std::vector<double> lum;
            for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(frame.height, static_cast<int>(box.Bottom())); ++y)
                for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(frame.width, static_cast<int>(box.Right())); ++x)
                    lum.push_back(Luminance(frame.At(x, y)));
            if (lum.size() < 50) continue;  // off screen
            std::sort(lum.begin(), lum.end());
            const double back = lum[lum.size() / 2];
            // The glyphs are the few pixels farthest from the button's colour; the fifth
            // farthest ignores a stray pixel.
            const double light = lum[lum.size() - 5];
            const double dark = lum[4];
            const double glyph = std::fabs(light - back) > std::fabs(dark - back) ? light : dark;
            const double ratio = (std::max(glyph, back) + 0.05) / (std::min(glyph, back) + 0.05);
            EXPECT_GE(ratio, 4.5) << screen << ": the caption \"" << label->text << "\" of " << button->gameObject().name()
                                  << " stands out " << ratio << ":1";
        }
    }
};

TEST_P(ReadabilityTest, TextIsLargeEnoughAndButtonCaptionsStandOut) {
    prefs->SetLanguage("");
    Load(SceneNames::LANGUAGE);
    Seconds(1.0);
    CheckScreen("language");
    prefs->SetLanguage(GetParam());
    Load(SceneNames::LOADER);
    world->FindComponent<FillAnimation>()->seconds = 3;
    Seconds(1.2);
    CheckScreen("loader");
    {
        // The small version text stands on its own dark plate, so no star of the background
        // shows through it: every pixel of its box is the plate, the text, or a blend of
        // the two (anti-aliased glyph edges).
        const double plate[3] = {8, 12, 28}, text[3] = {150, 170, 200};
        const engine::RectF box = ScreenRect(world->Find("Version"));
        int stray = 0;
        for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(frame.height, static_cast<int>(box.Bottom())); ++y)
            for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(frame.width, static_cast<int>(box.Right())); ++x) {
                const engine::Color c = frame.At(x, y);
                const double p[3] = {double(c.r), double(c.g), double(c.b)};
                double along = 0, length = 0;
                for (int i = 0; i < 3; ++i) {
                    along += (p[i] - plate[i]) * (text[i] - plate[i]);
                    length += (text[i] - plate[i]) * (text[i] - plate[i]);
                }
                const double t = std::clamp(along / length, 0.0, 1.0);
                double off = 0;
                for (int i = 0; i < 3; ++i) off = std::max(off, std::fabs(p[i] - (plate[i] + t * (text[i] - plate[i]))));
                if (off > 16) ++stray;
            }
        EXPECT_EQ(stray, 0) << "pixels of the background show in the version's box";
    }
    Load(SceneNames::MENU);
    Seconds(1.2);
    CheckScreen("menu");
    MenuController::Instance->ShowExtras();
    Seconds(0.6);
    CheckScreen("extras");
    ASSERT_TRUE(Press(MenuController::Instance->extrasView->tabButtons[ExtrasView::CREDITS_TAB]));
    Seconds(0.3);
    CheckScreen("credits");
    MenuController::Instance->extrasView->Hide();
    Seconds(0.6);
    ASSERT_TRUE(Press(MenuController::Instance->menuView->exitBtn));
    Seconds(0.6);
    CheckScreen("question");
    Load(SceneNames::INTRO);
    Seconds(2.0);
    world->input().PressKey(engine::Key::Space);
    Frames(1);
    world->input().ReleaseKey(engine::Key::Space);
    Seconds(2.0);
    CheckScreen("intro");
    // The character-creation button at the intro's end reads as a button to press, not as
    // a disabled one: it is checked with the others once it has faded in.
    ASSERT_TRUE(WalkIntroToCharacterCreation());
    CheckScreen("create");
}

// After a continue choice the intro's page scrolls up and rests with its lower edge
// between two lines, and the line cut by the upper edge fades into the night: no glyph is
// sliced at either edge of the drawn page. (English only: the intro appends after its
// fixed English "Continue.", which the translations word their own way.)
class IntroEdgesTest : public ReadabilityTest {};

TEST_P(IntroEdgesTest, TheIntroPageStopsOnAWholeLineAndFadesItsEdges) {
    Load(SceneNames::INTRO);
    Seconds(1.0);
    IntroView& page = *IntroController::Instance->introView;
    bool scrolled = false;
    for (int pick = 0; pick < 4 && !scrolled; ++pick) {
        world->input().PressKey(engine::Key::Space);
        Frames(1);
        world->input().ReleaseKey(engine::Key::Space);
        Seconds(0.2 + 0.8 * static_cast<double>(page.renderedChoices.size()));
        ASSERT_FALSE(page.renderedChoices.empty());
        auto* choice = page.renderedChoices.front()->GetComponent<IntroChoiceView>();
        ASSERT_TRUE(Press(choice->button));
        Seconds(1.2);  // the page's ScrollUp takes 1 s
        scrolled = page.introScrollView->ContentY() > 0;
    }
    ASSERT_TRUE(scrolled) << "a continued intro page scrolls";
    engine::ForceUpdateCanvases(*world);
    const engine::UiRect view = page.introScrollView->scrollRect->GetComponent<engine::RectTransform>()->canvasRect();
    for (engine::GameObject* line : page.textContainer->Children()) {
        const engine::UiRect r = line->GetComponent<engine::RectTransform>()->canvasRect();
        EXPECT_FALSE(r.y < view.y - 0.5f && r.YMax() > view.y + 0.5f)
            << "the lower edge cuts \"" << line->GetComponent<IntroTextView>()->Text()->text << "\"";
    }
    // A position whose lower edge would cut a line through its middle ends above that line.
    IntroScrollView& scroll = *page.introScrollView;
    const float contentTop = scroll.scrollRect->content->canvasRect().YMax();
    const float viewHeight = scroll.scrollRect->viewportHeight();
    engine::GameObject* middle = page.textContainer->Children()[page.textContainer->childCount() / 2];
    const engine::UiRect cut = middle->GetComponent<engine::RectTransform>()->canvasRect();
    const float cutTop = contentTop - cut.YMax();
    const float ended = scroll.EndOnWholeLine(cutTop + cut.height / 2 - viewHeight);
    EXPECT_LE(ended + viewHeight, cutTop + 0.5f) << "the lower edge stops above the line it would cut";

    // The same paragraph with the upper edge through its first line's letters: the edge
    // rows show the fade's colour, not the letters' bright strokes.
    scroll.tween.Stop();
    scroll.scrollRect->content->anchoredPosition.y = cutTop + 18;
    engine::ForceUpdateCanvases(*world);
    Shoot("intro-scrolled");
    const auto* fade = world->FindComponent<engine::EdgeFade>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->fadedTop()) << "earlier lines lie above the area";
    const engine::RectF area = ScreenRect(&scroll.scrollRect->gameObject());
    double brightest = 0;
    for (int y = static_cast<int>(area.y) + 1; y < static_cast<int>(area.y) + 4; ++y)
        for (int x = static_cast<int>(area.x) + 4; x < static_cast<int>(area.Right()) - 4; ++x)
            brightest = std::max(brightest, Luminance(frame.At(x, y)));
    EXPECT_LT(brightest, 0.05) << "a bright glyph sliced at the top edge";
}

INSTANTIATE_TEST_SUITE_P(Languages, IntroEdgesTest, ::testing::Values("en"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, ReadabilityTest, ::testing::Values("en", "bg", "ru"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, WideScreenshotTest, ::testing::Values("en", "ru"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotTest, ::testing::Values("en", "bg"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace Kelvane::testing
