#pragma once
// Small value types shared by the renderer and the UI toolkit: colours, points,
// rectangles and nine-slice insets. All coordinates are in pixels of the current render
// target, y pointing down.

#include <algorithm>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    // Channels in [0, 1]; values outside are clamped.
    static constexpr Color FromFloat(float r, float g, float b, float a = 1.0f) {
        return Color{ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
    }
    constexpr Color WithAlpha(std::uint8_t alpha) const { return Color{r, g, b, alpha}; }
    // Multiplies the alpha by `factor` in [0, 1].
    constexpr Color FadedBy(float factor) const { return Color{r, g, b, ToByte(a / 255.0f * factor)}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr std::uint8_t ToByte(float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

namespace colors {
inline constexpr Color WHITE{255, 255, 255, 255};
inline constexpr Color BLACK{0, 0, 0, 255};
inline constexpr Color TRANSPARENT{0, 0, 0, 0};
}  // namespace colors

// Points are the engine's 2D vectors, so UI positions pass straight to the renderer.
using PointF = Vector2;

struct RectF {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    constexpr float Right() const { return x + w; }
    constexpr float Bottom() const { return y + h; }
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr PointF Center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool Contains(PointF p) const { return p.x >= x && p.x < Right() && p.y >= y && p.y < Bottom(); }
    // The overlap of two rectangles; empty (w or h 0) when they do not meet.
    constexpr RectF Intersect(const RectF& o) const {
        const float left = std::max(x, o.x);
        const float top = std::max(y, o.y);
        const float right = std::min(Right(), o.Right());
        const float bottom = std::min(Bottom(), o.Bottom());
        return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    constexpr bool operator==(const RectF&) const = default;
};

// Borders of a nine-slice image, in pixels of the source texture.
struct Insets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

}  // namespace engine
