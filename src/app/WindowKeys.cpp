/*
 * Classifies SDL events for the fullscreen and help keys, and reads, stores as text and restores
 * the window's place. The event functions change nothing: they return a verdict for the caller to
 * act on. A geometry goes from CurrentWindowGeometry through FormatWindowGeometry to a string, and
 * back through ParseWindowGeometry to ApplyWindowGeometry.
 */
#include "WindowKeys.h"

#include <sstream>

namespace Kelvane {

bool IsFullscreenToggle(const SDL_Event& event) {
    // Key repeats are ignored, or holding the key down would flip the mode back and forth.
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0;
}

// While help is open, key, button and wheel input that neither toggles nor closes it is swallowed,
// so it does not reach the game behind. Event types without a case, such as key releases and mouse
// motion, give None whether help is open or not.
HelpKey HelpKeyOf(const SDL_Event& event, bool helpOpen) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // Tested before F1, so holding F1 toggles once instead of flickering.
            if (event.key.repeat) return helpOpen ? HelpKey::Swallow : HelpKey::None;
            if (event.key.keysym.sym == SDLK_F1) return HelpKey::Toggle;
            if (helpOpen) return event.key.keysym.sym == SDLK_ESCAPE ? HelpKey::Close : HelpKey::Swallow;
            return HelpKey::None;
        case SDL_TEXTINPUT:
            // Matching the typed text rather than a key finds the question mark on whichever key
            // the keyboard layout puts it.
            if (std::string_view(event.text.text) == "?") return HelpKey::Toggle;
            return helpOpen ? HelpKey::Swallow : HelpKey::None;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) return HelpKey::Toggle;
            if (helpOpen) return event.cbutton.button == SDL_CONTROLLER_BUTTON_B ? HelpKey::Close : HelpKey::Swallow;
            return HelpKey::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            return helpOpen ? HelpKey::Close : HelpKey::None;  // a tap anywhere puts it away
        case SDL_MOUSEWHEEL:
            return helpOpen ? HelpKey::Swallow : HelpKey::None;
        default:
            return HelpKey::None;
    }
}

bool IsPointerEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_MULTIGESTURE:
        case SDL_DOLLARGESTURE:
            return true;
        default:
            return false;
    }
}

bool ToggleFullscreen(SDL_Window* window) {
    if (!window) return false;
    // The desktop fullscreen flag contains the plain fullscreen bit, so this test recognises both
    // modes.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // Returns the state the window is in afterwards: on failure the old one, since nothing
    // changed.
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return full;
    return !full;
}

std::string FormatWindowGeometry(const SDL_Rect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h);
}

// Accepts exactly four integers: "100 80 1280 720" passes, while three numbers, trailing text or a
// side of 199 give nullopt. The position is not limited, as displays left of or above the main one
// have negative coordinates.
std::optional<SDL_Rect> ParseWindowGeometry(std::string_view text) {
    std::istringstream in{std::string(text)};
    SDL_Rect r{};
    if (!(in >> r.x >> r.y >> r.w >> r.h)) return std::nullopt;
    std::string rest;
    if (in >> rest) return std::nullopt;
    constexpr int MIN_SIDE = 200, MAX_SIDE = 16384;
    if (r.w < MIN_SIDE || r.h < MIN_SIDE || r.w > MAX_SIDE || r.h > MAX_SIDE) return std::nullopt;
    return r;
}

std::optional<SDL_Rect> CurrentWindowGeometry(SDL_Window* window) {
    if (!window) return std::nullopt;
    // A fullscreen or minimized window does not show its normal place and size, so there is
    // nothing worth remembering.
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return std::nullopt;
    SDL_Rect r{};
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    return r;
}

// The size is applied in any case, the position only if a display contains the test point. With a
// single 1920-wide display, x = 1900 puts that point at 1940, so the window is resized but stays
// where it is.
void ApplyWindowGeometry(SDL_Window* window, const SDL_Rect& r) {
    if (!window) return;
    SDL_SetWindowSize(window, r.w, r.h);
    // The title bar's corner must be on some display, or the window could not be grabbed.
    const SDL_Point corner{r.x + 40, r.y + 10};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
            SDL_SetWindowPosition(window, r.x, r.y);
            return;
        }
    }
}

}  // namespace Kelvane
