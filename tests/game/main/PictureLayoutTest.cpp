// The story picture and the page share the window: at every choice the autoplay takes in
// the English story from character creation on (the first ten), in a phone-shaped and a
// desktop window, every choice and story button lies inside the visible part of the text
// area and off the picture, both at the moment the choice can be taken and once a picture
// being changed has come in.

#include "MainSceneFixture.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "game/main/StoryAutoplay.h"
#include "game/story/ScrollView.h"
#include "game/story/StoryPageLayout.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

struct ShapeRow {
    const char* name;
    engine::Vector2 screen;
};

class PictureLayoutTest : public MainSceneTest, public ::testing::WithParamInterface<ShapeRow> {
protected:
    bool Ready() const {
        const StoryView& p = page();
        if (!p.isVisible || p.isTextAnimated || p.renderedChoices.empty()) return false;
        const ChoiceView* last = p.renderedChoices.back().get();
        return last && last->alpha() >= 1.0f;
    }
    // Every choice inside the text area's visible part and off the picture; returns
    // whether the picture was on screen.
    bool CheckChoices(const char* when) {
        engine::ForceUpdateCanvases(*world);
        const StoryView& p = page();
        const auto* layout = p.gameObject().GetComponent<StoryPageLayout>();
        const engine::UiRect area = p.scrollView->contentRect->canvasRect();
        const bool pictureOn = layout->pictureGroup->alpha > 0;
        const engine::UiRect picture = layout->picture->canvasRect();
        for (const auto& ref : p.renderedChoices) {
            const ChoiceView* view = ref.get();
            if (!view) continue;
            const engine::UiRect r = view->gameObject().GetComponent<engine::RectTransform>()->canvasRect();
            const std::string what = std::string(when) + ", choice \"" + view->choiceText->text + "\" at y " +
                                     std::to_string(r.y) + ".." + std::to_string(r.YMax()) + ", area y " +
                                     std::to_string(area.y) + ".." + std::to_string(area.YMax());
            EXPECT_GE(r.y, area.y - 0.5f) << what;
            EXPECT_LE(r.YMax(), area.YMax() + 0.5f) << what;
            EXPECT_GE(r.x, area.x - 0.5f) << what;
            EXPECT_LE(r.XMax(), area.XMax() + 0.5f) << what;
            if (pictureOn) {
                const engine::UiRect overlap = r.Intersect(picture);
                EXPECT_TRUE(overlap.width <= 0 || overlap.height <= 0) << what << " overlaps the picture";
            }
        }
        return pictureOn;
    }
};

TEST_P(PictureLayoutTest, ChoicesStayInViewAndOffThePictureAtEveryStep) {
    if (!std::filesystem::exists(EnglishStory())) GTEST_SKIP() << EnglishStory() << " is not built";
    std::unique_ptr<StoryAutoplay> autoplay;
    beforeLoad = [&] { autoplay = std::make_unique<StoryAutoplay>(*world, 10, nullptr); };
    bool paused = false;
    beforeStep = [&] {
        if (!paused) autoplay->BeforeStep();
    };
    Open(EnglishStory(), "character_creation");
    world->FindComponent<engine::Canvas>()->fallbackScreenSize = GetParam().screen;
    int steps = 0;
    int withPicture = 0;
    while (!autoplay->finished() && steps < 12) {
        paused = true;
        StepUntil([&] { return autoplay->finished() || Ready(); }, 60 * 20);
        if (autoplay->finished()) break;
        ++steps;
        CheckChoices("when it can be taken");
        StepSeconds(1.5);  // a changed picture comes in after 1.1 s
        withPicture += CheckChoices("with the page settled") ? 1 : 0;
        paused = false;
        const int before = autoplay->choicesTaken();
        StepUntil([&] { return autoplay->finished() || autoplay->choicesTaken() > before; }, 60 * 20);
    }
    EXPECT_GE(steps, 10) << "the autoplay stopped early: " << autoplay->stopReason();
    EXPECT_GE(withPicture, 3) << "the pages of character creation, the dock and the drill show pictures";
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureLayoutTest,
                         ::testing::Values(ShapeRow{"phone_720x1280", {720, 1280}},
                                           ShapeRow{"desktop_1280x720", {1280, 720}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane
