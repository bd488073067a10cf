#pragma once
// engine::Toggle: an on/off selectable. A click flips it (while interactable); its
// checkmark graphic is shown only while on. In a ToggleGroup at most one toggle is on;
// unless the group allows switching off, clicking the one that is on keeps it on.
// onValueChanged is raised with the new value whenever it changes.

#include <vector>

#include "engine/widgets/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // the checkmark
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the value; notify = false changes it without raising onValueChanged.
    void SetIsOn(bool value, bool notify = true);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_.get(); }

    void OnPointerClick(PointerEventData&) override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    bool isOn_ = false;
    Ref<ToggleGroup> group_;  // may be destroyed first when the scene goes
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The first toggle that is on, or nullptr.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    // The registered toggles that still exist.
    std::vector<Toggle*> toggles() const;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void TurnedOn(Toggle& toggle, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
