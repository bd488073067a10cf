/*
 * Checks that TextureCache loads a file once however its path is spelled, draws the right pixels
 * and does not remember a failed load. The fixture writes a tiny PNG into a temporary directory,
 * which the caches use as their root for relative paths.
 */
#include "engine/gfx/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "HeadlessFixture.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/PlatformError.h"

namespace engine::testing {
namespace {

class TextureCacheTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // The process id keeps test processes that run at the same time from deleting each other's
        // files.
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kelvane_textures_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        Image image;
        image.width = 3;
        image.height = 2;
        image.pixels.assign(6, Color{0, 200, 0, 255});
        // Index 5 is x 2, y 1 in rows of three (1 * 3 + 2), the bottom right pixel. Its colour
        // reveals a flipped or shifted image.
        image.pixels[5] = Color{200, 0, 0, 255};
        SavePng(image, dir_ / "tile.png");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        HeadlessFixture::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(TextureCacheTest, EachPathIsLoadedOnceAndDrawsItsPixels) {
    TextureCache cache(R(), dir_);
    const Texture& a = cache.Get("tile.png");
    const Texture& b = cache.Get(dir_ / "tile.png");  // same file by its absolute path
    // No "sub" directory is created, so the path must be normalized before it serves as a key.
    const Texture& c = cache.Get("./sub/../tile.png");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(&a, &c);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(a.Width(), 3);
    EXPECT_EQ(a.Height(), 2);

    R().Clear(colors::BLACK);
    // Ten times enlarged, so (5, 5) falls in texel (0, 0) and (25, 15) in the red texel (2, 1).
    R().DrawTexture(a, {0, 0, 30, 20});
    const Image f = R().ReadPixels();
    EXPECT_TRUE(ColorNear(f.At(5, 5), {0, 200, 0, 255}));
    EXPECT_TRUE(ColorNear(f.At(25, 15), {200, 0, 0, 255}));

    cache.Remove("tile.png");
    EXPECT_FALSE(cache.Contains("tile.png"));
}

TEST_F(TextureCacheTest, MissingFileThrowsAndIsNotRemembered) {
    TextureCache cache(R(), dir_);
    try {
        cache.Get("absent.png");
        FAIL() << "expected AssetError";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.Path(), (dir_ / "absent.png").string());
    }
    EXPECT_EQ(cache.Size(), 0u);
    // Once the file appears, the next request loads it.
    std::filesystem::copy_file(dir_ / "tile.png", dir_ / "absent.png");
    EXPECT_EQ(cache.Get("absent.png").Width(), 3);
}

}  // namespace
}  // namespace engine::testing
