/*
 * Connects an optional AnimStateMachine to the game objects it animates. Update passes the frame
 * time to Advance, which steps the machine and then calls Apply, so the values written are those
 * after the step. Apply finds the target of each sample and ApplySample writes it to the fitting
 * component. Until SetController has been called, setters do nothing and queries give false or an
 * empty view.
 */
#include "engine/anim/Animator.h"

#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"

namespace engine {
namespace {

// A sample whose component is absent from the target is dropped without an error.
void ApplySample(GameObject& target, const AnimSample& s) {
    auto* rt = target.GetComponent<RectTransform>();
    auto* group = target.GetComponent<CanvasGroup>();
    auto* graphic = target.GetComponent<Graphic>();
    bool on = s.value > 0.5f;
    switch (s.property) {
        case AnimProperty::PositionX: if (rt) rt->anchoredPosition.x = s.value; break;
        case AnimProperty::PositionY: if (rt) rt->anchoredPosition.y = s.value; break;
        case AnimProperty::ScaleX: if (rt) rt->localScale.x = s.value; break;
        case AnimProperty::ScaleY: if (rt) rt->localScale.y = s.value; break;
        case AnimProperty::Rotation: if (rt) rt->rotation = s.value; break;
        case AnimProperty::Alpha:
            // With a group present the graphic's own alpha is left alone; ColorA always goes to
            // the graphic.
            if (group) group->alpha = s.value;
            else if (graphic) graphic->color.a = s.value;
            break;
        case AnimProperty::ColorR: if (graphic) graphic->color.r = s.value; break;
        case AnimProperty::ColorG: if (graphic) graphic->color.g = s.value; break;
        case AnimProperty::ColorB: if (graphic) graphic->color.b = s.value; break;
        case AnimProperty::ColorA: if (graphic) graphic->color.a = s.value; break;
        // Samples arrive every frame, so SetActive is called only on a real change.
        case AnimProperty::Active: if (target.activeSelf() != on) target.SetActive(on); break;
        case AnimProperty::Interactable: if (group) group->interactable = on; break;
        case AnimProperty::BlocksRaycasts: if (group) group->blocksRaycasts = on; break;
    }
}

}  // namespace

// The new machine is built before the old one is released, so a definition that throws leaves the
// old controller running. Handlers added to the old machine's OnClipEvent and pointers from
// machine() do not carry over.
void Animator::SetController(AnimControllerDef def) { machine_ = std::make_unique<AnimStateMachine>(std::move(def)); }

void Animator::SetBool(std::string_view name, bool value) {
    if (machine_) machine_->SetBool(name, value);
}
bool Animator::GetBool(std::string_view name) const { return machine_ && machine_->GetBool(name); }
void Animator::SetTrigger(std::string_view name) {
    if (machine_) machine_->SetTrigger(name);
}
void Animator::ResetTrigger(std::string_view name) {
    if (machine_) machine_->ResetTrigger(name);
}
void Animator::Play(std::string_view state) {
    if (machine_) machine_->Play(state);
}

std::string_view Animator::CurrentClipName() const {
    // The view points into the machine's own strings and must not be kept past the next
    // SetController.
    return machine_ ? std::string_view(machine_->CurrentClipName()) : std::string_view();
}
std::string_view Animator::CurrentStateName() const {
    return machine_ ? std::string_view(machine_->CurrentStateName()) : std::string_view();
}

void Animator::Advance(float dt) {
    if (!machine_) return;
    machine_->Step(dt);
    Apply();
}

void Animator::Apply() {
    if (!machine_) return;
    for (const AnimSample& s : machine_->Sample()) {
        // Looked up anew for each sample, so no pointer to a child is kept between frames.
        GameObject* target = s.path.empty() ? &gameObject() : gameObject().FindChild(s.path);
        if (target) ApplySample(*target, s);
    }
}

void Animator::Update() { Advance(static_cast<float>(world().time().deltaTime())); }

}  // namespace engine
