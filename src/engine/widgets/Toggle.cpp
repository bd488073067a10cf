#include "engine/widgets/Toggle.h"

#include <algorithm>

#include "engine/widgets/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn_) return;
    if (!value && group_ && !group_->allowSwitchOff && group_->ActiveToggle() == this) return;
    isOn_ = value;
    if (value && group_) group_->TurnedOn(*this, notify);
    if (graphic) graphic->SetEnabled(isOn_);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_) group_->Unregister(*this);
    group_ = group;
    if (group_) {
        group_->Register(*this);
        if (isOn_) group_->TurnedOn(*this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Update() {
    Selectable::Update();
    if (graphic && graphic->enabled() != isOn_) graphic->SetEnabled(isOn_);
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool allow = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : toggles_) t->SetIsOn(false, notify);
    allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::TurnedOn(Toggle& on, bool notify) {
    bool allow = allowSwitchOff;
    allowSwitchOff = true;  // let the others go off
    for (Toggle* t : toggles_)
        if (t != &on) t->SetIsOn(false, notify);
    allowSwitchOff = allow;
}

}  // namespace engine
