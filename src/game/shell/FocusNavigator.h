#pragma once
// Kelvane::FocusNavigator: keyboard reach for one window of the main scene. While its
// window is visible and no modal dialog stands over it, Tab and Shift+Tab move a visible
// focus frame through the window's interactable buttons and toggles in layout order, the
// arrow keys move it to the nearest one in that direction (unless `arrowsMove` is off,
// for a window that pans with them; left and right set a focused slider instead), and
// Enter presses the focused one as a click would.
// Escape stays with the scene controller, which closes the window. A game controller's
// d-pad moves the focus as the arrow keys do; its A and B buttons arrive as Enter and
// Escape (the input edge maps them).
//
// The frame appears with the first navigation key, so pointer users never see it. A
// focus that becomes unusable (hidden, disabled) is dropped; the next key starts again
// from the first candidate (or `firstFocus`).
//
// A scene without windows (the language choice, the menu, the intro, the battle screen)
// sets `gate` instead: the navigator answers while it returns true. Where several
// navigators are open at once (a question over the menu, a battle window over the board),
// only those of the highest `layer` answer: scene 0, windows 1, modal dialogs 2.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Selectable;
class UiImage;
}  // namespace engine

namespace Kelvane {

class DialogueView;

// Presses of the d-pad, from one frame's held state to the next.
class PadPresses {
public:
    // Call once a frame; then Pressed tells which buttons went down since the last call.
    void Update(const engine::Input& input);
    bool Pressed(engine::PadButton button) const { return pressed_[static_cast<std::size_t>(button)]; }

private:
    std::array<bool, static_cast<std::size_t>(engine::PadButton::Count)> held_{}, pressed_{};
};

class FocusNavigator : public engine::Component {
public:
    DialogueView* window = nullptr;          // gates the keys; found on this object when null
    std::vector<engine::GameObject*> scopes;  // whose selectables; this object when empty
    bool arrowsMove = true;
    engine::UiImage* frame = nullptr;         // made on first use, a child of this object
    std::function<bool()> gate;               // replaces the window's visibility when set
    int layer = 1;
    // Where the first key lands (null or unusable: the first candidate).
    std::function<engine::Selectable*()> firstFocus;
    // What the help lists while this navigator has the keys ("story", "map"; empty: a
    // window's keys, or the scene's for SCENE_LAYER).
    std::string helpTopic;

    static constexpr int SCENE_LAYER = 0, WINDOW_LAYER = 1, MODAL_LAYER = 2;

    // Raised with the newly focused selectable (a window may scroll it into view).
    engine::Event<engine::Selectable*> OnFocusChanged;

    // Interactable, active selectables of the scopes, in layout order.
    std::vector<engine::Selectable*> Candidates() const;
    engine::Selectable* focused() const { return focused_.get(); }
    void Focus(engine::Selectable* target);
    // Next (+1) or previous (-1) candidate in layout order, wrapping round.
    void Step(int direction);
    // The nearest candidate whose centre lies in `direction` (canvas space, y up).
    void MoveToward(engine::Vector2 direction);
    // Clicks the focused selectable (a button's onClick, a toggle's flip).
    void Press();
    // Open (gate or window) and no navigator of a higher layer open in the world.
    bool active() const;
    // The gate alone: `gate`, or the window visible and no modal dialog over it.
    bool open() const;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void PlaceFrame();
    engine::Selectable* Start(const std::vector<engine::Selectable*>& all, int direction) const;
    engine::Ref<engine::Selectable> focused_;
    PadPresses pad_;
};

// A scene's own navigator on `root` (SCENE_LAYER, always open; windows and dialogs with
// their own navigators take the keys while they are shown). `scopes` as the member.
FocusNavigator& AddSceneFocus(engine::GameObject& root, std::vector<engine::GameObject*> scopes = {});

// True while the navigator on `root` is active and holds a focus: Enter then presses the
// focused control, and a window's own Enter default (its first button) stands back.
bool FocusHeld(const engine::GameObject& root);

}  // namespace Kelvane
