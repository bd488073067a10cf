#include "engine/gfx/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "engine/gfx/PlatformError.h"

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
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw AssetError(file, "font file not found (font \"" + family_ + "\" " + ToString(style) + ")");
    }
    font_ = TTF_OpenFont(file.c_str(), pointSize);
    if (!font_) {
        throw AssetError(file, std::string("cannot open font: ") + TTF_GetError());
    }
    int ttfStyle = TTF_STYLE_NORMAL;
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
int Font::LineSkip() const { return TTF_FontLineSkip(font_); }
int Font::Ascent() const { return TTF_FontAscent(font_); }
int Font::Descent() const { return TTF_FontDescent(font_); }

int Font::MeasureWidth(std::string_view utf8) const {
    if (utf8.empty()) {
        return 0;
    }
    const std::string text(utf8);
    int w = 0;
    if (TTF_SizeUTF8(font_, text.c_str(), &w, nullptr) != 0) {
        throw PlatformError("TTF_SizeUTF8", SDL_GetError());
    }
    return w;
}

TextFit Font::Fit(std::string_view utf8, int maxWidth) const {
    if (utf8.empty() || maxWidth <= 0) {
        return {};
    }
    const std::string text(utf8);
    int extent = 0;
    int count = 0;  // code points, not bytes
    if (TTF_MeasureUTF8(font_, text.c_str(), maxWidth, &extent, &count) != 0) {
        throw PlatformError("TTF_MeasureUTF8", SDL_GetError());
    }
    std::size_t bytes = 0;
    for (int seen = 0; bytes < text.size() && seen < count; ++seen) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
            ++bytes;
        }
    }
    return {bytes, bytes == text.size() ? extent : MeasureWidth(std::string_view(text).substr(0, bytes))};
}

bool Font::HasGlyph(char32_t codePoint) const { return TTF_GlyphIsProvided32(font_, codePoint) != 0; }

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

SDL_Surface* Font::RenderSurface(std::string_view utf8, Color color) const {
    const std::string text(utf8);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!surface) {
        throw PlatformError("TTF_RenderUTF8_Blended (" + family_ + " " + std::to_string(pointSize_) + ")",
                            SDL_GetError());
    }
    return surface;
}

}  // namespace engine
