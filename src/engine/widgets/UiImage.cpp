/*
 * Draws an image as textured or plain coloured geometry in y-down screen space. Draw places the
 * rect, drops culled images, resolves the texture and tint, then branches to nine slices, a
 * triangle-fan pie or a single quad. Resolve also records the texture's size, which the preferred
 * sizes report, so layout has no opinion until a draw has got that far. A linear fill trims the
 * rect and the texture source together before the quad is drawn, while a radial fill builds its
 * own vertices. Without a texture, each route ends in the tint colour alone.
 */
#include "engine/widgets/UiImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"

namespace engine {
namespace {

// The smaller of the two scales wins, so the whole texture fits and the spare space is split
// evenly. A 200x100 texture in a 100x100 rect gets scale 0.5 and becomes 100x50, moved down by 25.
// Empty sizes return the rect untouched, which also avoids dividing by zero.
RectF FitAspect(const RectF& rect, float texW, float texH) {
    if (texW <= 0 || texH <= 0 || rect.w <= 0 || rect.h <= 0) return rect;
    float scale = std::min(rect.w / texW, rect.h / texH);
    float w = texW * scale, h = texH * scale;
    return {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
}

// Where a ray from the centre at `degrees` (clockwise from up, screen space) leaves the rect.
Vector2 BoundaryPoint(const RectF& r, double degrees) {
    double rad = degrees * 3.14159265358979 / 180.0;
    double dx = std::sin(rad), dy = -std::cos(rad);
    double hw = r.w / 2, hh = r.h / 2;
    // The ray ends at whichever side it reaches first. A ray parallel to a pair of sides never
    // meets them, so 1e30 takes that pair out of the minimum: in a 100x50 rect, 90 degrees gives t
    // = 50, the middle of the right side.
    double t = std::min(std::fabs(dx) > 1e-9 ? hw / std::fabs(dx) : 1e30, std::fabs(dy) > 1e-9 ? hh / std::fabs(dy) : 1e30);
    return {static_cast<float>(r.x + hw + dx * t), static_cast<float>(r.y + hh + dy * t)};
}

}  // namespace

const Texture* UiImage::Resolve(DrawContext& context) {
    const Texture* tex = texture;
    const std::string& path = overrideSprite.empty() ? sprite : overrideSprite;
    // Only the latest failed path is remembered. Setting a different path is tried at once, and if
    // that one fails too, the earlier path becomes eligible for another attempt.
    if (!tex && !path.empty() && path != failedSprite_) {
        try {
            tex = &context.textures.Get(path);
        } catch (const std::exception& e) {
            // A missing picture must not take the screen down: draw the colour instead.
            failedSprite_ = path;
            world().log().Error(std::string("UiImage: ") + e.what());
        }
    }
    // The size is stored only for a valid texture and is not reset otherwise, so the preferred
    // size keeps its last known value if the picture later goes away.
    if (tex && tex->Valid()) {
        // Native size: one texel per layout unit.
        nativeSize_ = {static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
        return tex;
    }
    return nullptr;
}

void UiImage::Draw(DrawContext& context) {
    ScreenPlacement place;
    if (!Place(place) || Culled(context, place.rect)) return;
    // Resolved before the alpha test below, so a fully transparent image still loads its texture
    // and reports a preferred size.
    const Texture* tex = Resolve(context);
    Color tint = DrawColor();
    if (tint.a == 0) return;
    Renderer& r = context.renderer;
    RectF rect = place.rect;
    float texW = tex ? static_cast<float>(tex->Width()) : 0, texH = tex ? static_cast<float>(tex->Height()) : 0;
    if (preserveAspect && tex && type != ImageType::Sliced) rect = FitAspect(rect, texW, texH);
    // Slicing needs a texture and an upright placement. A rotated sliced image falls through and
    // is stretched as one quad, and one without a texture becomes a colour quad.
    if (type == ImageType::Sliced && tex && place.upright) {
        DrawSliced(r, *tex, rect, place.scale, tint);
        return;
    }
    if (type == ImageType::Filled && fillMethod == FillMethod::Radial360) {
        DrawRadial(context, tex, rect, tint);
        return;
    }
    RectF source{0, 0, texW, texH};
    if (type == ImageType::Filled && !CutLinearFill(rect, source)) return;
    if (!tex) {
        DrawColorQuad(r, rect, place, tint);
        return;
    }
    TextureDrawOptions options;
    options.source = source;
    options.tint = tint;
    if (!place.upright) {
        options.angleDegrees = place.angle;
        // The pivot is relative to the rect being drawn, which a fill may have trimmed. With a 100
        // wide image filled to 0.25 from the left, the quad is 25 wide but its pivot x stays 50,
        // so the piece turns about the full image's centre.
        options.pivot = Vector2{place.rect.Center().x - rect.x, place.rect.Center().y - rect.y};
    }
    r.DrawTexture(*tex, rect, options);
}

// Borders are texels, and a texel is a layout unit, so on screen they scale with the
// canvas like everything else; they shrink together when the rect is smaller than both.
void UiImage::DrawSliced(Renderer& r, const Texture& tex, const RectF& dest, float scale, Color tint) const {
    float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
    // The left and top borders are clamped first and the opposite ones get what remains, so the
    // source strips never overlap: 20 and 20 on a 32 texel texture become 20 and 12.
    float sl = std::clamp(border.left, 0.f, tw), sr = std::clamp(border.right, 0.f, tw - sl);
    float st = std::clamp(border.top, 0.f, th), sb = std::clamp(border.bottom, 0.f, th - st);
    float l = sl * scale, rt = sr * scale, t = st * scale, b = sb * scale;
    if (l + rt > dest.w && l + rt > 0) {
        // Both borders shrink by one factor to keep their proportion: 30 and 10 in a width of 20
        // become 15 and 5, leaving no middle.
        float k = dest.w / (l + rt);
        l *= k, rt *= k;
    }
    if (t + b > dest.h && t + b > 0) {
        float k = dest.h / (t + b);
        t *= k, b *= k;
    }
    const float xs[4] = {0, sl, tw - sr, tw}, ys[4] = {0, st, th - sb, th};
    // Whole-pixel edges so the nine pieces meet without seams.
    const float xd[4] = {dest.x, std::round(dest.x + l), std::round(dest.Right() - rt), dest.Right()};
    const float yd[4] = {dest.y, std::round(dest.y + t), std::round(dest.Bottom() - b), dest.Bottom()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            RectF to{xd[i], yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j]};
            RectF from{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Zero borders and a squeezed-out middle give empty pieces, which are skipped.
            if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) continue;
            TextureDrawOptions options;
            options.source = from;
            options.tint = tint;
            r.DrawTexture(tex, to, options);
        }
}

// Removes the same fraction from rect and source, so the visible part keeps its texture scale. For
// a 200 wide rect at 0.25 from the right, cut is 150: x moves by 150 and the width becomes 50.
// Without a texture the source is empty and its cuts are zero.
bool UiImage::CutLinearFill(RectF& rect, RectF& source) const {
    float a = std::clamp(fillAmount, 0.f, 1.f);
    if (a <= 0) return false;
    bool fromFar = fillOrigin == 1;  // Right or Top
    if (fillMethod == FillMethod::Horizontal) {
        float cut = rect.w * (1 - a), texCut = source.w * (1 - a);
        if (fromFar) {
            rect.x += cut;
            source.x += texCut;
        }
        rect.w -= cut;
        source.w -= texCut;
        return true;
    }
    float cut = rect.h * (1 - a), texCut = source.h * (1 - a);
    if (!fromFar) {  // from the bottom: keep the lower part (screen y grows downwards)
        rect.y += cut;
        source.y += texCut;
    }
    rect.h -= cut;
    source.h -= texCut;
    return true;
}

void UiImage::DrawColorQuad(Renderer& r, const RectF& rect, const ScreenPlacement& place, Color tint) {
    if (place.upright) {
        r.FillRect(rect, tint);
        return;
    }
    Vertex v[4] = {{{rect.x, rect.y}, tint, {}}, {{rect.Right(), rect.y}, tint, {}},
                   {{rect.Right(), rect.Bottom()}, tint, {}}, {{rect.x, rect.Bottom()}, tint, {}}};
    // Turn the corners about the placement's centre.
    double rad = place.angle * 3.14159265358979 / 180.0;
    // The centre comes from the placement, not from `rect`, which may be trimmed by a fill. With y
    // growing downwards a positive angle turns clockwise: at 90 degrees a corner offset of (10, 0)
    // becomes (0, 10).
    Vector2 c = place.rect.Center();
    for (auto& vert : v) {
        float dx = vert.position.x - c.x, dy = vert.position.y - c.y;
        vert.position = {static_cast<float>(c.x + dx * std::cos(rad) - dy * std::sin(rad)),
                         static_cast<float>(c.y + dx * std::sin(rad) + dy * std::cos(rad))};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.DrawTriangles(nullptr, v, idx);
}

void UiImage::DrawRadial(DrawContext& context, const Texture* tex, const RectF& rect, Color tint) {
    float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0 || rect.w <= 0 || rect.h <= 0) return;
    static constexpr double kOriginAngle[4] = {180, 90, 0, 270};  // Bottom, Right, Top, Left
    double start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    double sweep = 360.0 * amount * (fillClockwise ? 1 : -1);
    // Sample the sweep finely and add the corners it passes, so edges stay straight.
    std::vector<double> angles;
    // A quarter pie takes 16 steps, and tiny amounts still get 4. Both ends are included, so a
    // full circle closes on its starting point.
    const int steps = std::max(4, static_cast<int>(64 * amount));
    for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * i / steps);
    double cornerAngles[4];
    double hw = rect.w / 2, hh = rect.h / 2;
    // The angle from straight up to the top-right corner, 45 for a square; the other corners
    // follow by symmetry.
    double base = std::atan2(hw, hh) * 180.0 / 3.14159265358979;
    cornerAngles[0] = base, cornerAngles[1] = 180 - base, cornerAngles[2] = 180 + base, cornerAngles[3] = 360 - base;
    // The sweep can run from -360 to 630 degrees, so each corner is also tried whole turns away.
    // From 180 with a clockwise quarter, a square gains only its corner at 225.
    double lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    for (double corner : cornerAngles)
        for (double k = -360; k <= 720; k += 360)
            if (corner + k > lo && corner + k < hi) angles.push_back(corner + k);
    // Corners were appended last and a counter-clockwise sweep runs downwards, but the fan below
    // joins neighbouring entries and needs them in order.
    std::sort(angles.begin(), angles.end());
    Vector2 centre = rect.Center();
    auto vertexAt = [&](Vector2 p) {
        // Clamped: rounding puts boundary points a hair outside, which SDL rejects.
        Vector2 uv{std::clamp((p.x - rect.x) / rect.w, 0.f, 1.f), std::clamp((p.y - rect.y) / rect.h, 0.f, 1.f)};
        return Vertex{p, tint, uv};
    };
    std::vector<Vertex> vertices;
    vertices.push_back(vertexAt(centre));
    for (double a : angles) vertices.push_back(vertexAt(BoundaryPoint(rect, a)));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    context.renderer.DrawTriangles(tex, vertices, indices);
}

}  // namespace engine
