#pragma once
// engine::Label: a text label with rich text (RichText.h), word wrap, alignment, line
// spacing, font size and font family, and optional upper-casing (Unicode-correct, so
// Cyrillic works). Sizes are layout units; text is rasterized at the canvas's pixel size
// so it stays sharp at any scale.
//
// Caching: the layout is kept until an input changes (text, font, size, style, wrap
// width, canvas scale...), and the line textures come from the drawing context's text
// cache, so an unchanged label costs a few lookups per visible line each frame and is
// never measured or rasterized again.
//
// Labels take no raycasts by default, so a caption never catches its button's click; set
// raycastTarget to make one a pointer target.
//
// Measuring uses the World's FontLibrary service; without one (logic tests) a rough
// estimate stands in (half the size per character, 1.2 times the size per line).

#include <optional>
#include <string>

#include "engine/gfx/Font.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/TextLayout.h"

namespace engine {

class Label : public Graphic, public ILayoutSource {
public:
    std::string text;
    std::string font = fonts::SANS;
    float fontSize = 24;
    FontStyle fontStyle = FontStyle::Regular;  // the base style; <b> and <i> add to it
    TextAlign alignment = TextAlign::Left;
    TextVAlign verticalAlignment = TextVAlign::Top;
    float lineSpacing = 1;
    bool wrap = true;
    bool richText = true;
    bool upperCase = false;
    // Characters of the plain text shown (a typewriter sets it); < 0 shows all.
    int maxVisibleCharacters = -1;
    // Shadow effect: the text drawn once more underneath, offset (layout units, y-up) and
    // in its own colour (run colours do not apply to it).
    bool shadow = false;
    UiColor shadowColor{0, 0, 0, 0.5f};
    Vector2 shadowOffset{2, -2};

    Label() { raycastTarget = false; }

    void SetText(std::string value) { text = std::move(value); }

    // The layout for a wrap width in layout units (cached).
    const TextLayoutResult& Layout(float width);
    float PreferredWidth() override;
    float PreferredHeight(float width) override;
    // Code points of the plain text (what maxVisibleCharacters counts).
    int CharacterCount();

    void Draw(DrawContext& context) override;

    // How many times the layout was computed (a cache check for tests and benchmarks).
    int layoutCount() const { return layoutCount_; }

private:
    struct Inputs {
        std::string text;
        std::string font;
        float fontSize;
        FontStyle fontStyle;
        TextAlign alignment;
        float lineSpacing;
        bool wrap, richText, upperCase;
        float width;
        float scale;
    };
    struct Cached {
        Inputs inputs;
        TextLayoutResult result;
    };
    struct LineFrame {
        const std::string& family;
        float top;    // pixels
        float scale;  // pixels per layout unit
        Vector2 shift{};  // pixels, for the shadow pass
        const UiColor* colorOverride = nullptr;
    };
    const TextLayoutResult& LayoutFor(std::optional<Cached>& slot, float width, bool bounded);
    void DrawLine(DrawContext& context, const TextLine& line, const ScreenPlacement& place, const LineFrame& frame);
    Color ShadowTint(const UiColor& c) const;
    float Scale();
    FontStyle StyleOf(const FontKey& key) const;
    int PixelSize(float size);

    std::optional<Cached> bounded_;
    std::optional<Cached> unbounded_;
    int layoutCount_ = 0;
};

}  // namespace engine
