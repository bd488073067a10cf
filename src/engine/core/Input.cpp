/*
 * Collects key, mouse, touch, text and pad events and answers queries about them for the current
 * frame. The feeding methods change held states and raise down and up marks, which last until
 * EndFrame clears them; so events are fed first, the frame reads them, and EndFrame comes last.
 * Touches live in touchStates_ with their bookkeeping, and touches_ is a plain copy for readers,
 * rebuilt after each change. With mouseAsTouch set, the left mouse button also drives a touch of
 * its own.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
std::size_t Index(MouseButton button) { return static_cast<std::size_t>(button); }

// The keys behind each named button.
struct ButtonKeys {
    std::string_view name;
    Key first;
    Key second;
};
// A button with one key lists it twice, so the queries can test both fields without a special
// case.
constexpr ButtonKeys BUTTONS[] = {
    {"Jump", Key::Space, Key::Space},
    {"Submit", Key::Return, Key::KeypadEnter},
    {"Cancel", Key::Escape, Key::Escape},
};
const ButtonKeys* FindButton(std::string_view name) {
    for (const ButtonKeys& b : BUTTONS)
        if (b.name == name) return &b;
    return nullptr;
}
}  // namespace

Input::Input(InputDef def) : def_(def) {}

// --- Feeding ------------------------------------------------------------------------------

void Input::PressKey(Key key) {
    if (key == Key::Unknown || key >= Key::Count) return;
    KeyState& s = keys_[Index(key)];
    // A repeated press of a held key is ignored, so key repeat does not raise down again.
    if (s.held) return;
    s.held = true;
    s.down = true;
}

// Leaves down as it is: a key pressed and released within one frame reads down and up both true,
// with held false, so a quick tap is not lost.
void Input::ReleaseKey(Key key) {
    if (key == Key::Unknown || key >= Key::Count) return;
    KeyState& s = keys_[Index(key)];
    if (!s.held) return;
    s.held = false;
    s.up = true;
}

void Input::MoveMouse(Vector2 position) {
    mousePosition_ = position;
    // The mouse counts as a touch just while the left button is held; plain hovering makes no
    // touch.
    if (def_.mouseAsTouch && mouse_[Index(MouseButton::Left)].held) MoveTouch(MOUSE_TOUCH_ID, position);
}

void Input::PressMouse(MouseButton button, Vector2 position) {
    if (button >= MouseButton::Count) return;
    mousePosition_ = position;
    KeyState& s = mouse_[Index(button)];
    if (s.held) return;
    s.held = true;
    s.down = true;
    if (def_.mouseAsTouch && button == MouseButton::Left) BeginTouch(MOUSE_TOUCH_ID, position);
}

void Input::ReleaseMouse(MouseButton button, Vector2 position) {
    if (button >= MouseButton::Count) return;
    mousePosition_ = position;
    KeyState& s = mouse_[Index(button)];
    if (!s.held) return;
    s.held = false;
    s.up = true;
    if (def_.mouseAsTouch && button == MouseButton::Left) EndTouch(MOUSE_TOUCH_ID, position);
}

void Input::ScrollWheel(Vector2 delta) { wheel_ += delta; }

Input::TouchState* Input::FindTouch(int fingerId) {
    // An ended touch stays listed until EndFrame. Skipping it lets the same finger id begin a new
    // touch in the meantime.
    for (TouchState& t : touchStates_)
        if (t.touch.fingerId == fingerId && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

void Input::BeginTouch(int fingerId, Vector2 position) {
    if (FindTouch(fingerId)) return;
    TouchState t;
    t.touch.fingerId = fingerId;
    t.touch.position = position;
    t.touch.startPosition = position;
    t.touch.phase = TouchPhase::Began;
    t.lastFramePosition = position;
    touchStates_.push_back(t);
    RebuildTouchList();
}

void Input::MoveTouch(int fingerId, Vector2 position) {
    TouchState* t = FindTouch(fingerId);
    if (!t || t->endPending || t->cancelPending) return;
    t->touch.position = position;
    // Measured from the position at the last frame, not the last event, so several moves add up:
    // from x = 10, moves to 14 and then 19 give a delta of 9.
    t->touch.deltaPosition = position - t->lastFramePosition;
    // A touch that began since the last frame keeps its Began phase for that frame.
    if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
    RebuildTouchList();
}

// Shared end of a touch. Ended takes over the final position, while Canceled keeps the last known
// one and never makes a swipe. A touch whose end is already pending is left alone, so the first
// ending counts.
void Input::FinishTouch(int fingerId, Vector2 position, TouchPhase phase) {
    TouchState* t = FindTouch(fingerId);
    if (!t || t->endPending || t->cancelPending) return;
    if (phase == TouchPhase::Ended) {
        t->touch.position = position;
        t->touch.deltaPosition = position - t->lastFramePosition;
    }
    if (t->touch.phase == TouchPhase::Began) {
        // No frame has seen this touch yet: report Began now and the end in the next frame.
        (phase == TouchPhase::Ended ? t->endPending : t->cancelPending) = true;
    } else {
        t->touch.phase = phase;
        // The distance is from start to end, not along the path, so a finger that returns to where
        // it began has moved 0.
        if (phase == TouchPhase::Ended && (position - t->touch.startPosition).Length() >= def_.swipeMinDistance)
            swipes_.push_back({fingerId, t->touch.startPosition, position});
    }
    RebuildTouchList();
}

void Input::EndTouch(int fingerId, Vector2 position) { FinishTouch(fingerId, position, TouchPhase::Ended); }

void Input::CancelTouch(int fingerId) {
    if (TouchState* t = FindTouch(fingerId)) FinishTouch(fingerId, t->touch.position, TouchPhase::Canceled);
}

void Input::AddText(std::string_view utf8) { text_.append(utf8); }

void Input::ReleaseAll() {
    for (std::size_t k = 0; k < keys_.size(); ++k) ReleaseKey(static_cast<Key>(k));
    for (std::size_t b = 0; b < mouse_.size(); ++b) {
        // Done here rather than through ReleaseMouse, which would end the mouse's touch normally
        // and could record a swipe; the loop below cancels it instead.
        KeyState& s = mouse_[b];
        if (!s.held) continue;
        s.held = false;
        s.up = true;
    }
    std::vector<int> live;
    for (const TouchState& t : touchStates_) live.push_back(t.touch.fingerId);
    for (int id : live) CancelTouch(id);
    ReleasePadState();
}

// Pad buttons and axes hold a current state without down or up marks, so clearing them is enough.
void Input::ReleasePadState() {
    pad_ = {};
    padAxes_ = {};
}

void Input::EndFrame() {
    for (KeyState& s : keys_) s.down = s.up = false;
    for (KeyState& s : mouse_) s.down = s.up = false;
    wheel_ = {};
    text_.clear();
    // Must come before the touch loop below, which may add swipes that the next frame is to see.
    swipes_.clear();
    // Finished touches go before pending ends are applied; the other way round, a touch turned to
    // Ended below would vanish unseen. A tap within frame 1 thus reads Began in frame 1, Ended in
    // frame 2, and is removed by the EndFrame of frame 2.
    std::erase_if(touchStates_, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TouchState& t : touchStates_) {
        t.lastFramePosition = t.touch.position;
        t.touch.deltaPosition = {};
        if (t.endPending || t.cancelPending) {
            t.touch.phase = t.endPending ? TouchPhase::Ended : TouchPhase::Canceled;
            if (t.endPending && (t.touch.position - t.touch.startPosition).Length() >= def_.swipeMinDistance)
                swipes_.push_back({t.touch.fingerId, t.touch.startPosition, t.touch.position});
            t.endPending = t.cancelPending = false;
        } else {
            // The default for a finger that rests; a later MoveTouch turns it into Moved.
            t.touch.phase = TouchPhase::Stationary;
        }
    }
    RebuildTouchList();
}

void Input::RebuildTouchList() {
    touches_.clear();
    for (const TouchState& t : touchStates_) touches_.push_back(t.touch);
}

// --- Reading ------------------------------------------------------------------------------

const Input::KeyState& Input::State(Key key) const {
    // Stands in for keys out of range, so they read as not held, down or up.
    static constexpr KeyState NONE{};
    if (key >= Key::Count) return NONE;
    return keys_[Index(key)];
}

bool Input::GetKey(Key key) const { return State(key).held; }
bool Input::GetKeyDown(Key key) const { return State(key).down; }
bool Input::GetKeyUp(Key key) const { return State(key).up; }

// Covers keys and mouse buttons; pad buttons and touches don't count.
bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& s) { return s.down; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const KeyState& s) { return s.down; });
}

// Returns -1, 0 or 1, and 0 for an unknown axis name. Two keys for the same direction still give
// 1, not 2.
float Input::GetAxisRaw(std::string_view axis) const {
    auto value = [this](Key minus1, Key minus2, Key plus1, Key plus2) {
        const bool minus = GetKey(minus1) || GetKey(minus2);
        const bool plus = GetKey(plus1) || GetKey(plus2);
        return static_cast<float>(plus) - static_cast<float>(minus);
    };
    // Keys, d-pad and stick each say -1, 0 or +1; opposite directions cancel out.
    auto pad = [this](PadButton minus, PadButton plus, PadAxis axis, float sign) {
        // The sign turns the stick to the axis's direction: for Vertical it is -1, so a raw LeftY
        // of -1 becomes 1 and counts as up. A stick exactly at the dead zone's edge still counts
        // as centred.
        const float stick = GetPadAxis(axis) * sign;
        const bool m = GetPad(minus) || stick < -PAD_DEAD_ZONE;
        const bool p = GetPad(plus) || stick > PAD_DEAD_ZONE;
        return static_cast<float>(p) - static_cast<float>(m);
    };
    // The keyboard goes first: with Left held and the stick pushed right the result is -1. When
    // the keys give 0, also because opposite ones cancel out, the pad decides.
    auto combine = [](float a, float b) { return a != 0 ? a : b; };
    if (axis == "Horizontal")
        return combine(value(Key::Left, Key::A, Key::Right, Key::D),
                       pad(PadButton::DpadLeft, PadButton::DpadRight, PadAxis::LeftX, 1));
    if (axis == "Vertical")
        return combine(value(Key::Down, Key::S, Key::Up, Key::W),
                       pad(PadButton::DpadDown, PadButton::DpadUp, PadAxis::LeftY, -1));
    return 0.0f;
}

void Input::PressPad(PadButton button) {
    if (button < PadButton::Count) pad_[static_cast<std::size_t>(button)] = true;
}
void Input::ReleasePad(PadButton button) {
    if (button < PadButton::Count) pad_[static_cast<std::size_t>(button)] = false;
}
void Input::SetPadAxis(PadAxis axis, float value) {
    // Clamped so that readers can rely on the range -1 to 1.
    if (axis < PadAxis::Count) padAxes_[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}
bool Input::GetPad(PadButton button) const {
    return button < PadButton::Count && pad_[static_cast<std::size_t>(button)];
}
float Input::GetPadAxis(PadAxis axis) const {
    return axis < PadAxis::Count ? padAxes_[static_cast<std::size_t>(axis)] : 0.0f;
}

bool Input::GetButton(std::string_view button) const {
    const ButtonKeys* b = FindButton(button);
    return b && (GetKey(b->first) || GetKey(b->second));
}
bool Input::GetButtonDown(std::string_view button) const {
    const ButtonKeys* b = FindButton(button);
    // Each key counts by itself: pressing KeypadEnter while Return is held reports Submit as down
    // again.
    return b && (GetKeyDown(b->first) || GetKeyDown(b->second));
}
bool Input::GetButtonUp(std::string_view button) const {
    const ButtonKeys* b = FindButton(button);
    return b && (GetKeyUp(b->first) || GetKeyUp(b->second));
}

bool Input::GetMouseButton(MouseButton button) const {
    return button < MouseButton::Count && mouse_[Index(button)].held;
}
bool Input::GetMouseButtonDown(MouseButton button) const {
    return button < MouseButton::Count && mouse_[Index(button)].down;
}
bool Input::GetMouseButtonUp(MouseButton button) const {
    return button < MouseButton::Count && mouse_[Index(button)].up;
}

const Touch& Input::GetTouch(int index) const {
    assert(index >= 0 && index < touchCount() && "Input::GetTouch: index out of range; check touchCount() first");
    static constexpr Touch NONE{};
    if (index < 0 || index >= touchCount()) return NONE;  // release builds: a harmless blank touch
    // The reference points into touches_, which is rebuilt by touch events and EndFrame; copy the
    // touch to keep it longer.
    return touches_[static_cast<std::size_t>(index)];
}

}  // namespace engine
