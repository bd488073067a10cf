/*
 * Maps normalized path strings to loaded textures, so lookup, test and removal all resolve a path
 * the same way before touching the map.
 */
#include "engine/gfx/TextureCache.h"

namespace engine {

TextureCache::TextureCache(Renderer& renderer, std::filesystem::path baseDir)
    : renderer_(renderer), baseDir_(std::move(baseDir)) {}

std::filesystem::path TextureCache::Resolve(const std::filesystem::path& path) const {
    const auto full = path.is_absolute() || baseDir_.empty() ? path : baseDir_ / path;
    // Purely textual: "a/../b.png" and "b.png" share one entry, but symbolic links are not
    // followed.
    return full.lexically_normal();
}

const Texture& TextureCache::Get(const std::filesystem::path& path) {
    const std::string key = Resolve(path).string();
    if (auto it = textures_.find(key); it != textures_.end()) {
        return it->second;
    }
    // Loaded before the map is touched, so a throw leaves no empty entry behind.
    Texture texture = Texture::FromFile(renderer_, key);
    return textures_.emplace(key, std::move(texture)).first->second;
}

bool TextureCache::Contains(const std::filesystem::path& path) const {
    return textures_.contains(Resolve(path).string());
}

void TextureCache::Remove(const std::filesystem::path& path) { textures_.erase(Resolve(path).string()); }

}  // namespace engine
