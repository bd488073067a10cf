/*
 * Lays out a label's text in layout units, caches the result, and draws it piece by piece in
 * screen pixels. Measuring and drawing both derive their font size from the same scale, so the
 * widths used for wrapping match the glyphs that appear. Layout queries go through one cached
 * function with two slots, one for a given width and one for unlimited width. Drawing takes the
 * bounded layout, positions each line inside the placed rectangle, and hands its pieces to the
 * renderer as tinted textures.
 */
#include "engine/widgets/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/TextCache.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"

namespace engine {
namespace {

// Measures in layout units with fonts opened at the pixel size the label is drawn at.
class LabelMeasurer : public TextMeasurer {
public:
    LabelMeasurer(FontLibrary* fonts, const std::string& family, FontStyle base, float scale)
        : fonts_(fonts), family_(family), base_(base), scale_(scale) {}

    float Width(std::string_view utf8, const FontKey& key) override {
        if (!fonts_) return 0.5f * key.size * static_cast<float>(CountCodePoints(utf8));
        // The font measures in pixels, so dividing by the scale returns layout units: 90 pixels at
        // scale 1.5 are 60 units.
        return static_cast<float>(FontFor(key).MeasureWidth(utf8)) / scale_;
    }
    float LineHeight(const FontKey& key) override {
        if (!fonts_) return 1.2f * key.size;
        return static_cast<float>(FontFor(key).LineSkip()) / scale_;
    }

private:
    Font& FontFor(const FontKey& key) {
        FontStyle style = base_;
        if (key.bold) style = style | FontStyle::Bold;
        if (key.italic) style = style | FontStyle::Italic;
        // This rounding and range must stay the same as in PixelSize, or lines would be measured
        // with one font size and drawn with another.
        int px = std::clamp(static_cast<int>(std::lround(key.size * scale_)), 1, 512);
        return fonts_->Get(family_, px, style);
    }
    FontLibrary* fonts_;
    // Held by reference, so the string must outlive the measurer.
    const std::string& family_;
    FontStyle base_;
    float scale_;
};

}  // namespace

float Label::Scale() {
    RectTransform& rt = rectTransform();
    Canvas* canvas = rt.canvas();
    if (!canvas) canvas = gameObject().GetComponentInParent<Canvas>();
    const float base = canvas ? canvas->scaleFactor() : 1.f;
    // A panel scaled down to fit its window (or up) takes its text along. Small scales
    // such as a window's opening pulse are left out, and the rest is quantised, so an
    // animation does not render the text at a new size every frame.
    const UiAffine& m = rt.localToCanvas();
    // The root of the determinant is the mean scale of both axes and ignores rotation: 4 by 1
    // gives 2. Zero fails the test below and falls back to the canvas scale. A scale of 1.3
    // becomes 83/64, about 1.297.
    const float uniform = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (!(uniform > 0) || std::fabs(uniform - 1.f) < 0.05f) return base;
    return base * std::round(uniform * 64.f) / 64.f;
}

int Label::PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size * Scale())), 1, 512); }

FontStyle Label::StyleOf(const FontKey& key) const {
    FontStyle style = fontStyle;
    if (key.bold) style = style | FontStyle::Bold;
    if (key.italic) style = style | FontStyle::Italic;
    return style;
}

// Returns the slot's result while every input matches, otherwise recomputes it. The reference
// points into the slot, so the next miss on that slot overwrites it. A new field that affects
// measuring or line positions must join both Inputs and the comparison; colour, shadow and
// vertical alignment are applied while drawing and stay out.
const TextLayoutResult& Label::LayoutFor(std::optional<Cached>& slot, float width, bool bounded) {
    bool wraps = wrap && bounded;
    // The width counts even with wrapping off, since alignment may depend on it.
    float boxWidth = bounded ? width : 0, scale = Scale();
    // Compared in place: building the key would copy the text on every layout query.
    if (slot) {
        const Inputs& in = slot->inputs;
        if (in.text == text && in.font == font && in.fontSize == fontSize && in.fontStyle == fontStyle &&
            in.alignment == alignment && in.lineSpacing == lineSpacing && in.wrap == wraps &&
            in.richText == richText && in.upperCase == upperCase && in.width == boxWidth && in.scale == scale)
            return slot->result;
    }
    Inputs inputs{text, font, fontSize, fontStyle, alignment, lineSpacing, wraps, richText, upperCase, boxWidth, scale};
    FontLibrary* fonts = world().services().Find<FontLibrary>();
    // An unknown family is measured (and drawn) with the fallback font rather than thrown
    // about every frame.
    std::string family = !fonts || fonts->HasFamily(font) ? font : std::string(fonts::FALLBACK);
    LabelMeasurer measurer(fonts, family, fontStyle, inputs.scale);
    TextLayoutDef def;
    def.fontSize = fontSize;
    def.lineSpacing = lineSpacing;
    def.wrap = inputs.wrap;
    def.maxWidth = inputs.width;
    def.align = alignment;
    def.upperCase = upperCase;
    ++layoutCount_;
    // Moving the inputs first is harmless: the text is parsed from the member, and the definition
    // and measurer already hold their own values.
    slot = Cached{std::move(inputs), LayoutText(ParseRichText(text, richText), def, measurer)};
    return slot->result;
}

// The shadow keeps its own colour but fades with the label's alpha and state tint.
Color Label::ShadowTint(const UiColor& c) const {
    // This alpha already combines colour, tint and pending groups: a shadow alpha of 0.5 on a
    // label at 128 gives about 0.25.
    Color base = DrawColor();
    return Color::FromFloat(c.r, c.g, c.b, c.a * (base.a / 255.f));
}

const TextLayoutResult& Label::Layout(float width) { return LayoutFor(bounded_, width, true); }

// Uses its own slot, so asking for the natural width does not evict the wrapped layout.
float Label::PreferredWidth() { return LayoutFor(unbounded_, 0, false).width; }

float Label::PreferredHeight(float width) { return Layout(width).height; }

int Label::CharacterCount() { return LayoutFor(unbounded_, 0, false).charCount; }

void Label::Draw(DrawContext& context) {
    if (text.empty()) return;
    ScreenPlacement place;
    if (!Place(place) || Culled(context, place.rect)) return;
    if (DrawColor().a == 0) return;
    float scale = Scale();
    // The reference stays valid through the loop because DrawLine never asks for a layout.
    const TextLayoutResult& layout = Layout(rectTransform().size().x);
    const RectF& rect = place.rect;
    float blockHeight = layout.height * scale;
    float top = rect.y;
    // A block taller than the rectangle makes this negative, so it spills equally above and below.
    if (verticalAlignment == TextVAlign::Middle) top += (rect.h - blockHeight) / 2;
    if (verticalAlignment == TextVAlign::Bottom) top += rect.h - blockHeight;
    RectF clip = context.renderer.CurrentClip();
    std::string family = context.fonts.HasFamily(font) ? font : std::string(fonts::FALLBACK);
    for (const TextLine& line : layout.lines) {
        float lineTop = top + line.top * scale;
        float lineBottom = lineTop + line.height * scale;
        // Line positions are unrotated screen rows, so they can be compared with the clip only
        // when the label is upright.
        if (place.upright && (lineTop > clip.Bottom() || lineBottom < clip.y)) continue;
        if (shadow) {
            // Screen y runs downwards, hence the sign change: the default (2, -2) at scale 1.5
            // becomes 3 pixels right and 3 down.
            Vector2 shift{std::round(shadowOffset.x * scale), std::round(-shadowOffset.y * scale)};
            DrawLine(context, line, place, {family, lineTop, scale, shift, &shadowColor});
        }
        DrawLine(context, line, place, {family, lineTop, scale});
    }
}

void Label::DrawLine(DrawContext& context, const TextLine& line, const ScreenPlacement& place, const LineFrame& frame) {
    // Pieces of different sizes share the line's baseline.
    int ascent = 0;
    // Hidden pieces count too, so a line does not shift vertically while a typewriter reveals it.
    for (const TextPiece& piece : line.pieces)
        ascent = std::max(ascent, context.fonts.Get(frame.family, PixelSize(piece.font.size), StyleOf(piece.font)).Ascent());
    for (const TextPiece& piece : line.pieces) {
        int visible = piece.charCount;
        // With a limit of 5, a piece starting at character 3 with 4 characters shows 2, and one
        // starting at 8 shows none.
        if (maxVisibleCharacters >= 0) visible = std::clamp(maxVisibleCharacters - piece.firstChar, 0, piece.charCount);
        if (visible <= 0) continue;
        // White text leaves the colour to the tint, so the shadow and the text request the same
        // cache entry.
        TextStyle style{frame.family, PixelSize(piece.font.size), StyleOf(piece.font), colors::WHITE};
        const Texture* tex = context.text.Get(piece.text, style);
        if (!tex) continue;
        Font& f = context.fonts.Get(frame.family, style.size, style.style);
        // The position is rounded before the already whole shift is added, which keeps the shadow
        // at a constant distance from its text.
        float x = std::round(place.rect.x + piece.x * frame.scale) + frame.shift.x;
        float y = std::round(frame.top + static_cast<float>(ascent - f.Ascent())) + frame.shift.y;
        float w = static_cast<float>(tex->Width()), h = static_cast<float>(tex->Height());
        TextureDrawOptions options;
        if (visible < piece.charCount) {  // a typewriter shows the first characters only
            std::string_view shown = std::string_view(piece.text).substr(0, CodePointOffset(piece.text, visible));
            w = static_cast<float>(f.MeasureWidth(shown));
            options.source = RectF{0, 0, w, h};
        }
        options.tint = frame.colorOverride ? ShadowTint(*frame.colorOverride)
                                           : DrawColor(piece.style.color.value_or(UiColor::White()));
        if (!place.upright) {
            options.angleDegrees = place.angle;
            // The pivot is re-expressed from this texture's corner, so all pieces turn about the
            // label's one pivot. With the rectangle at 100, pivot at 50 and piece at 120, it is
            // 30.
            options.pivot = Vector2{place.rect.x + place.pivot.x - x, place.rect.y + place.pivot.y - y};
        }
        context.renderer.DrawTexture(*tex, {x, y, w, h}, options);
    }
}

}  // namespace engine
