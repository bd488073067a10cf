// The only file of engine_core that includes SDL.
#include "engine/core/InputSdl.h"

#include <SDL.h>

#include "engine/core/World.h"

namespace engine {

// Letters, digits and F1 to F12 are mapped by their distance from the first of the run, so Key
// must keep each of those runs unbroken and in SDL's order. For example SDLK_c is SDLK_a + 2,
// which gives Key::A + 2, Key::C. Inserting an enumerator inside a run would shift every key after
// it.
Key KeyFromSdl(int sdlKeycode) {
    const SDL_Keycode k = static_cast<SDL_Keycode>(sdlKeycode);
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::KeypadEnter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Escape;  // the Android back key acts as Escape
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        // FeedSdlEvent still hands Key::Unknown to Input and reports the event as used, so a true
        // result there does not mean the key has a name.
        default: return Key::Unknown;
    }
}

// A key returned here must also stand in PAD_KEYS, because CloseController releases just that
// list; a key missing from it would stay held when the pad is unplugged while the button is down.
// The d-pad has to give Key::Unknown, since that is what sends FeedSdlEvent on to
// PadButtonFromSdl.
Key KeyFromPadButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: return Key::Return;
        case SDL_CONTROLLER_BUTTON_B: return Key::Escape;
        case SDL_CONTROLLER_BUTTON_X: return Key::Space;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::F1;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PageUp;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PageDown;
        default: return Key::Unknown;
    }
}

namespace {
// Every key a controller button stands for (KeyFromPadButton).
constexpr Key PAD_KEYS[] = {Key::Return, Key::Escape, Key::Space, Key::F1, Key::PageUp, Key::PageDown};

// Writes `out` only when it returns true, so callers may pass an uninitialized variable but must
// test the result before reading it. Extra side buttons give false.
bool MouseButtonFromSdl(Uint8 sdlButton, MouseButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
        default: return false;
    }
}

// SDL gives finger positions as fractions of the window: (0.5, 0.25) in an 800 by 600 window
// becomes (400, 150). `windowSize` must be in the units of the mouse positions, or touches and
// mouse would disagree.
Vector2 FingerPosition(const SDL_TouchFingerEvent& f, Vector2 windowSize) {
    return {f.x * windowSize.x, f.y * windowSize.y};
}

// Follows the same contract as MouseButtonFromSdl: `out` is set only on true.
bool PadButtonFromSdl(Uint8 sdlButton, PadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        default: return false;
    }
}

// Opened once per device and kept until SDL reports it removed. SDL keeps the handle, so
// the instance id finds it again; a second "added" for a device already open (SDL sends
// one per device at start-up) is ignored.
void OpenController(int deviceIndex) {
    // The "added" event carries a device index, which can change as devices come and go, while the
    // "removed" event carries the lasting instance id. The index is therefore turned into an id
    // before looking for an open handle.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id >= 0 && SDL_GameControllerFromInstanceID(id)) return;
    // SDL sends button and axis events only for controllers that are open, so without this call
    // the pad would stay silent.
    SDL_GameControllerOpen(deviceIndex);
}

// Lets go of the controller and of everything it held, so an unplugged pad leaves no
// direction or button stuck down.
void CloseController(Input& input, SDL_JoystickID id) {
    // The handle is null when this device was never opened as a controller; closing is then
    // skipped, but the releases below still run.
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(pad);
    for (const Key key : PAD_KEYS) input.ReleaseKey(key);
    input.ReleasePadState();
}

// SDL finger ids are 64-bit; ours are int and must not collide with MOUSE_TOUCH_ID.
int FingerId(SDL_FingerID id) { return static_cast<int>(static_cast<std::uint64_t>(id) & 0x3FFFFFFF); }
}  // namespace

bool FeedSdlEvent(Input& input, const SDL_Event& event, Vector2 windowSize) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // SDL repeats the key-down event while a key is held. Repeats are dropped here yet
            // still count as input, so the result stays true.
            if (!event.key.repeat) input.PressKey(KeyFromSdl(event.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            input.ReleaseKey(KeyFromSdl(event.key.keysym.sym));
            return true;
        case SDL_MOUSEMOTION:
            // SDL also reports a finger as a mouse with this id. Letting it through would make one
            // finger drive its own touch and, with InputDef::mouseAsTouch, the MOUSE_TOUCH_ID
            // touch as well.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.MoveMouse({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton button;
            // `button` has a value only once both tests have passed, so nothing may read it above
            // this line.
            if (event.button.which == SDL_TOUCH_MOUSEID || !MouseButtonFromSdl(event.button.button, button)) return false;
            const Vector2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input.PressMouse(button, at);
            } else {
                input.ReleaseMouse(button, at);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // With a flipped ("natural") wheel SDL reports the opposite sign; multiplying by -1
            // restores up as positive. A flipped preciseY of -1.5 becomes 1.5.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.ScrollWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
            return true;
        }
        case SDL_FINGERDOWN:
            // Down, motion and up must all pass the id through FingerId, or Input could not match
            // the later events to the touch begun here. Its mask leaves 0 to 0x3FFFFFFF, so the
            // result is never negative.
            input.BeginTouch(FingerId(event.tfinger.fingerId), FingerPosition(event.tfinger, windowSize));
            return true;
        case SDL_FINGERMOTION:
            input.MoveTouch(FingerId(event.tfinger.fingerId), FingerPosition(event.tfinger, windowSize));
            return true;
        case SDL_FINGERUP:
            input.EndTouch(FingerId(event.tfinger.fingerId), FingerPosition(event.tfinger, windowSize));
            return true;
        case SDL_TEXTINPUT:
            // The text points into the event's own buffer, so it lasts no longer than the event.
            input.AddText(event.text.text);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(input, event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            // Keys are tried first; the d-pad falls through to PadButton below. A button that
            // neither table knows, such as the guide button, makes the event unused.
            if (const Key key = KeyFromPadButton(event.cbutton.button); key != Key::Unknown) {
                down ? input.PressKey(key) : input.ReleaseKey(key);
                return true;
            }
            PadButton button;
            if (!PadButtonFromSdl(event.cbutton.button, button)) return false;
            down ? input.PressPad(button) : input.ReleasePad(button);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's range is -32768 to 32767, so full left gives about -1.00003, which SetPadAxis
            // clamps to -1. A value of 16384 gives about 0.50002, just above PAD_DEAD_ZONE. The
            // sign of y is kept, down being positive.
            const float value = static_cast<float>(event.caxis.value) / 32767.0f;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: input.SetPadAxis(PadAxis::LeftX, value); return true;
                case SDL_CONTROLLER_AXIS_LEFTY: input.SetPadAxis(PadAxis::LeftY, value); return true;
                case SDL_CONTROLLER_AXIS_RIGHTX: input.SetPadAxis(PadAxis::RightX, value); return true;
                case SDL_CONTROLLER_AXIS_RIGHTY: input.SetPadAxis(PadAxis::RightY, value); return true;
                // The triggers arrive as axes too and are reported as unused.
                default: return false;
            }
        }
        default:
            return false;
    }
}

// Quit, window and render events are handled here and return early; whatever remains goes to
// FeedSdlEvent.
bool DispatchSdlEvent(World& world, const SDL_Event& event, Vector2 windowSize) {
    if (event.type == SDL_QUIT) {
        world.RequestQuit();
        return true;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys let go while another window has focus send no key-up here. Releasing comes
            // before the event, so focusLost listeners already see the released state.
            world.input().ReleaseAll();
            world.application().focusLost.Invoke();
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            world.application().focusGained.Invoke();
            return true;
        }
        return false;
    }
    // The first event means render target contents were lost, the second that the device's
    // textures were lost too. Both raise the same application event, so a listener cannot tell
    // which one happened.
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        world.application().renderTargetsLost.Invoke();
        return true;
    }
    return FeedSdlEvent(world.input(), event, windowSize);
}

}  // namespace engine
