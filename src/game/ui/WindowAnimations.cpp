/*
 * Builds a window's show and hide state machine in one call: three clips are filled with curves
 * and named after the prefix, then tied to states and to the transitions between them.
 */
#include "game/ui/WindowAnimations.h"

namespace Kelvane {

using engine::AnimClip;
using engine::AnimProperty;
using engine::ConditionMode;

engine::AnimControllerDef WindowController(const std::string& prefix, float seconds) {
    AnimClip hidden(prefix + "Hidden", 0.1f);
    hidden.Linear("", AnimProperty::Alpha, {{0, 0}})
        .Step("", AnimProperty::Interactable, {{0, 0}})
        .Step("", AnimProperty::BlocksRaycasts, {{0, 0}});
    AnimClip show(prefix + "Show", seconds);
    // Input is on from time 0 and not from the end of the fade, so the window takes clicks while
    // it is still partly transparent.
    show.Linear("", AnimProperty::Alpha, {{0, 0}, {seconds, 1}})
        .Linear("", AnimProperty::ScaleX, {{0, 0.96f}, {seconds, 1}})
        .Linear("", AnimProperty::ScaleY, {{0, 0.96f}, {seconds, 1}})
        .Step("", AnimProperty::Interactable, {{0, 1}})
        .Step("", AnimProperty::BlocksRaycasts, {{0, 1}});
    AnimClip hide(prefix + "Hide", seconds);
    // Scale has no curve here, so hiding is a plain fade. It ends at alpha 0, the value Hidden
    // holds, so the change of state shows no jump.
    hide.Linear("", AnimProperty::Alpha, {{0, 1}, {seconds, 0}})
        .Step("", AnimProperty::Interactable, {{0, 0}})
        .Step("", AnimProperty::BlocksRaycasts, {{0, 0}});
    engine::AnimControllerDef def;
    def.states = {{"Hidden", hidden}, {"Show", show}, {"Hide", hide}};
    def.parameters = {{"show"}};
    def.transitions = {
        {"Hidden", "Show", {{"show", ConditionMode::IfTrue}}},
        {"Hide", "Show", {{"show", ConditionMode::IfTrue}}},
        {"Show", "Hide", {{"show", ConditionMode::IfFalse}}},
        // A finished hide rests in Hidden, so "a window is playing its hide animation"
        // (which blocks the panel's buttons) ends when the fade does.
        {"Hide", "Hidden", {}, 0, 1.0f},
    };
    return def;
}

}  // namespace Kelvane
