#pragma once
// TrueType fonts through SDL_ttf: a Font is one face at one point size and style, with
// the measuring functions that text layout (word wrap) is built on. Fonts come from a
// FontLibrary, which owns them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Geometry.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontStyle : std::uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
    return static_cast<FontStyle>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(FontStyle style, FontStyle flag) {
    return (static_cast<std::uint8_t>(style) & static_cast<std::uint8_t>(flag)) != 0;
}
// "regular", "bold", "italic", "bold italic": for messages.
const char* ToString(FontStyle style);

struct GlyphMetrics {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;  // pixels the pen moves after this glyph
};

// How much of a text fits in a width.
struct TextFit {
    std::size_t bytes = 0;  // leading bytes of the UTF-8 text that fit (whole code points)
    int width = 0;          // their width in pixels
};

class Font {
public:
    // Opens `file` at `pointSize`; `synthesize` are styles SDL_ttf fakes because the face
    // file lacks them. Throws AssetError naming the file when it is missing or unreadable.
    Font(const std::string& file, std::string family, int pointSize, FontStyle style, FontStyle synthesize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Family() const { return family_; }
    int PointSize() const { return pointSize_; }
    FontStyle Style() const { return style_; }
    const std::string& File() const { return file_; }

    int Height() const;      // maximum glyph height: the height of a rendered line's texture
    int LineSkip() const;    // recommended distance between baselines (at most the limit below)
    // Lines of this font advance at most `pixels` (FontLibrary sets it for faces whose own
    // line skip is unusually large); 0 lifts the limit.
    void LimitLineSkip(int pixels) { lineSkipLimit_ = pixels; }
    int Ascent() const;      // baseline to top, positive
    int Descent() const;     // baseline to bottom, negative

    // Characters this face lacks are drawn with the fallback font (same size and style)
    // when it has them; measuring and rendering agree on that. Set by FontLibrary, which
    // owns both; null for none.
    void SetFallback(const Font* fallback) { fallback_ = fallback; }
    const Font* Fallback() const { return fallback_; }

    // Width in pixels of `utf8` on one line, kerning included. 0 for empty text. Throws
    // PlatformError (TTF_SizeUTF8) for invalid text.
    int MeasureWidth(std::string_view utf8) const;
    // The longest prefix of `utf8` that fits in `maxWidth` pixels. Throws PlatformError.
    TextFit Fit(std::string_view utf8, int maxWidth) const;
    bool HasGlyph(char32_t codePoint) const;
    // Metrics of one glyph, or nullopt when the face has no glyph for it.
    std::optional<GlyphMetrics> Glyph(char32_t codePoint) const;

    // Rasterizes one line, anti-aliased, into a new ARGB surface the caller must free; its
    // height is Height(), fallback glyphs sitting on the same baseline. Throws
    // PlatformError; `utf8` must not be empty.
    SDL_Surface* RenderSurface(std::string_view utf8, Color color) const;
    TTF_Font* Raw() const { return font_; }

private:
    // A stretch of text drawn with one face.
    struct Run {
        std::string text;
        const Font* font;
    };
    // Splits `utf8` where the face changes; one run when no fallback is needed.
    std::vector<Run> SplitRuns(std::string_view utf8) const;
    int MeasureOwn(const std::string& text) const;
    TextFit FitOwn(const std::string& text, int maxWidth) const;
    SDL_Surface* RenderOwn(const std::string& text, Color color) const;
    SDL_Surface* Compose(const std::vector<Run>& runs, Color color) const;

    TTF_Font* font_ = nullptr;
    const Font* fallback_ = nullptr;
    std::string file_;
    std::string family_;
    int pointSize_ = 0;
    int lineSkipLimit_ = 0;
    FontStyle style_ = FontStyle::Regular;
};

}  // namespace engine
