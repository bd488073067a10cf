/*
 * Keeps rasterized lines of text in a list ordered by last use, with a hash index whose values are
 * iterators into that list. A lookup moves a hit to the front; a miss rasterizes the text, uploads
 * it, puts it in front and then drops entries from the back until the limits hold. The list, the
 * index and the pixel total describe the same set of textures, so they must change together.
 */
#include "engine/gfx/TextCache.h"

#include <SDL.h>

#include <functional>

#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"

namespace engine {

std::size_t TextCache::KeyHash::operator()(const Key& key) const {
    std::size_t h = std::hash<std::string>{}(key.text);
    // Folds each field into the running hash with shifts of the earlier value, so the order of the
    // fields matters.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(key.family));
    mix(static_cast<std::size_t>(key.size));
    mix(static_cast<std::size_t>(key.style));
    // Packs the colour into one number: r=1, g=2, b=3 gives 0x010203.
    mix((static_cast<std::size_t>(key.r) << 16) | (key.g << 8) | key.b);
    return h;
}

// A capacity of 0 is raised to 1, since Get has to keep the entry it returns a pointer to.
TextCache::TextCache(Renderer& renderer, FontLibrary& fonts, std::size_t capacity, std::size_t maxPixels)
    : renderer_(renderer), fonts_(fonts), capacity_(capacity == 0 ? 1 : capacity), maxPixels_(maxPixels) {}

const Texture* TextCache::Get(std::string_view text, const TextStyle& style) {
    if (text.empty()) {
        return nullptr;
    }
    Key key{std::string(text), style.family, style.size, style.style, style.color.r, style.color.g, style.color.b};
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing relinks the node without moving the entry, so the iterator in the index stays
        // valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->texture;
    }
    Font& font = fonts_.Get(style.family, style.size, style.style);
    // Rasterized opaque because alpha is not in the key; otherwise the first caller's alpha would
    // stick to every later use.
    SDL_Surface* surface = font.RenderSurface(text, style.color.WithAlpha(255));
    Texture texture;
    try {
        texture = Texture::FromSurface(renderer_, surface);
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);
    ++rasterized_;
    pixels_ += static_cast<std::size_t>(texture.Width()) * texture.Height();
    entries_.push_front(Entry{key, std::move(texture)});
    index_.emplace(std::move(key), entries_.begin());
    // With maxPixels 100, one entry of 60 held and a new one of 70, the total of 130 drops the
    // older entry and leaves 70. A single entry of 130 would stay.
    while (entries_.size() > 1 && (entries_.size() > capacity_ || pixels_ > maxPixels_)) {
        const Texture& oldest = entries_.back().texture;
        pixels_ -= static_cast<std::size_t>(oldest.Width()) * oldest.Height();
        // The index entry goes first, as its key is read from the list entry that the next line
        // destroys.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    return &entries_.front().texture;
}

PointF TextCache::Draw(std::string_view text, const TextStyle& style, PointF topLeft) {
    const Texture* texture = Get(text, style);
    if (!texture) {
        return {0, 0};
    }
    const auto w = static_cast<float>(texture->Width());
    const auto h = static_cast<float>(texture->Height());
    TextureDrawOptions options;
    options.tint = colors::WHITE.WithAlpha(style.color.a);
    renderer_.DrawTexture(*texture, {topLeft.x, topLeft.y, w, h}, options);
    return {w, h};
}

void TextCache::Clear() {
    index_.clear();
    entries_.clear();
    pixels_ = 0;
}

}  // namespace engine
