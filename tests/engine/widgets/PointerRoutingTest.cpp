/*
 * Sends simulated pointer and key input into a small UI and checks which widgets react. A test
 * builds widgets under the canvas root, steps the world so that they are placed, then clicks,
 * presses or moves at given points and reads the widgets' state or counters raised by their
 * events. Widgets without a position of their own are centred at (500, 500), and y grows upwards.
 * Changes to fields, components or the object tree are followed by further steps or clicks, which
 * must pick them up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestKit.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/UiImage.h"

namespace engine::test {
namespace {

struct GroupRow {
    const char* name;
    float alpha;
    bool interactable;
    bool blocksRaycasts;
    bool childIgnoresParent;  // an inner group that blocks raycasts and ignores this one
    const char* clicked;      // which button hears the click: "front", "back" or ""
};

class PointerThroughGroups : public WidgetWorld, public ::testing::WithParamInterface<GroupRow> {};

// Two 400 x 400 buttons at the canvas centre; "front" is drawn later, inside a group.
TEST_P(PointerThroughGroups, ClickGoesToTopMostReceiver) {
    const auto& row = GetParam();
    // Back is created before the holder, so whatever the holder contains is drawn over it and is
    // offered the pointer first.
    Button& back = ui::CreateButton(root(), "Back", "Back", {400, 400});
    RectTransform& holder = ui::CreateRect(root(), "Holder", {400, 400});
    auto& group = holder.gameObject().AddComponent<CanvasGroup>();
    group.alpha = row.alpha;
    group.interactable = row.interactable;
    group.blocksRaycasts = row.blocksRaycasts;
    GameObject* parentOfFront = &holder.gameObject();
    if (row.childIgnoresParent) {
        RectTransform& inner = ui::CreateRect(holder.gameObject(), "Inner", {400, 400});
        auto& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
        // The inner group keeps its other defaults, so it blocks raycasts itself even where the
        // outer group does not.
        innerGroup.ignoreParentGroups = true;
        parentOfFront = &inner.gameObject();
    }
    Button& front = ui::CreateButton(*parentOfFront, "Front", "Front", {400, 400});
    // Names are appended rather than assigned, so a click that reached both buttons would read as
    // two names and fail the comparison.
    std::string clicked;
    auto a = back.onClick.Subscribe([&] { clicked += "back"; });
    auto b = front.onClick.Subscribe([&] { clicked += "front"; });
    // Gives the new widgets a frame to be placed before the pointer looks for them.
    Step();
    Click({500, 500});
    EXPECT_EQ(clicked, row.clicked);
}

// Alpha alone does not stop a group from catching the pointer; blocksRaycasts does. A group that
// is not interactable still catches the click but does not act on it, so neither button hears it
// and the expected text is empty.
const GroupRow kGroupRows[] = {
    {"PlainGroup", 1, true, true, false, "front"},
    {"TransparentStillCatches", 0, true, true, false, "front"},
    {"NotBlockingPassesThrough", 1, true, false, false, "back"},
    {"NotInteractableSwallows", 1, false, true, false, ""},
    {"InnerGroupIgnoresParent", 1, true, false, true, "front"},
};

INSTANTIATE_TEST_SUITE_P(Groups, PointerThroughGroups, ::testing::ValuesIn(kGroupRows),
                         [](const auto& info) { return std::string(info.param.name); });

using PointerRouting = WidgetWorld;

TEST_F(PointerRouting, ClickNeedsPressAndReleaseOnTheSameButton) {
    // The buttons span x 100..300 and 700..900, so the points at 200 and 800 are their centres.
    Button& left = ui::CreateButton(root(), "Left", "L", {200, 200});
    left.rectTransform().anchoredPosition = {-300, 0};
    Button& right = ui::CreateButton(root(), "Right", "R", {200, 200});
    right.rectTransform().anchoredPosition = {300, 0};
    int clicks = 0;
    auto a = left.onClick.Subscribe([&] { ++clicks; });
    auto b = right.onClick.Subscribe([&] { ++clicks; });
    Step();
    // Pressed on one button and released on the other, so neither gets a click. The full click
    // that follows counts once, which shows that the broken-off press leaves nothing behind.
    Press({200, 500});
    Release({800, 500});
    EXPECT_EQ(clicks, 0);
    Click({800, 500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, EnterExitAndStateTints) {
    Button& button = ui::CreateButton(root(), "B", "B", {200, 200});
    Step();
    MoveTo({500, 500});
    EXPECT_TRUE(button.hovered());
    EXPECT_EQ(button.State(), SelectionState::Highlighted);
    Press({500, 500});
    EXPECT_EQ(button.State(), SelectionState::Pressed);
    // The tint is compared for exact equality with the target colour, so ten frames are run first
    // to let it settle.
    Step(10);
    EXPECT_EQ(button.targetGraphic->stateTint, button.colors.pressedColor);
    Release({500, 500});
    // The button spans 400..600 in both directions, so (50, 50) is well outside it.
    MoveTo({50, 50});
    EXPECT_FALSE(button.hovered());
    button.interactable = false;
    Step(10);
    EXPECT_EQ(button.targetGraphic->stateTint, button.colors.disabledColor);
}

// While disabled (its own flag or a canvas group above it) a button's image shows the
// disabled picture; its own sprite is kept and comes back once it is enabled again.
TEST_F(PointerRouting, ADisabledButtonShowsItsDisabledPicture) {
    Button& button = ui::CreateButton(root(), "B", "B", {200, 200});
    // The target graphic may be of another type, in which case the cast gives null; the assertion
    // then stops the test before the pointer is used.
    auto* image = dynamic_cast<UiImage*>(button.targetGraphic.get());
    ASSERT_NE(image, nullptr);
    image->sprite = "art/button.png";
    button.disabledSprite = "art/button_locked.png";
    Step();
    EXPECT_TRUE(image->overrideSprite.empty());
    // The disabled picture goes into overrideSprite, a separate field, so the button's own sprite
    // need not be saved and restored.
    button.interactable = false;
    Step();
    EXPECT_EQ(image->overrideSprite, "art/button_locked.png");
    EXPECT_EQ(image->sprite, "art/button.png");
    button.interactable = true;
    Step();
    EXPECT_TRUE(image->overrideSprite.empty());
    // The button's own flag is true again at this point, so only the group above can be what
    // disables it.
    auto& group = button.gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    Step();
    EXPECT_EQ(image->overrideSprite, "art/button_locked.png");
    // Cleared while the button is still disabled: the override has to go although the button's
    // state has not changed.
    button.disabledSprite.clear();  // no disabled picture: the sprite shows, tinted
    Step();
    EXPECT_TRUE(image->overrideSprite.empty());
}

TEST_F(PointerRouting, LabelOnButtonDoesNotStealTheClick) {
    Button& button = ui::CreateButton(root(), "B", "Caption", {300, 100});
    int clicks = 0;
    auto sub = button.onClick.Subscribe([&] { ++clicks; });
    Step();
    Click({500, 500});  // over the label child
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, DragMovesSliderAndCancelsClick) {
    Slider& slider = ui::CreateSlider(root(), "S", {400, 40});
    std::vector<float> values;
    auto sub = slider.onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    Step();
    // The slider spans x 300..700.
    Press({400, 500});
    // The press alone sets the value, before any move: (400 - 300) / 400 = 0.25.
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4);
    for (float x : {450.f, 550.f, 650.f}) MoveTo({x, 500});
    Release({650, 500});
    // The last move decides: (650 - 300) / 400 = 0.875.
    EXPECT_NEAR(slider.value(), 0.875f, 1e-4);
    // A lower bound only: the press and at least one move must report a change, but not a fixed
    // number of them.
    EXPECT_GE(values.size(), 2u);
    // The arrow key below acts on the selected object, so the press has to have selected the
    // slider.
    EXPECT_EQ(events->selected(), &slider.gameObject());
    // Arrow keys step a tenth of the range while selected.
    world->input().PressKey(Key::Left);
    Step();
    world->input().ReleaseKey(Key::Left);
    EXPECT_NEAR(slider.value(), 0.775f, 1e-4);
    // The fill gets one more frame to take over the new value before its anchor is checked.
    Step();
    EXPECT_NEAR(slider.fillRect->anchorMax.x, 0.775f, 1e-4) << "fill follows the value";
}

TEST_F(PointerRouting, ToggleGroupKeepsOneOn) {
    RectTransform& list = ui::CreateRect(root(), "List", {400, 300});
    auto& group = list.gameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        std::string name = "T";
        name += std::to_string(i);
        Toggle& t = ui::CreateToggle(list.gameObject(), name, "Option", {400, 100});
        // The offsets are 100, 0 and -100, so the centres lie at y 600, 500 and 400 and the
        // 100-high toggles touch without overlapping.
        t.rectTransform().anchoredPosition = {0, 100.f - 100.f * i};
        t.SetGroup(&group);
        toggles.push_back(&t);
    }
    // One toggle is on before the first click, so that the click has something to switch off.
    toggles[0]->SetIsOn(true);
    Step();
    Click({500, 500});  // the middle toggle (y 450..550)
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    Click({500, 500});
    EXPECT_TRUE(toggles[1]->isOn()) << "the group does not allow switching off";
    EXPECT_EQ(group.ActiveToggle(), toggles[1]);
    // The graphic shows the state: it is enabled on the toggle that is on and disabled on the
    // others that went off.
    EXPECT_TRUE(toggles[1]->graphic->enabled());
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    // The same click as before now switches the toggle off, leaving the group with none on.
    group.allowSwitchOff = true;
    Click({500, 500});
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(PointerRouting, MaskClipsHitsOutsideIt) {
    // The area covers y 400..600 around the centre, while the button inside is 600 high and
    // reaches beyond it.
    ScrollRect& area = ui::CreateScrollArea(root(), "Area", {400, 200});
    Button& inside = ui::CreateButton(area.content->gameObject(), "Deep", "Deep", {300, 600});
    int clicks = 0;
    auto sub = inside.onClick.Subscribe([&] { ++clicks; });
    Step(2);
    Click({500, 200});  // below the area: the button's lower part is clipped away
    EXPECT_EQ(clicks, 0);
    // This point lies within both the area and the button, so it shows that the button does work
    // where it is visible.
    Click({500, 550});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(PointerRouting, TwoCanvasesDeliverEachClickOnce) {
    // The second canvas gets the same 1000 x 1000 size, so one pointer position means the same
    // place on both.
    Canvas& overlay = ui::CreateCanvas(world->scenes().activeScene(), "Overlay", {1000, 1000}, 0);
    overlay.fallbackScreenSize = {1000, 1000};
    Button& below = ui::CreateButton(root(), "Below", "B", {200, 200});
    below.rectTransform().anchoredPosition = {-300, 0};
    Button& onTop = ui::CreateButton(overlay.gameObject(), "OnTop", "T", {200, 200});
    int belowClicks = 0, topClicks = 0;
    auto a = below.onClick.Subscribe([&] { ++belowClicks; });
    auto b = onTop.onClick.Subscribe([&] { ++topClicks; });
    Step();
    Click({500, 500});
    Click({200, 500});  // the overlay has nothing there: the lower canvas gets it
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(belowClicks, 1);
    // The overlay has an event system of its own. It must not be the current one, or both systems
    // could handle the same click and deliver it twice.
    EXPECT_FALSE(overlay.gameObject().GetComponent<EventSystem>()->IsCurrent());
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(PointerRouting, DestroyingGroupsAndGraphicsBeforeTheirUsersIsSafe) {
    RectTransform& list = ui::CreateRect(root(), "List", {400, 300});
    auto& group = list.gameObject().AddComponent<ToggleGroup>();
    Toggle& toggle = ui::CreateToggle(list.gameObject(), "T", "Option", {400, 100});
    toggle.SetGroup(&group);
    toggle.SetIsOn(true);
    Button& button = ui::CreateButton(root(), "B", "B", {100, 100});
    Step();
    // The toggle still refers to the group at this point. Once it is destroyed, the toggle has to
    // report no group rather than keep a pointer to it.
    world->Destroy(group);
    world->Destroy(*button.targetGraphic);  // the button's image goes first
    // These frames run the toggle and the button without the objects they referred to.
    Step(2);
    EXPECT_EQ(toggle.group(), nullptr);
    EXPECT_FALSE(button.targetGraphic);
    toggle.SetIsOn(false);  // no group any more: switching off is allowed
    EXPECT_FALSE(toggle.isOn());
    // The toggle is a child of this list and goes with it, so the references to both must not be
    // used after this.
    world->Destroy(list.gameObject());
    Step(2);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The UI keeps each object's component list summary; it must follow later changes.
TEST_F(PointerRouting, ComponentsAddedOrRemovedLaterAreSeen) {
    Button& button = ui::CreateButton(root(), "B", "B", {200, 200});
    int clicks = 0;
    auto sub = button.onClick.Subscribe([&] { ++clicks; });
    Step();
    Click({500, 500});
    // Shows that the button works without a group, so that a missing click later can only come
    // from the group.
    ASSERT_EQ(clicks, 1);
    auto& group = button.gameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    Click({500, 500});
    EXPECT_EQ(clicks, 1) << "a group added later stops the pointer";
    // The step below lets the removal take effect before the next click.
    world->Destroy(group);
    Step();
    Click({500, 500});
    EXPECT_EQ(clicks, 2) << "and its removal lets it through again";
    RectTransform& panel = ui::CreateRect(root(), "Panel", {300, 0});
    // Runs a frame while the panel has neither component, so that what is added next really is a
    // later change.
    Step();
    // The element states the preferred height and the fitter applies it, so the panel grows from 0
    // to 10 only with both.
    panel.gameObject().AddComponent<LayoutElement>().preferredHeight = 10;
    panel.gameObject().AddComponent<ContentSizeFitter>();
    Step();
    EXPECT_FLOAT_EQ(panel.size().y, 10) << "a fitter added later sizes the rect";
}

}  // namespace
}  // namespace engine::test
