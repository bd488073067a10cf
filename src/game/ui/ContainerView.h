#pragma once
// Kelvane::ContainerView: fades a group of widgets in or out by tweening the alpha of the
// canvas group on its own object (one is added on creation if the layout forgot it). A
// fade that starts during another takes over from the alpha reached so far. A zero-length
// fade changes nothing but isVisible (a zero-length tween raises no change). Only the
// alpha changes: whether hidden widgets take input is the layout's business.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/ValueTweens.h"

namespace engine {
class CanvasGroup;
}

namespace Kelvane {

class ContainerView : public engine::Component {
public:
    FloatTween alphaTween;
    bool isVisible = false;

    // isVisible = true; tween from the present alpha to 1 over `time` (ease in-out).
    void FadeIn(float time);
    // isVisible = false; tween from the present alpha to 0 over `time` (ease in-out).
    void FadeOut(float time);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::CanvasGroup& canvasGroup() const;
    void OnChangeAlphaTween(float currentValue);
    engine::Subscription alphaSubscription_;
};

}  // namespace Kelvane
