#pragma once
// Text drawn as textures, rasterized once and reused: the key is the text, font family,
// size, style and colour (red, green, blue). Alpha is not part of the key: it is applied
// when drawing, so fading text never re-rasterizes. The least recently used textures are
// dropped when more than `capacity` are held or their pixels exceed `maxPixels` (the
// newest one always stays).

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/gfx/Font.h"
#include "engine/gfx/Geometry.h"
#include "engine/gfx/Texture.h"

namespace engine {

class FontLibrary;
class Renderer;

struct TextStyle {
    std::string family = "PT Sans";
    int size = 24;
    FontStyle style = FontStyle::Regular;
    Color color = colors::WHITE;  // color.a is applied at draw time
};

class TextCache {
public:
    static constexpr std::size_t DEFAULT_MAX_PIXELS = 16u << 20;  // 64 MB of RGBA

    // Both must outlive the cache.
    TextCache(Renderer& renderer, FontLibrary& fonts, std::size_t capacity = 1024,
              std::size_t maxPixels = DEFAULT_MAX_PIXELS);

    // The texture of one line of `text` (no line breaks) in `style`; null for empty text.
    // The pointer stays valid until the next Get, Draw or Clear. Throws what FontLibrary::Get
    // and the rasterizer throw.
    const Texture* Get(std::string_view text, const TextStyle& style);
    // Draws one line with its top-left at `topLeft` and returns its size in pixels.
    PointF Draw(std::string_view text, const TextStyle& style, PointF topLeft);

    FontLibrary& Fonts() { return fonts_; }
    void Clear();
    std::size_t Size() const { return entries_.size(); }
    // Width x height summed over the held textures.
    std::size_t Pixels() const { return pixels_; }
    // How many times text has been rasterized since the cache was made.
    std::size_t RasterizeCount() const { return rasterized_; }

private:
    struct Key {
        std::string text;
        std::string family;
        int size = 0;
        FontStyle style = FontStyle::Regular;
        std::uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        Texture texture;
    };

    Renderer& renderer_;
    FontLibrary& fonts_;
    std::size_t capacity_;
    std::size_t maxPixels_;
    std::size_t pixels_ = 0;
    std::size_t rasterized_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace engine
