#pragma once
// Small value types of the UI toolkit: float colours, rectangles and 2D affine
// transforms (vectors are the engine's Vector2). Layout space is y-up (origin at the
// bottom-left of the canvas), the way rect transforms describe anchors and offsets; the
// canvas converts to the renderer's y-down pixels only when drawing and when reading the
// pointer.

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// Linear RGBA colour with components in [0, 1].
struct UiColor {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr UiColor operator*(const UiColor& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const UiColor&) const = default;
    static constexpr UiColor White() { return {1, 1, 1, 1}; }
    static constexpr UiColor Black() { return {0, 0, 0, 1}; }
    static constexpr UiColor Clear() { return {0, 0, 0, 0}; }
    static constexpr UiColor Rgb(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
};

// Axis-aligned rectangle: x, y is the lower-left corner in layout space.
struct UiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax(); }
    constexpr bool operator==(const UiRect&) const = default;
    // Intersection; an empty overlap gives a zero-size rectangle.
    UiRect Intersect(const UiRect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(XMax(), o.XMax()), y1 = std::min(YMax(), o.YMax());
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
};

// 2D affine map p' = (a*x + c*y + tx, b*x + d*y + ty).
struct UiAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (*this) after (inner): Apply(inner.Apply(p)).
    constexpr UiAffine operator*(const UiAffine& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
                a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    constexpr bool IsAxisAligned() const { return b == 0 && c == 0; }
    // Returns false (and leaves out unchanged) when the map is singular (a zero scale).
    bool Inverse(UiAffine& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1.f / det;
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
    static constexpr UiAffine Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr UiAffine ScaleBy(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise in y-up space, in degrees.
    static UiAffine Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace engine
