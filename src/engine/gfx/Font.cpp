/*
 * Measures, fits and renders single lines of text with one SDL_ttf face, borrowing glyphs from a
 * fallback font where this face lacks them. MeasureWidth, Fit and RenderSurface start from
 * SplitRuns, which cuts the text into runs of one face; each run is then handled by its own font.
 * A line wholly in this face takes a direct path in Fit and RenderSurface, while others are
 * measured prefix by prefix or composed from the surfaces of their runs.
 */
#include "engine/gfx/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "engine/gfx/PlatformError.h"
#include "engine/gfx/detail/Utf8.h"

namespace engine {

const char* ToString(FontStyle style) {
    switch (style) {
        case FontStyle::Regular: return "regular";
        case FontStyle::Bold: return "bold";
        case FontStyle::Italic: return "italic";
        case FontStyle::BoldItalic: return "bold italic";
    }
    return "regular";
}

Font::Font(const std::string& file, std::string family, int pointSize, FontStyle style, FontStyle synthesize)
    : file_(file), family_(std::move(family)), pointSize_(pointSize), style_(style) {
    // Checked before opening so that a missing file gets the advice on built assets, while a file
    // SDL_ttf rejects gets its own error text.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw AssetError(file, "font file not found (font \"" + family_ + "\" " + ToString(style) + "); " +
                                   BUILT_ASSET_ADVICE);
    }
    font_ = TTF_OpenFont(file.c_str(), pointSize);
    if (!font_) {
        throw AssetError(file, std::string("cannot open font: ") + TTF_GetError());
    }
    int ttfStyle = TTF_STYLE_NORMAL;
    // Styles come from synthesize, not style_: a real bold face must not be emboldened again.
    if (HasFlag(synthesize, FontStyle::Bold)) {
        ttfStyle |= TTF_STYLE_BOLD;
    }
    if (HasFlag(synthesize, FontStyle::Italic)) {
        ttfStyle |= TTF_STYLE_ITALIC;
    }
    TTF_SetFontStyle(font_, ttfStyle);
    TTF_SetFontKerning(font_, 1);
}

Font::~Font() {
    if (font_) {
        TTF_CloseFont(font_);
    }
}

int Font::Height() const { return TTF_FontHeight(font_); }
int Font::LineSkip() const {
    // The limit can only tighten: with a limit of 42, a line skip of 60 becomes 42 and one of 40
    // stays.
    const int own = TTF_FontLineSkip(font_);
    return lineSkipLimit_ > 0 && lineSkipLimit_ < own ? lineSkipLimit_ : own;
}
int Font::Ascent() const { return TTF_FontAscent(font_); }
int Font::Descent() const { return TTF_FontDescent(font_); }

// NextCodePoint moves pos past one character, so start to pos are its bytes. Neighbours with the
// same face share a run. The fallback's own fallback is not consulted.
std::vector<Font::Run> Font::SplitRuns(std::string_view utf8) const {
    std::vector<Run> runs;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = detail::NextCodePoint(utf8, pos);
        // A character neither face has stays with this one (its "missing" box).
        const bool useFallback = fallback_ && !HasGlyph(cp) && fallback_->HasGlyph(cp);
        const Font* face = useFallback ? fallback_ : this;
        if (runs.empty() || runs.back().font != face) {
            runs.push_back(Run{std::string(), face});
        }
        runs.back().text.append(utf8.substr(start, pos - start));
    }
    return runs;
}

int Font::MeasureOwn(const std::string& text) const {
    if (text.empty()) {
        return 0;
    }
    int w = 0;
    if (TTF_SizeUTF8(font_, text.c_str(), &w, nullptr) != 0) {
        throw PlatformError("TTF_SizeUTF8", SDL_GetError());
    }
    return w;
}

// Runs are measured separately, so no kerning applies across a change of face, just as Compose
// places them.
int Font::MeasureWidth(std::string_view utf8) const {
    if (utf8.empty()) {
        return 0;
    }
    int width = 0;
    for (const Run& run : SplitRuns(utf8)) {
        width += run.font->MeasureOwn(run.text);
    }
    return width;
}

TextFit Font::Fit(std::string_view utf8, int maxWidth) const {
    if (utf8.empty() || maxWidth <= 0) {
        return {};
    }
    const std::vector<Run> runs = SplitRuns(utf8);
    if (runs.size() == 1 && runs.front().font == this) {
        return FitOwn(runs.front().text, maxWidth);
    }
    // Mixed faces: a binary search over code point boundaries for the longest prefix
    // that fits, so the answer agrees with MeasureWidth.
    std::vector<std::size_t> ends;
    for (std::size_t pos = 0; pos < utf8.size();) {
        detail::NextCodePoint(utf8, pos);
        ends.push_back(pos);
    }
    std::size_t lo = 0;  // prefixes of `lo` code points fit
    std::size_t hi = ends.size();
    int loWidth = 0;
    while (lo < hi) {
        // Rounded up so that lo = mid always advances; rounded down, lo 0 and hi 1 would give mid
        // 0 and index ends[-1]. With four characters of which three fit, mid goes 2, 3, 4 and lo
        // ends at 3.
        const std::size_t mid = (lo + hi + 1) / 2;
        const int w = MeasureWidth(utf8.substr(0, ends[mid - 1]));
        if (w <= maxWidth) {
            lo = mid;
            loWidth = w;
        } else {
            hi = mid - 1;
        }
    }
    return {lo == 0 ? 0 : ends[lo - 1], loWidth};
}

TextFit Font::FitOwn(const std::string& text, int maxWidth) const {
    int extent = 0;
    int count = 0;  // code points, not bytes
    if (TTF_MeasureUTF8(font_, text.c_str(), maxWidth, &extent, &count) != 0) {
        throw PlatformError("TTF_MeasureUTF8", SDL_GetError());
    }
    std::size_t bytes = 0;
    for (int seen = 0; bytes < text.size() && seen < count; ++seen) {
        detail::NextCodePoint(text, bytes);
    }
    int width = MeasureOwn(text.substr(0, bytes));
    // SDL_ttf counts advances, while the measured width also covers the last glyph's
    // overhang (italics); step back until the two agree on "fits".
    while (bytes > 0 && width > maxWidth) {
        // Bytes of the form 10xxxxxx continue a character, so back up to its first byte: a final
        // two-byte character loses both bytes at once.
        do {
            --bytes;
        } while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80);
        width = MeasureOwn(text.substr(0, bytes));
    }
    return {bytes, width};
}

bool Font::HasGlyph(char32_t codePoint) const { return TTF_GlyphIsProvided32(font_, codePoint) != 0; }

// Asks this face alone; a character the fallback would draw still gives nullopt.
std::optional<GlyphMetrics> Font::Glyph(char32_t codePoint) const {
    if (!HasGlyph(codePoint)) {
        return std::nullopt;
    }
    GlyphMetrics m;
    if (TTF_GlyphMetrics32(font_, codePoint, &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) != 0) {
        return std::nullopt;
    }
    return m;
}

SDL_Surface* Font::RenderOwn(const std::string& text, Color color) const {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!surface) {
        throw PlatformError("TTF_RenderUTF8_Blended (" + family_ + " " + std::to_string(pointSize_) + ")",
                            SDL_GetError());
    }
    return surface;
}

SDL_Surface* Font::RenderSurface(std::string_view utf8, Color color) const {
    const std::vector<Run> runs = SplitRuns(utf8);
    // A single run in the fallback font still goes through Compose, to get this font's height and
    // baseline.
    if (runs.size() == 1 && runs.front().font == this) {
        return RenderOwn(runs.front().text, color);
    }
    return Compose(runs, color);
}

SDL_Surface* Font::Compose(const std::vector<Run>& runs, Color color) const {
    std::vector<SDL_Surface*> parts;
    auto freeParts = [&parts] {
        for (SDL_Surface* p : parts) SDL_FreeSurface(p);
    };
    int width = 0;
    // A later run may fail to render after earlier ones made surfaces, which must be freed before
    // the exception leaves.
    try {
        for (const Run& run : runs) {
            parts.push_back(run.font->RenderOwn(run.text, color));
            width += parts.back()->w;
        }
    } catch (...) {
        freeParts();
        throw;
    }
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, width, Height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!line) {
        // Copied first, because freeing the parts could change SDL's error text.
        const std::string error = SDL_GetError();
        freeParts();
        throw PlatformError("SDL_CreateRGBSurfaceWithFormat (text line)", error);
    }
    SDL_FillRect(line, nullptr, 0);  // transparent
    // With an ascent of 24 here and 28 in the fallback, y is -4 and the part's top four rows fall
    // off the line.
    int x = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Every face on this font's baseline; whatever a taller fallback glyph has above
        // or below the line is cut.
        SDL_Rect at{x, Ascent() - runs[i].font->Ascent(), parts[i]->w, parts[i]->h};
        // Copies pixels with their alpha; blending onto the transparent line would darken the soft
        // edges of the glyphs.
        SDL_SetSurfaceBlendMode(parts[i], SDL_BLENDMODE_NONE);
        SDL_BlitSurface(parts[i], nullptr, line, &at);
        x += parts[i]->w;
    }
    freeParts();
    return line;
}

}  // namespace engine
