#pragma once
// Textures loaded from image files, once per path, owned by the cache (an explicit object
// the app or a scene holds; there is no global one).

#include <filesystem>
#include <map>
#include <string>

#include "engine/gfx/Texture.h"

namespace engine {

class Renderer;

class TextureCache {
public:
    // Relative paths are taken from `baseDir` (normally the assets folder). `renderer`
    // must outlive the cache.
    explicit TextureCache(Renderer& renderer, std::filesystem::path baseDir = {});

    // The texture for `path`, loading it on first use; the reference stays valid until
    // Remove/Clear or the cache is destroyed. Throws AssetError naming the file when it is
    // missing or cannot be decoded (nothing is cached then, so a later call retries).
    const Texture& Get(const std::filesystem::path& path);
    bool Contains(const std::filesystem::path& path) const;
    void Remove(const std::filesystem::path& path);
    void Clear() { textures_.clear(); }
    std::size_t Size() const { return textures_.size(); }

private:
    std::filesystem::path Resolve(const std::filesystem::path& path) const;

    Renderer& renderer_;
    std::filesystem::path baseDir_;
    std::map<std::string, Texture> textures_;
};

}  // namespace engine
