/*
 * Holds on/off state and lets a group keep at most one of its toggles on. SetIsOn stores the new
 * value, has the group switch the others off through TurnedOn, and then updates the checkmark and
 * notifies.
 */
#include "engine/widgets/Toggle.h"

#include <algorithm>

#include "engine/widgets/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn_) return;
    // Refuses to switch off the group's active toggle unless the group allows it.
    if (ToggleGroup* g = group_.get(); !value && g && !g->allowSwitchOff && g->ActiveToggle() == this) return;
    isOn_ = value;
    if (ToggleGroup* g = group_.get(); value && g) g->TurnedOn(*this, notify);
    if (graphic) graphic->SetEnabled(isOn_);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        // Joining while on switches the group's other toggles off, with notification.
        if (isOn_) group->TurnedOn(*this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Update() {
    Selectable::Update();
    // Catches up when the checkmark was assigned or enabled separately from SetIsOn.
    if (graphic && graphic->enabled() != isOn_) graphic->SetEnabled(isOn_);
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> alive;
    for (const Ref<Toggle>& t : toggles_)
        if (Toggle* toggle = t.get()) alive.push_back(toggle);
    return alive;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool allow = allowSwitchOff;
    // Lifted for the loop, as SetIsOn would otherwise refuse to switch off the active toggle.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) t->SetIsOn(false, notify);
    allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle& toggle) {
    for (const Ref<Toggle>& t : toggles_)
        if (t.get() == &toggle) return;
    toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Also drops entries whose toggle no longer exists.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return t.get() == &toggle || !t; });
}

void ToggleGroup::TurnedOn(Toggle& on, bool notify) {
    bool allow = allowSwitchOff;
    allowSwitchOff = true;  // let the others go off
    for (Toggle* t : toggles())
        if (t != &on) t->SetIsOn(false, notify);
    allowSwitchOff = allow;
}

}  // namespace engine
