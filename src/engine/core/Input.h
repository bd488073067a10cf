#pragma once
// engine::Input: keys, axes, buttons, mouse, touches, wheel, swipes and typed text for the
// current frame. Owned by the World.
//
// Feeding: between frames, the app translates SDL events (InputSdl.h) and tests call the
// Press/Release/Begin/End functions directly. Events take effect at once, so the next
// World::Step sees them. World::Step calls EndFrame() after the frame, which clears the
// "this frame" flags (down/up, wheel, swipes, text) and moves touch phases on.
//
// Reading, during a frame:
// - GetKeyDown / GetKeyUp: the key went down / up since the previous frame (both can be true
//   when a key was tapped between two frames); GetKey: held now.
// - GetAxisRaw("Horizontal"): -1 (Left or A), +1 (Right or D), 0 for none or both;
//   GetAxisRaw("Vertical"): +1 (Up or W), -1 (Down or S). A game controller's d-pad and
//   left stick (past PAD_DEAD_ZONE) feed the same two axes. Unknown axis names read 0.
// - Buttons: "Jump" is Space, "Submit" is Return or the keypad Enter, "Cancel" is Escape.
//   Unknown button names read false.
// - Touches, in the order they began. A touch that begins and ends between two frames is
//   reported as Began in one frame and Ended in the next, so no tap is lost. Ended and
//   Canceled touches are listed for one frame and then removed. With
//   InputDef::mouseAsTouch the left mouse button also acts as the touch MOUSE_TOUCH_ID.
// - Swipes: a touch that ended at least InputDef::swipeMinDistance pixels from where it
//   began is listed in swipes() in the frame where it is reported Ended.
// Positions are window pixels, origin top left, y down. Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, KeypadEnter, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };

// A game controller's d-pad, and its sticks as axes in [-1, 1] (x right, y down, as SDL
// reports them). Its face, shoulder and Back buttons arrive as keys (InputSdl.h).
enum class PadButton : std::uint8_t { DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, Count };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 startPosition;  // where it began
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

struct Swipe {
    int fingerId = 0;
    Vector2 start;
    Vector2 end;
    Vector2 delta() const { return end - start; }
};

struct InputDef {
    bool mouseAsTouch = true;       // the left mouse button also drives a touch
    float swipeMinDistance = 30.0f; // pixels from start to end for a swipe
};

// The fingerId of the touch driven by the left mouse button.
inline constexpr int MOUSE_TOUCH_ID = -1;

// How far the stick must lean before it counts as a direction.
inline constexpr float PAD_DEAD_ZONE = 0.5f;

class Input {
public:
    explicit Input(InputDef def = {});

    // --- Feeding (between frames) ------------------------------------------------------
    void PressKey(Key key);    // repeats of a held key are ignored
    void ReleaseKey(Key key);
    void MoveMouse(Vector2 position);
    void PressMouse(MouseButton button, Vector2 position);
    void ReleaseMouse(MouseButton button, Vector2 position);
    void ScrollWheel(Vector2 delta);  // x right, y away from the user (up) positive
    void BeginTouch(int fingerId, Vector2 position);  // a second begin of a live id is ignored
    void MoveTouch(int fingerId, Vector2 position);   // unknown ids are ignored
    void EndTouch(int fingerId, Vector2 position);
    void CancelTouch(int fingerId);
    void AddText(std::string_view utf8);
    void PressPad(PadButton button);
    void ReleasePad(PadButton button);
    void SetPadAxis(PadAxis axis, float value);  // clamped to [-1, 1]
    // Releases the d-pad and centres the sticks (a controller went away).
    void ReleasePadState();
    // Releases every held key and mouse button and cancels every touch, e.g. on focus loss,
    // so nothing stays stuck down.
    void ReleaseAll();

    // Ends the frame: clears the per-frame flags. Called by World::Step.
    void EndFrame();

    // --- Reading (during a frame) ------------------------------------------------------
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool anyKeyDown() const;
    float GetAxisRaw(std::string_view axis) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;

    bool GetPad(PadButton button) const;
    float GetPadAxis(PadAxis axis) const;

    Vector2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(MouseButton button) const;
    bool GetMouseButtonDown(MouseButton button) const;
    bool GetMouseButtonUp(MouseButton button) const;
    Vector2 mouseScrollDelta() const { return wheel_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Precondition: 0 <= index < touchCount() (asserted; release builds return a blank
    // touch instead).
    const Touch& GetTouch(int index) const;
    std::span<const Touch> touches() const { return touches_; }
    std::span<const Swipe> swipes() const { return swipes_; }
    // Text typed since the previous frame (UTF-8).
    const std::string& inputString() const { return text_; }

    const InputDef& def() const { return def_; }

private:
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct TouchState {
        Touch touch;
        Vector2 lastFramePosition;
        bool endPending = false;    // ended before a frame saw it begin
        bool cancelPending = false;
    };
    const KeyState& State(Key key) const;
    TouchState* FindTouch(int fingerId);
    void FinishTouch(int fingerId, Vector2 position, TouchPhase phase);
    void RebuildTouchList();

    InputDef def_;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<KeyState, static_cast<std::size_t>(MouseButton::Count)> mouse_{};
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> pad_{};
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> padAxes_{};
    Vector2 mousePosition_;
    Vector2 wheel_;
    std::vector<TouchState> touchStates_;
    std::vector<Touch> touches_;
    std::vector<Swipe> swipes_;
    std::string text_;
};

}  // namespace engine
