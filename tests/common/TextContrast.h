#pragma once
// Measuring text on drawn frames: WCAG's luminance and contrast ratio, the screen boxes of
// UI objects (every ancestor's scale included), where a label's glyphs stand, and the
// contrast of a region's glyphs against its ground.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/Geometry.h"
#include "engine/gfx/Image.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"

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

// A label and how its text stands against what is behind it.
struct TextRegion {
    engine::Label* label = nullptr;
    double ratio = 0;
};

// Where a label can be seen: its glyphs' box inside the frame and any scroll area's view.
inline engine::RectF VisibleTextBox(engine::Label& label, const engine::Image& frame) {
    engine::RectF box = Intersect(TextBox(label), {0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)});
    if (auto* scroll = label.gameObject().GetComponentInParent<engine::ScrollRect>())
        if (auto* view = scroll->gameObject().GetComponent<engine::RectTransform>()) box = Intersect(box, ScreenBox(*view));
    return box;
}

// The height of one of the label's laid-out lines, on screen.
inline float LineHeight(engine::Label& label) {
    const float units = label.rectTransform().canvasRect().width;
    const std::size_t lines = units > 0 ? label.Layout(units).lines.size() : 0;
    return lines ? TextBox(label).h / static_cast<float>(lines) : 0;
}

// Every text region a reader sees on the frame (shown labels with text, on a canvas, inside
// `within` when given), measured where it can be seen. Regions scrolled away, off the
// frame, or cut by a scroll area's edge to less than a whole line (read once scrolled to)
// are left out.
inline std::vector<TextRegion> MeasureText(engine::World& world, const engine::Image& frame,
                                           const engine::GameObject* within = nullptr) {
    std::vector<TextRegion> regions;
    for (engine::Label* label : world.FindComponents<engine::Label>()) {
        if (label->text.empty() || label->color.a < 0.5f || !Shown(label->gameObject()) || !label->rectTransform().canvas())
            continue;
        if (within && !label->gameObject().IsChildOf(*within)) continue;
        const engine::RectF box = VisibleTextBox(*label, frame);
        if (box.w < 4 || box.h < 6 || box.h < 0.8f * LineHeight(*label)) continue;
        const Measured m = Contrast(frame, box);
        if (m.pixels < 20) continue;
        regions.push_back({label, m.ratio});
    }
    return regions;
}

// The keyboard focus ring drawn in `ring` (the frame's screen box) against what is around
// it: the ring's colour (the bright end of its outer band, `band` pixels deep) against the
// ground just outside it (the median of a strip three pixels wide round the box).
inline double RingContrast(const engine::Image& frame, engine::RectF ring, float band = 10) {
    std::vector<double> stroke, around;
    const auto inFrame = [&](int x, int y) { return x >= 0 && y >= 0 && x < frame.width && y < frame.height; };
    const int x0 = static_cast<int>(std::floor(ring.x)), y0 = static_cast<int>(std::floor(ring.y));
    const int x1 = static_cast<int>(std::ceil(ring.x + ring.w)), y1 = static_cast<int>(std::ceil(ring.y + ring.h));
    for (int y = y0 - 3; y < y1 + 3; ++y)
        for (int x = x0 - 3; x < x1 + 3; ++x) {
            if (!inFrame(x, y)) continue;
            const bool outside = x < x0 || y < y0 || x >= x1 || y >= y1;
            const bool inBand = !outside && (x < x0 + band || y < y0 + band || x >= x1 - band || y >= y1 - band);
            if (outside) around.push_back(Luminance(frame.At(x, y)));
            else if (inBand) stroke.push_back(Luminance(frame.At(x, y)));
        }
    if (stroke.size() < 20 || around.size() < 20) return 0;
    std::sort(stroke.begin(), stroke.end());
    std::sort(around.begin(), around.end());
    const double ground = around[around.size() / 2];
    // The ring is whichever end of its band lies farther from the ground.
    const double light = stroke[stroke.size() * 95 / 100], dark = stroke[stroke.size() * 5 / 100];
    return Ratio(std::fabs(light - ground) > std::fabs(dark - ground) ? light : dark, ground);
}

}  // namespace test_support
