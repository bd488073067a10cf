#pragma once
// Measuring text on drawn frames: WCAG's luminance and contrast ratio, the screen boxes of
// UI objects (every ancestor's scale included), where a label's glyphs stand, and the
// contrast of a region's glyphs against its ground.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/gfx/Geometry.h"
#include "engine/gfx/Image.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"

namespace test_support {

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two.
inline double Luminance(engine::Color c) {
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
inline double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The screen rectangle of an object, every scale of its ancestors included.
inline engine::RectF ScreenBox(const engine::RectTransform& rect) {
    engine::Vector2 corners[4];
    rect.CanvasCorners(corners);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vector2& c : corners) {
        const engine::Vector2 p = rect.canvas()->CanvasToScreen(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline engine::RectF Intersect(engine::RectF a, engine::RectF b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Where the label's glyphs stand: its laid-out lines inside its box, on screen.
inline engine::RectF TextBox(engine::Label& label) {
    engine::RectTransform& rect = label.rectTransform();
    const engine::RectF box = ScreenBox(rect);
    const float units = rect.canvasRect().width;
    if (units <= 0) return {};
    const float scale = box.w / units;
    const engine::TextLayoutResult& layout = label.Layout(units);
    float left = 1e9f, right = -1e9f;
    for (const engine::TextLine& line : layout.lines)
        for (const engine::TextPiece& piece : line.pieces)
            left = std::min(left, piece.x), right = std::max(right, piece.x + piece.width);
    if (right < left) return {};
    // A line's glyphs stand at its top; the spacing below the last one holds none.
    float unitsHigh = layout.height;
    if (label.lineSpacing > 1 && !layout.lines.empty())
        unitsHigh -= layout.lines.back().height * (1 - 1 / label.lineSpacing);
    const float height = unitsHigh * scale;
    float top = box.y;
    if (label.verticalAlignment == engine::TextVAlign::Middle) top += (box.h - height) / 2;
    if (label.verticalAlignment == engine::TextVAlign::Bottom) top += box.h - height;
    return {box.x + left * scale, top, (right - left) * scale, height};
}

struct Measured {
    double ratio = 0;
    std::size_t pixels = 0;
};

// The glyphs against the ground: the ground is the most common luminance of the region
// (the median), the glyphs the pixels farthest from it (the fifth farthest, so a stray
// pixel does not count).
inline Measured Contrast(const engine::Image& frame, engine::RectF box) {
    std::vector<double> lum;
    const int x0 = std::max(0, static_cast<int>(std::ceil(box.x))), x1 = std::min(frame.width, static_cast<int>(box.x + box.w));
    const int y0 = std::max(0, static_cast<int>(std::ceil(box.y))), y1 = std::min(frame.height, static_cast<int>(box.y + box.h));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) lum.push_back(Luminance(frame.At(x, y)));
    if (lum.size() < 20) return {0, lum.size()};
    std::sort(lum.begin(), lum.end());
    const double ground = lum[lum.size() / 2];
    const double light = lum[lum.size() - 5], dark = lum[4];
    const double glyph = std::fabs(light - ground) > std::fabs(dark - ground) ? light : dark;
    return {Ratio(glyph, ground), lum.size()};
}

// No canvas group on the way to the root fades the object below half.
inline bool Shown(const engine::GameObject& object) {
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (auto* group = o->GetComponent<engine::CanvasGroup>(); group && group->alpha < 0.5f) return false;
    return true;
}

}  // namespace test_support
