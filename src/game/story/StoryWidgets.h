#pragma once
// The widgets the story page is built from, one per printed line or offered choice:
//   StoryTextView      a line; fades its canvas group and raises printCompleted when the
//                      line is fully shown (alpha exactly 1)
//   StoryTextMetaView  a line with an icon (large for meta lines, small for stats)
//   ChoiceView         a choice button (also used for the story buttons)
//   StoryImageHolderView  the show/hide-picture buttons
// Each owns its tween and steps it in its own Update.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/ValueTweens.h"

namespace engine {
class Button;
class CanvasGroup;
class Label;
class RectTransform;
class UiImage;
}  // namespace engine

namespace Kelvane {

class StoryView;

// The mark of the line or choice being read aloud: a bright bar in the margin left of
// its text and a faint plate behind it, shown or hidden on `view` (made at first use).
void SetSpeakingMarker(engine::GameObject& view, bool speaking);
bool HasSpeakingMarker(const engine::GameObject& view);

class StoryTextView : public engine::Component {
public:
    FloatTween alphaTween;
    engine::Event<> printCompleted;

    // The first label on this object or its children (looked up at each use); nullptr
    // when the template has none.
    engine::Label* Text() const;
    engine::Event<>& PrintCompleted() { return printCompleted; }

    // Tween the alpha from its present value to 1 (or 0) over `fadeTime`, ease in-out.
    // A fade started during a frame takes its first step in the next frame, so a chain
    // of 0.001 s fades reveals one line per frame.
    void FadeIn(float fadeTime);
    void FadeOut(float fadeTime);
    void Render() { FadeIn(0.5f); }
    void Clear() { FadeOut(0.4f); }
    // Alpha 1 at once, then printCompleted; a running fade is not stopped.
    void Skip();
    virtual void SetIcon(const std::string& param) { (void)param; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::CanvasGroup* canvasGroup() const;
    void ChangeAlphaTween(float currentValue);
    engine::Subscription alphaSubscription_;
    std::int64_t fadeStartFrame_ = -1;
};

// An icon picture by name ("META_ICON", "ENERGY_ICON", ...).
struct IconPicture {
    std::string name;
    std::string sprite;  // asset path
};

class StoryTextMetaView : public StoryTextView {
public:
    std::vector<IconPicture> icons_db;
    engine::UiImage* icon = nullptr;

    // Every icon whose ">>" + name + ">>" equals `iconName` is applied; the last wins.
    // No match leaves the template's picture.
    void SetIcon(const std::string& iconName) override;
};

class ChoiceView : public engine::Component {
public:
    engine::Button* button = nullptr;
    engine::Label* choiceText = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::RectTransform* rectTransform = nullptr;
    FloatTween alphaTween;
    // What the page made of it: the story's choice index, or -1 for a story button, whose
    // user-interface key is in `buttonKey`.
    int choiceIndex = -1;
    std::string buttonKey;
    bool selected = false;  // the keyboard's current choice (drawn highlighted)

    void FadeIn(float fadeTime);
    void FadeOut(float fadeTime);
    void Render() { FadeIn(0.5f); }
    void Clear() { FadeOut(0.4f); }
    float alpha() const;

protected:
    // Finds its parts, makes the button inert and the view invisible.
    void Awake() override;
    void Update() override;

private:
    void ChangeAlphaTween(float currentValue);
    engine::Subscription alphaSubscription_;
};

class StoryImageHolderView : public engine::Component {
public:
    engine::Button* showImg = nullptr;
    engine::Button* hideImg = nullptr;
    bool isVisible = false;
    StoryView* story = nullptr;  // set by the page

    void OnShowImgBtnClick();
    void OnHideImgBtnClick();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Subscription showSub_, hideSub_;
};

}  // namespace Kelvane
