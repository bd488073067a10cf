/*
 * Switches built screens from one palette to another by recognising old values, since widgets do
 * not record which role they were given. Restyle walks the roots of two scenes, and RestyleTree
 * handles labels, images, controls and edge fades in that order. The controls depend on the images
 * having been done already.
 */
#include "game/ui/Palette.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/widgets/EdgeFade.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"

namespace Kelvane {
namespace {

using Role = engine::UiColor Palette::*;
// Roles are told apart by value alone, so within a list each palette needs distinct colours. High
// contrast keeps amber (255, 236, 64) and accent (255, 236, 65) one step apart, which lets the way
// back separate them.
constexpr std::array<Role, 6> TEXT_ROLES{&Palette::text,  &Palette::muted,  &Palette::teal,
                                         &Palette::amber, &Palette::accent, &Palette::meta};
constexpr std::array<Role, 10> BACKGROUND_ROLES{&Palette::page,    &Palette::card,    &Palette::night,
                                                &Palette::backdrop, &Palette::tooltip, &Palette::track,
                                                &Palette::fill,    &Palette::teal,    &Palette::backingArt,
                                                &Palette::toggleBox};
using Sprite = const char* Palette::*;
constexpr std::array<Sprite, 4> SPRITES{&Palette::panelSprite, &Palette::buttonSprite, &Palette::choiceSprite,
                                        &Palette::focusSprite};

bool SameRgb(const engine::UiColor& a, const engine::UiColor& b) {
    // Half of one 8-bit step: rounding is forgiven, yet (0, 0, 3) and (0, 0, 4) stay different.
    constexpr float EPS = 0.5f / 255;
    const auto near = [](float x, float y) { return x - y < EPS && y - x < EPS; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

template <std::size_t N>
void Recolour(engine::UiColor& color, const std::array<Role, N>& roles, const Palette& from, const Palette& to) {
    // Returns at the first match, so the colour just written is not compared with the old
    // palette's later roles.
    for (Role role : roles)
        if (SameRgb(color, from.*role)) {
            const float alpha = color.a;
            color = to.*role;
            color.a = alpha;
            return;
        }
}

void RestyleTree(engine::GameObject& root, const Palette& from, const Palette& to) {
    for (engine::Label* label : root.GetComponentsInChildren<engine::Label>(true))
        Recolour(label->color, TEXT_ROLES, from, to);
    for (engine::UiImage* image : root.GetComponentsInChildren<engine::UiImage>(true)) {
        // The text plate is tested before the other roles because it takes the new alpha too,
        // while Recolour would keep the old one.
        if (SameRgb(image->color, from.textPlate)) image->color = to.textPlate;
        else Recolour(image->color, BACKGROUND_ROLES, from, to);
        if (SameRgb(image->color, from.selected)) image->color = to.selected;
        for (Sprite sprite : SPRITES)
            if (image->sprite == from.*sprite) {
                image->sprite = to.*sprite;
                break;
            }
    }
    // After the pictures: a button is known by its frame, now the new palette's.
    for (engine::Selectable* control : root.GetComponentsInChildren<engine::Selectable>(true)) {
        auto* frame = dynamic_cast<engine::UiImage*>(control->targetGraphic.get());
        // Picture and tint must both still be the old palette's. A control whose disabled tint is
        // neither the old locked tint nor the old selected one is left as it is.
        const bool locked = control->disabledSprite == from.disabledButtonSprite &&
                            control->colors.disabledColor == from.disabledTint;
        if (frame && frame->sprite == to.buttonSprite && locked) StyleLocked(*control, to);
        else if (control->disabledSprite.empty() && control->colors.disabledColor == from.selected)
            StyleCurrentTab(*control, to);
    }
    for (engine::EdgeFade* fade : root.GetComponentsInChildren<engine::EdgeFade>(true)) {
        Recolour(fade->color, BACKGROUND_ROLES, from, to);
        fade->depth = to.edgeFade;
    }
}

}  // namespace

void StyleLocked(engine::Selectable& control, const Palette& look) {
    control.colors.disabledColor = look.disabledTint;
    control.disabledSprite = look.disabledButtonSprite;
}

void StyleCurrentTab(engine::Selectable& tab, const Palette& look) {
    tab.colors.disabledColor = look.selected;
    // RestyleTree recognises a current tab by this cleared picture together with the selected
    // tint, so change both places together.
    tab.disabledSprite.clear();
}

void Restyle(engine::World& world, const Palette& from, const Palette& to) {
    // Comparing addresses is enough for palettes from PaletteOf, which returns one of two fixed
    // objects.
    if (&from == &to) return;
    for (engine::Scene* scene : {&world.scenes().activeScene(), &world.scenes().persistentScene()})
        for (engine::GameObject* root : scene->Roots()) RestyleTree(*root, from, to);
}

}  // namespace Kelvane
