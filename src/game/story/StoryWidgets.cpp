#include "game/story/StoryWidgets.h"

#include "engine/core/Curve.h"
#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ClickSound.h"
#include "game/story/StoryPageHost.h"
#include "game/storage/SettingsManager.h"
#include "game/story/StoryView.h"

namespace Kelvane {

// --- StoryTextView -------------------------------------------------------------------------

engine::Label* StoryTextView::Text() const { return gameObject().GetComponentInChildren<engine::Label>(true); }

engine::CanvasGroup* StoryTextView::canvasGroup() const { return gameObject().GetComponent<engine::CanvasGroup>(); }

void StoryTextView::Awake() {
    alphaSubscription_ = alphaTween.OnChange.Subscribe([this](float v) { ChangeAlphaTween(v); });
}

void StoryTextView::Update() {
    if (!alphaTween.tweening || fadeStartFrame_ == world().time().frameCount()) return;
    alphaTween.Loop(static_cast<float>(world().time().deltaTime()));
}

void StoryTextView::ChangeAlphaTween(float currentValue) {
    if (engine::CanvasGroup* group = canvasGroup()) group->alpha = currentValue;
    if (currentValue == 1.0f) printCompleted.Invoke();
}

void StoryTextView::FadeIn(float fadeTime) {
    const engine::CanvasGroup* group = canvasGroup();
    fadeStartFrame_ = world().time().frameCount();
    alphaTween.Tween(group ? group->alpha : 0.0f, 1.0f, fadeTime, engine::Curve::EaseInOut());
}

void StoryTextView::FadeOut(float fadeTime) {
    const engine::CanvasGroup* group = canvasGroup();
    fadeStartFrame_ = world().time().frameCount();
    alphaTween.Tween(group ? group->alpha : 1.0f, 0.0f, fadeTime, engine::Curve::EaseInOut());
}

void StoryTextView::Skip() {
    if (engine::CanvasGroup* group = canvasGroup()) group->alpha = 1;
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
    if (!choiceText) choiceText = gameObject().GetComponentInChildren<engine::Label>(true);
    alphaSubscription_ = alphaTween.OnChange.Subscribe([this](float v) { ChangeAlphaTween(v); });
    if (button) button->interactable = false;
    if (canvasGroup) canvasGroup->alpha = 0;
}

void ChoiceView::Update() {
    if (alphaTween.tweening) alphaTween.Loop(static_cast<float>(world().time().deltaTime()));
    if (auto* image = button ? dynamic_cast<engine::UiImage*>(button->targetGraphic.get()) : nullptr)
        image->color = selected ? Look().selected : engine::UiColor::White();
}

void ChoiceView::ChangeAlphaTween(float currentValue) {
    if (canvasGroup) canvasGroup->alpha = currentValue;
}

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
    if (button && button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
}
}  // namespace

void StoryImageHolderView::Start() {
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
    SetShown(showImg, anyPicture && !isVisible);
    SetShown(hideImg, anyPicture && isVisible);
}

void StoryImageHolderView::OnShowImgBtnClick() {
    PlayClickSound(world());
    if (story) story->ShowImage();
    isVisible = true;
}

void StoryImageHolderView::OnHideImgBtnClick() {
    PlayClickSound(world());
    if (story) story->HideImage();
    isVisible = false;
}

}  // namespace Kelvane
