/*
 * Runs the story page's widgets: the marker beside the text being spoken, the lines and choices
 * that fade in and out, and the buttons that show or hide the picture. A fade only sets up a
 * tween; Update steps it, and the subscription made in Awake copies its value into the canvas
 * group, so Awake must come before any fade. A line announces when it is fully shown, whereas a
 * choice announces nothing. The picture buttons share isVisible with the story page, which also
 * sets it, and follow it in Update.
 */
#include "game/story/StoryWidgets.h"

#include "engine/core/Curve.h"
#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/UiFactory.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ClickSound.h"
#include "game/story/StoryPageHost.h"
#include "game/storage/SettingsManager.h"
#include "game/story/StoryView.h"

namespace Kelvane {

// --- Speaking marker -------------------------------------------------------------------------

namespace {
constexpr const char* MARKER_NAME = "SpeakingMarker";
constexpr engine::UiColor MARKER_BAR = engine::UiColor::Rgb(255, 196, 87);
constexpr engine::UiColor MARKER_PLATE = engine::UiColor::Rgb(140, 175, 235, 30);
constexpr float MARKER_GAP = 14;  // between the bar and the text
constexpr float MARKER_WIDTH = 6;
}  // namespace

void SetSpeakingMarker(engine::GameObject& view, bool speaking) {
    // The marker is looked up by name among the children, so no pointer has to be kept and a
    // second call reuses the first marker. Hiding it on a view that never had one creates nothing.
    engine::GameObject* marker = view.FindChild(MARKER_NAME);
    if (!marker) {
        if (!speaking) return;
        // Outside the layout: the line keeps its place and size.
        engine::UiImage& plate = engine::ui::CreateImage(view, MARKER_NAME, MARKER_PLATE);
        plate.rectTransform().Stretch({-MARKER_GAP, -6, -4, -4});
        // The plate is a child of the view and could catch the pointer meant for a choice button,
        // so neither it nor the bar takes part in hit tests.
        plate.raycastTarget = false;
        plate.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
        engine::UiImage& bar = engine::ui::CreateImage(plate.gameObject(), "Bar", MARKER_BAR);
        // The anchors pin the bar to the plate's left edge and span its full height; with a height
        // delta of 0 it grows with the plate, while its width stays fixed.
        bar.rectTransform().anchorMin = {0, 0};
        bar.rectTransform().anchorMax = {0, 1};
        bar.rectTransform().pivot = {0, 0.5f};
        bar.rectTransform().anchoredPosition = {0, 0};
        bar.rectTransform().sizeDelta = {MARKER_WIDTH, 0};
        bar.raycastTarget = false;
        marker = &plate.gameObject();
    }
    marker->SetActive(speaking);
}

bool HasSpeakingMarker(const engine::GameObject& view) {
    const engine::GameObject* marker = view.FindChild(MARKER_NAME);
    // A marker that exists but is hidden counts as none.
    return marker && marker->activeSelf();
}

// --- StoryTextView -------------------------------------------------------------------------

engine::Label* StoryTextView::Text() const { return gameObject().GetComponentInChildren<engine::Label>(true); }

engine::CanvasGroup* StoryTextView::canvasGroup() const { return gameObject().GetComponent<engine::CanvasGroup>(); }

void StoryTextView::Awake() {
    alphaSubscription_ = alphaTween.OnChange.Subscribe([this](float v) { ChangeAlphaTween(v); });
}

void StoryTextView::Update() {
    // Sitting out the starting frame makes the result independent of the order in which views
    // update; otherwise a line started by the one before it might take its first step in the same
    // frame.
    if (!alphaTween.tweening || fadeStartFrame_ == world().time().frameCount()) return;
    alphaTween.Loop(static_cast<float>(world().time().deltaTime()));
}

void StoryTextView::ChangeAlphaTween(float currentValue) {
    if (engine::CanvasGroup* group = canvasGroup()) group->alpha = currentValue;
    // The exact comparison relies on the tween ending on its target: at 0.999 nothing is raised
    // yet.
    if (currentValue == 1.0f) printCompleted.Invoke();
}

void StoryTextView::FadeIn(float fadeTime) {
    const engine::CanvasGroup* group = canvasGroup();
    fadeStartFrame_ = world().time().frameCount();
    // Starting from the present alpha avoids a jump: a fade-out interrupted at 0.4 turns round at
    // 0.4. Without a canvas group the tween still runs from 0 to 1, so printCompleted is raised
    // all the same.
    alphaTween.Tween(group ? group->alpha : 0.0f, 1.0f, fadeTime, engine::Curve::EaseInOut());
}

void StoryTextView::FadeOut(float fadeTime) {
    const engine::CanvasGroup* group = canvasGroup();
    fadeStartFrame_ = world().time().frameCount();
    alphaTween.Tween(group ? group->alpha : 1.0f, 0.0f, fadeTime, engine::Curve::EaseInOut());
}

void StoryTextView::Skip() {
    if (engine::CanvasGroup* group = canvasGroup()) group->alpha = 1;
    // A fade still running can reach 1 later and raise this a second time, so listeners must bear
    // repeats, as StoryView::StartChoiceReveal does with its flag.
    printCompleted.Invoke();
}

// --- StoryTextMetaView -----------------------------------------------------------------------

void StoryTextMetaView::SetIcon(const std::string& iconName) {
    if (!icon) return;
    for (const IconPicture& picture : icons_db)
        if (">>" + picture.name + ">>" == iconName) icon->sprite = picture.sprite;
}

// --- ChoiceView ------------------------------------------------------------------------------

void ChoiceView::Awake() {
    button = gameObject().GetComponent<engine::Button>();
    rectTransform = gameObject().GetComponent<engine::RectTransform>();
    canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    // A label assigned beforehand is kept; the search only fills a gap.
    if (!choiceText) choiceText = gameObject().GetComponentInChildren<engine::Label>(true);
    alphaSubscription_ = alphaTween.OnChange.Subscribe([this](float v) { ChangeAlphaTween(v); });
    if (button) button->interactable = false;
    if (canvasGroup) canvasGroup->alpha = 0;
}

void ChoiceView::Update() {
    if (alphaTween.tweening) alphaTween.Loop(static_cast<float>(world().time().deltaTime()));
    // The colour is written in every frame, so a tint set elsewhere on this image does not last. A
    // target graphic of another type is left alone.
    if (auto* image = button ? dynamic_cast<engine::UiImage*>(button->targetGraphic.get()) : nullptr)
        image->color = selected ? Look().selected : engine::UiColor::White();
}

void ChoiceView::ChangeAlphaTween(float currentValue) {
    if (canvasGroup) canvasGroup->alpha = currentValue;
}

// Without a canvas group the view counts as fully shown, so FadeIn runs from 1 to 1.
float ChoiceView::alpha() const { return canvasGroup ? canvasGroup->alpha : 1.0f; }

void ChoiceView::FadeIn(float fadeTime) { alphaTween.Tween(alpha(), 1.0f, fadeTime, engine::Curve::EaseInOut()); }

void ChoiceView::FadeOut(float fadeTime) { alphaTween.Tween(alpha(), 0.0f, fadeTime, engine::Curve::EaseInOut()); }

// --- StoryImageHolderView --------------------------------------------------------------------

namespace {
void SetCaption(engine::Button* button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>(true)) {
        label->text = text;
        label->upperCase = true;
    }
}
void SetShown(engine::Button* button, bool shown) {
    // Update calls this every frame, so SetActive is called only on a real change.
    if (button && button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
}
}  // namespace

void StoryImageHolderView::Start() {
    // The captions are set once and only if a story is loaded by then; otherwise the buttons keep
    // the text they came with.
    if (GamebookManager* gamebook = GamebookManager::Instance.get(); gamebook && gamebook->HasStory()) {
        SetCaption(showImg, gamebook->UiText("ui_show_image"));
        SetCaption(hideImg, gamebook->UiText("ui_hide_image"));
    }
    if (showImg) showSub_ = showImg->onClick.Subscribe([this] { OnShowImgBtnClick(); });
    if (hideImg) hideSub_ = hideImg->onClick.Subscribe([this] { OnHideImgBtnClick(); });
}

void StoryImageHolderView::Update() {
    const GamebookManager* gamebook = GamebookManager::Instance.get();
    const bool anyPicture = gamebook && gamebook->HasStory() && !gamebook->Images().items.empty();
    // With no pictures both buttons are hidden; otherwise exactly one is shown.
    SetShown(showImg, anyPicture && !isVisible);
    SetShown(hideImg, anyPicture && isVisible);
}

void StoryImageHolderView::OnShowImgBtnClick() {
    PlayClickSound(world());
    if (story) story->ShowImage();
    // StoryView::ShowImage sets its holder's flag too, but setting it here makes the buttons swap
    // even when no page is attached.
    isVisible = true;
}

void StoryImageHolderView::OnHideImgBtnClick() {
    PlayClickSound(world());
    if (story) story->HideImage();
    isVisible = false;
}

}  // namespace Kelvane
