#pragma once
// Drawing a World for real in tests: a headless SDL session, a renderer of the window's
// size and the built fonts and pictures. Frames are written to <build>/screenshots for
// people to look at.
//
// Declare the rig before the World it draws (or close the World first): the World's
// objects hold textures of the rig's caches.

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"

namespace test_support {

inline std::filesystem::path ScreenshotPath(const std::string& name) {
    return std::filesystem::path(KELVANE_BINARY_DIR) / "screenshots" / (name + ".png");
}

class ScreenshotRig {
public:
    ScreenshotRig(int width, int height)
        : session(engine::SdlSessionDef{.headless = true}),
          renderer(Def(width, height)),
          fonts(std::filesystem::path(KELVANE_ASSETS_DIR) / "fonts"),
          textures(renderer, KELVANE_ASSETS_DIR),
          text(renderer, fonts) {}

    // What the scene's views look up to draw and measure text.
    void ProvideTo(engine::World& world) {
        world.services().Provide(renderer);
        world.services().Provide(fonts);
        world.services().Provide(textures);
        world.services().Provide(text);
    }

    // The World's current frame on black.
    engine::Image Draw(engine::World& world) {
        renderer.ResetDrawState();
        renderer.Clear(engine::colors::BLACK);
        engine::DrawContext context{renderer, text, fonts, textures};
        engine::DrawWorld(world, context);
        return renderer.ReadPixels();
    }

    // Draw, and write the frame to ScreenshotPath(name).
    engine::Image Shoot(engine::World& world, const std::string& name) {
        engine::Image frame = Draw(world);
        const std::filesystem::path out = ScreenshotPath(name);
        std::filesystem::create_directories(out.parent_path());
        engine::SavePng(frame, out);
        return frame;
    }

    engine::SdlSession session;
    engine::Renderer renderer;
    engine::FontLibrary fonts;
    engine::TextureCache textures;
    engine::TextCache text;

private:
    static engine::RendererDef Def(int width, int height) {
        engine::RendererDef def;
        def.width = width;
        def.height = height;
        def.headless = true;
        return def;
    }
};

// Text on the game's dark pages is light: a pixel light in every channel.
inline bool Light(engine::Color c) { return c.r > 170 && c.g > 170 && c.b > 170; }

// Light pixels in the rows [top, bottom) of the frame.
inline int LightPixels(const engine::Image& frame, int top, int bottom) {
    int light = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < frame.width; ++x) light += Light(frame.At(x, y));
    return light;
}

}  // namespace test_support
