// Draws images through the real (headless, software) renderer and looks at the pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/widgets/UiFactory.h"

namespace engine {
namespace {

// A 200 x 200 window; the canvas is 200 x 200 layout units (scale 1); the image covers
// the window's central 100 x 100 square (screen x, y 50..150).
class ImageDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Fonts are built separately from the code, so a tree without them skips these tests
        // instead of failing them. A skip raised in SetUp also keeps the test body from running,
        // so the null pointers below are not touched.
        std::filesystem::path assets = KELVANE_ASSETS_DIR;
        if (!std::filesystem::exists(assets / "fonts")) GTEST_SKIP() << "no built fonts in " << assets;
        session = std::make_unique<SdlSession>(SdlSessionDef{.headless = true});
        RendererDef def;
        def.headless = true;
        def.width = 200;
        def.height = 200;
        renderer = std::make_unique<Renderer>(def);
        fonts = std::make_unique<FontLibrary>(assets / "fonts");
        textures = std::make_unique<TextureCache>(*renderer, assets);
        text = std::make_unique<TextCache>(*renderer, *fonts);
        WorldDef worldDef;
        worldDef.logToStderr = false;
        world = std::make_unique<World>(worldDef);
        world->services().Provide(*renderer);
        // The canvas's reference size equals the window's size, 200 x 200, which gives scale 1 and
        // lets the tests read layout units as pixels.
        canvas = &ui::CreateCanvas(world->scenes().activeScene(), "Canvas", {200, 200}, 0);
        image = &ui::CreateImage(canvas->gameObject(), "Image", UiColor::Rgb(255, 0, 0), {100, 100});
    }
    // A texture: left half green, right half blue, 40 x 20 pixels.
    Texture MakeTexture() {
        // The scope sends the two fills into tex rather than into the window, and lasts until the
        // function returns.
        Texture tex = Texture::CreateTarget(*renderer, 40, 20);
        Renderer::RenderTargetScope scope(*renderer, &tex);
        renderer->FillRect({0, 0, 20, 20}, Color{0, 255, 0, 255});
        renderer->FillRect({20, 0, 20, 20}, Color{0, 0, 255, 255});
        return tex;
    }
    // Runs one frame and reads it back. The step comes first so that fields a test has just set
    // are taken up before drawing, and the black clear makes whatever the UI leaves uncovered read
    // as zero in each channel.
    Image Render() {
        world->Step(1.0 / 60.0);
        renderer->Clear(colors::BLACK);
        DrawContext context{*renderer, *text, *fonts, *textures};
        DrawWorld(*world, context);
        return renderer->ReadPixels();
    }

    // Members are destroyed in reverse order, so the world and its widgets go first, then the
    // caches that were built on the renderer, then the renderer, and the SDL session last. Keep
    // this order when adding a member.
    std::unique_ptr<SdlSession> session;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> text;
    std::unique_ptr<World> world;
    Canvas* canvas = nullptr;
    UiImage* image = nullptr;
};

// Screen y grows downwards here: y 60 is near the image's top and y 140 near its bottom.
struct Probe {
    int x, y;  // screen pixels
    bool lit;  // the image's red shows there
};

// What origin means depends on the method. For Horizontal 0 is left and 1 is right, for Vertical 0
// is bottom and 1 is top, and the radial rows use 2 for the top.
struct FillRow {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    std::vector<Probe> probes;
};

class ImageFill : public ImageDraw, public ::testing::WithParamInterface<FillRow> {};

TEST_P(ImageFill, ShowsOnlyTheFilledPart) {
    const auto& row = GetParam();
    image->type = ImageType::Filled;
    image->fillMethod = row.method;
    image->fillOrigin = row.origin;
    image->fillAmount = row.amount;
    image->fillClockwise = row.clockwise;
    Image frame = Render();
    // The image is pure red on black, so red above 128 tells a filled pixel from an unfilled one.
    for (const Probe& p : row.probes) EXPECT_EQ(frame.At(p.x, p.y).r > 128, p.lit) << row.name << " at " << p.x << "," << p.y;
}

// The image is 100 pixels wide and high from 50 to 150, so an amount is also a count of pixels.
// HorizontalFromRight at 0.25 fills x 125..150: 140 is lit and 120 is not. Probes keep several
// pixels away from the edge of the fill, so rounding there does not matter.
const FillRow kFillRows[] = {
    {"HorizontalFromLeft", FillMethod::Horizontal, 0, 0.5f, true, {{60, 100, true}, {95, 100, true}, {110, 100, false}}},
    {"HorizontalFromRight", FillMethod::Horizontal, 1, 0.25f, true, {{140, 100, true}, {120, 100, false}}},
    {"VerticalFromBottom", FillMethod::Vertical, 0, 0.25f, true, {{100, 140, true}, {100, 110, false}}},
    {"VerticalFromTop", FillMethod::Vertical, 1, 0.5f, true, {{100, 60, true}, {100, 140, false}}},
    // A quarter pie from the top, clockwise: the upper-right quadrant.
    {"RadialQuarterClockwise", FillMethod::Radial360, 2, 0.25f, true,
     {{130, 70, true}, {70, 70, false}, {130, 130, false}, {70, 130, false}}},
    {"RadialQuarterCounterClockwise", FillMethod::Radial360, 2, 0.25f, false, {{70, 70, true}, {130, 70, false}}},
    {"RadialThreeQuarters", FillMethod::Radial360, 2, 0.75f, true,
     {{130, 70, true}, {130, 130, true}, {70, 130, true}, {70, 70, false}}},
    {"EmptyFillDrawsNothing", FillMethod::Horizontal, 0, 0, true, {{100, 100, false}}},
};

INSTANTIATE_TEST_SUITE_P(Fills, ImageFill, ::testing::ValuesIn(kFillRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageDraw, TintMultipliesTextureAndAspectIsKept) {
    // The image is given the address of this local, so tex has to outlive each Render below.
    Texture tex = MakeTexture();
    image->texture = &tex;
    // The tint multiplies the texture. The fixture's red would turn both the green and the blue
    // half black, while white leaves them as they are.
    image->color = UiColor::Rgb(255, 255, 255, 255);
    Image plain = Render();
    EXPECT_GT(plain.At(60, 60).g, 200);   // left half green
    EXPECT_GT(plain.At(140, 60).b, 200);  // right half blue

    image->color = UiColor::Rgb(255, 255, 0);  // yellow tint keeps green, removes blue
    Image tinted = Render();
    EXPECT_GT(tinted.At(60, 100).g, 200);
    EXPECT_LT(tinted.At(140, 100).b, 30);

    image->color = UiColor::White();
    image->preserveAspect = true;  // 2:1 texture in a square: a 100 x 50 band in the middle
    Image fitted = Render();
    EXPECT_GT(fitted.At(60, 100).g, 200);
    // The band is 50 pixels high around y 100, so it covers y 75..125 and both 60 and 140 fall
    // outside it.
    EXPECT_EQ(fitted.At(60, 60), (Color{0, 0, 0, 255})) << "above the band stays background";
    EXPECT_EQ(fitted.At(60, 140), (Color{0, 0, 0, 255})) << "below the band stays background";
}

// A 30 x 30 texture: a 10-texel red frame round a green middle.
TEST_F(ImageDraw, SlicedBordersScaleWithTheCanvas) {
    Texture tex = Texture::CreateTarget(*renderer, 30, 30);
    {
        // The inner block ends the scope before Render runs, so that the frame is drawn to the
        // window and not into tex.
        Renderer::RenderTargetScope scope(*renderer, &tex);
        renderer->FillRect({0, 0, 30, 30}, Color{255, 0, 0, 255});
        renderer->FillRect({10, 10, 10, 10}, Color{0, 255, 0, 255});
    }
    image->texture = &tex;
    image->color = UiColor::White();
    image->type = ImageType::Sliced;
    image->border = {10, 10, 10, 10};
    struct Row {
        const char* name;
        Vector2 reference;  // canvas reference size: 200 = scale 1, 100 = scale 2
        int borderPixels;
        int rectLeft;
    };
    // At reference 100 the 200-pixel window gives scale 2. The 100-unit image then fills the whole
    // window, so its left edge is at 0, and the 10-unit border becomes 20 pixels.
    const Row rows[] = {{"ScaleOne", {200, 200}, 10, 50}, {"ScaleTwo", {100, 100}, 20, 0}};
    for (const Row& row : rows) {
        canvas->gameObject().GetComponent<CanvasScaler>()->referenceResolution = row.reference;
        Image frame = Render();
        // The probes sit 3 pixels to either side of the border's inner edge: x 57 and 63 at scale
        // 1, 17 and 23 at scale 2. A plainly stretched texture would have a border of about 33
        // pixels at scale 1, and 63 would still be red.
        int inBorder = row.rectLeft + row.borderPixels - 3, inMiddle = row.rectLeft + row.borderPixels + 3;
        EXPECT_GT(frame.At(inBorder, 100).r, 200) << row.name;
        EXPECT_GT(frame.At(inMiddle, 100).g, 200) << row.name;
        EXPECT_LT(frame.At(inMiddle, 100).r, 60) << row.name;
    }
}

TEST_F(ImageDraw, CanvasGroupAlphaFadesTheImage) {
    image->gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Image frame = Render();
    // Half of 255 over black is 127.5; the tolerance leaves room for rounding.
    EXPECT_NEAR(frame.At(100, 100).r, 128, 3);
}

TEST_F(ImageDraw, MissingSpriteFallsBackToTheColour) {
    image->sprite = "art/no/such/picture.png";
    Image frame = Render();
    EXPECT_GT(frame.At(100, 100).r, 200);
    Render();  // a second frame does not retry or throw
}

TEST_F(ImageDraw, LabelShadowIsAnOffsetCopyInItsOwnColour) {
    // SetUp provides only the renderer as a service, so the label tests add the fonts themselves
    // before making a label.
    world->services().Provide(*fonts);
    image->color = UiColor::Clear();
    // The white comes from a tag inside the text. If the shadow copy obeyed that tag, it would be
    // white too and the red count would stay at 0.
    Label& label = ui::CreateLabel(canvas->gameObject(), "Label", "<color=white>HH</color>", 60, {200, 100});
    // White letters and their grey edges have equal red and green, so they cannot pass this test;
    // only the shadow's red can.
    auto redPixels = [&](const Image& frame) {
        int n = 0;
        for (Color c : frame.pixels) n += c.r > 150 && c.g < 80 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(redPixels(Render()), 0);
    label.shadow = true;
    label.shadowColor = UiColor::Rgb(255, 0, 0);
    // The offset makes part of the copy show beside the white letters, where it can be counted.
    label.shadowOffset = {4, -4};
    EXPECT_GT(redPixels(Render()), 30);
}

TEST_F(ImageDraw, LabelShowsOnlyTheVisibleCharacters) {
    world->services().Provide(*fonts);
    image->color = UiColor::Clear();
    Label& label = ui::CreateLabel(canvas->gameObject(), "Label", "HH<b>HH</b>", 40, {200, 100});
    // Gives the x of the rightmost bright column, or -1 when the frame has none.
    auto rightmostLit = [&](const Image& frame) {
        int right = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.At(x, y).r > 128) right = std::max(right, x);
        return right;
    };
    int full = rightmostLit(Render());
    // Makes sure the whole text is wide enough for the comparisons with its half to mean
    // something.
    ASSERT_GT(full, 40);
    label.maxVisibleCharacters = 2;
    int two = rightmostLit(Render());
    EXPECT_GT(two, 0);
    EXPECT_LT(two, full / 2 + 5) << "two of four equal letters show";
    // Tags do not count as characters. If they did, a limit of 3 would end inside the bold tag and
    // show no more than two letters.
    label.maxVisibleCharacters = 3;  // one letter into the bold run
    int three = rightmostLit(Render());
    EXPECT_GT(three, two);
    EXPECT_LT(three, full);
    // Zero is a real limit that hides the whole text, not a way of saying "no limit".
    label.maxVisibleCharacters = 0;
    EXPECT_EQ(rightmostLit(Render()), -1);
}

}  // namespace
}  // namespace engine
