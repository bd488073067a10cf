#pragma once
// engine::CanvasGroup: alpha, interactivity and pointer blocking for a whole subtree.
// Alphas multiply down the tree (a group at 0.5 inside one at 0.5 draws at 0.25); a
// group that is not interactable makes every selectable below it ignore input and show
// its disabled tint; one that does not block raycasts lets the pointer pass through its
// graphics to whatever lies below. ignoreParentGroups cuts the chain at this group.
//
// engine::RectMask: clips the drawing of its subtree to its rectangle, and the pointer
// cannot hit what is clipped away.

#include "engine/gfx/Drawable.h"

namespace engine {

class CanvasGroup : public Drawable {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Draw(DrawContext& context) override;
    void DrawAfterChildren(DrawContext& context) override;
};

// The product of the enabled groups' alphas from `object` up (stopping after a group that
// ignores its parents).
float EffectiveAlpha(const GameObject& object);
// Whether every enabled group from `object` up is interactable.
bool GroupsAllowInteraction(const GameObject& object);
// Whether every enabled group from `object` up blocks raycasts (lets graphics be hit).
bool GroupsAllowRaycasts(const GameObject& object);

class RectMask : public Drawable {
public:
    void Draw(DrawContext& context) override;
    void DrawAfterChildren(DrawContext& context) override;

private:
    bool pushed_ = false;
};

}  // namespace engine
