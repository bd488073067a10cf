#pragma once
// engine::UiImage: a texture (or a plain colour when it has none) drawn over the rect,
// tinted by its colour. Sliced images keep their borders at texture size (one texel per
// layout unit, so they scale with the canvas) and stretch the middle; filled images show only a part, horizontally, vertically or as a
// clockwise (or counter-clockwise) pie from an origin, by fillAmount in [0, 1].

#include <string>

#include "engine/gfx/Geometry.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/LayoutGroups.h"

namespace engine {

class Renderer;
class Texture;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left, Right; Vertical: Bottom, Top; Radial360: Bottom, Right, Top, Left.
enum class FillOrigin { Left = 0, Bottom = 0, Right = 1, Top = 2, RadialLeft = 3 };

class UiImage : public Graphic, public ILayoutSource {
public:
    // The picture: an asset path loaded through the drawing context's texture cache, or
    // a texture owned elsewhere (takes precedence; must outlive the image). Neither: the
    // colour alone.
    std::string sprite;
    // Drawn instead of `sprite` while set (a selectable's state picture).
    std::string overrideSprite;
    const Texture* texture = nullptr;

    ImageType type = ImageType::Simple;
    Insets border;            // Sliced: borders in texture pixels (scaled with the canvas)
    bool fillCenter = true;   // Sliced
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;       // see FillOrigin
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;  // Simple and Filled: fit the texture's aspect, centred

    void Draw(DrawContext& context) override;
    // The texture's size in layout units; -1 (no opinion: keep the rect's size) without a
    // texture loaded yet.
    float PreferredWidth() override { return nativeSize_.x > 0 ? nativeSize_.x : -1; }
    float PreferredHeight(float) override { return nativeSize_.y > 0 ? nativeSize_.y : -1; }

private:
    const Texture* Resolve(DrawContext& context);
    void DrawRadial(DrawContext& context, const Texture* tex, const RectF& rect, Color tint);
    // Shrinks rect and source to the filled part; false when nothing is filled.
    bool CutLinearFill(RectF& rect, RectF& source) const;
    static void DrawColorQuad(Renderer& r, const RectF& rect, const ScreenPlacement& place, Color tint);
    void DrawSliced(Renderer& r, const Texture& tex, const RectF& dest, float scale, Color tint) const;
    Vector2 nativeSize_{};
    std::string failedSprite_;  // a path that could not be loaded: logged once, not retried
};

}  // namespace engine
