/*
 * Draws simple shapes with known colours into the headless window, reads the frame back and probes
 * single pixels, mostly just inside and just outside an edge. Expected values are worked out from
 * the rectangles and colours passed in. Clip, opacity and render target work as stacks or scopes
 * on the one renderer of the fixture, so several tests check that the outer state returns after
 * the inner one ends. The later tests write PNG files to the temp folder, including ways in which
 * that fails, and compare frame signatures, which are taken without drawing.
 */
#include "engine/gfx/Renderer.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "HeadlessFixture.h"
#include "engine/core/Errors.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/PlatformError.h"
#include "engine/gfx/Texture.h"

namespace engine::testing {
namespace {

// Not black and with three different channels, so an untouched pixel can't be mistaken for a
// cleared one, and blends over it can be checked channel by channel.
constexpr Color BG{10, 20, 40, 255};
constexpr Color RED{255, 0, 0, 255};
constexpr Color GREEN{0, 255, 0, 255};
constexpr Color BLUE{0, 0, 255, 255};

class RendererTest : public HeadlessFixture {
protected:
    // A texture whose pixels are `colors`, row by row.
    Texture MakeTexture(int w, int h, const std::vector<Color>& colors) {
        // RGBA32 puts the bytes in the order red, green, blue, alpha on every machine, the layout
        // the copy below needs from Color. The list must hold w x h colours.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y) {
            // Copied a row at a time, because the surface's pitch may be larger than w x 4.
            std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, &colors[y * w], w * 4);
        }
        Texture t = Texture::FromSurface(R(), s);
        SDL_FreeSurface(s);
        return t;
    }
    // Reads the window as it is now, so a later draw needs another call.
    Image Frame() { return R().ReadPixels(); }
};

TEST_F(RendererTest, HeadlessUsesAnOffscreenDriverAndTheRequestedSize) {
    const std::string driver = session_->VideoDriver();
    EXPECT_TRUE(driver == "offscreen" || driver == "dummy") << driver;
    EXPECT_EQ(R().Width(), WIDTH);
    EXPECT_EQ(R().Height(), HEIGHT);
}

TEST_F(RendererTest, FilledAndOutlinedRectsAndLinesLandOnTheirPixels) {
    R().Clear(BG);
    // Covers x 10 to 39 and y 10 to 29: the start is included, the start plus the size is not.
    R().FillRect({10, 10, 30, 20}, RED);
    // The outline lies within the rectangle. It spans 60 to 99 across, so its sides are 60 to 62
    // and 97 to 99, and the probe at (96, 36) is just inside the hollow.
    R().DrawRect({60, 10, 40, 30}, GREEN, 3);
    R().DrawLine({0, 100}, {159, 100}, colors::WHITE);
    const Image f = Frame();
    struct Probe { int x, y; Color want; };
    const Probe probes[] = {
        {10, 10, RED}, {39, 29, RED}, {40, 29, BG}, {5, 5, BG},          // fill edges are exclusive
        {60, 10, GREEN}, {62, 20, GREEN}, {63, 20, BG}, {80, 25, BG},    // 3-pixel outline, hollow
        {99, 39, GREEN}, {97, 20, GREEN}, {96, 36, BG},
        {80, 100, colors::WHITE}, {80, 99, BG}, {80, 101, BG},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(ColorNear(f.At(p.x, p.y), p.want)) << "at " << p.x << "," << p.y;
    }
}

TEST_F(RendererTest, TranslucencyAndOpacityStackBlendOverTheBackground) {
    // On black, a white shape's grey level is its opacity: 0.5 gives about 128 and 0.25 about 64.
    R().Clear(colors::BLACK);
    R().FillRect({0, 0, 40, 40}, colors::WHITE.WithAlpha(128));
    {
        Renderer::OpacityScope half(R(), 0.5f);
        R().FillRect({40, 0, 40, 40}, colors::WHITE);
        Renderer::OpacityScope quarter(R(), 0.5f);  // nested: multiplies to 0.25
        R().FillRect({80, 0, 40, 40}, colors::WHITE);
    }
    R().FillRect({120, 0, 40, 40}, colors::WHITE);  // scopes closed: opaque again
    const Image f = Frame();
    EXPECT_TRUE(ColorNear(f.At(20, 20), {128, 128, 128, 255}));
    EXPECT_TRUE(ColorNear(f.At(60, 20), {128, 128, 128, 255}));
    EXPECT_TRUE(ColorNear(f.At(100, 20), {64, 64, 64, 255}));
    EXPECT_TRUE(ColorNear(f.At(140, 20), colors::WHITE));
}

TEST_F(RendererTest, ClipsIntersectAndPopBack) {
    R().Clear(BG);
    R().PushClip({0, 0, 50, 50});
    R().PushClip({40, 40, 100, 100});
    // The first clip ends at 50 and the second starts at 40, so 10 x 10 pixels are left.
    EXPECT_EQ(R().CurrentClip(), (RectF{40, 40, 10, 10}));
    // The fill asks for the whole window, so what turns red shows the clip alone.
    R().FillRect(R().Bounds(), RED);
    R().PopClip();
    // This square lies outside the inner clip, so it appears only if the pop brought the first one
    // back.
    R().FillRect({0, 0, 20, 20}, GREEN);
    R().PushClip({100, 100, 0, 0});  // empty clip: nothing at all is drawn
    R().FillRect(R().Bounds(), BLUE);
    R().PopClip();
    R().PopClip();
    R().FillRect({150, 110, 10, 10}, GREEN);  // no clip left
    const Image f = Frame();
    EXPECT_TRUE(ColorNear(f.At(45, 45), RED));
    EXPECT_TRUE(ColorNear(f.At(39, 45), BG));
    EXPECT_TRUE(ColorNear(f.At(50, 50), BG));
    EXPECT_TRUE(ColorNear(f.At(10, 10), GREEN));
    EXPECT_TRUE(ColorNear(f.At(120, 60), BG));  // the empty clip let no blue through
    EXPECT_TRUE(ColorNear(f.At(155, 115), GREEN));
}

TEST_F(RendererTest, TexturesStretchTintTakeSourcePartsAndRotate) {
    const Texture redBlue = MakeTexture(2, 1, {RED, BLUE});
    const Texture white = MakeTexture(1, 1, {colors::WHITE});
    R().Clear(BG);
    // Two texture pixels stretched to 40 give 20 window pixels to each colour. The probes at 5 and
    // 35 stay clear of the seam, where the two may mix.
    R().DrawTexture(redBlue, {0, 0, 40, 20});
    TextureDrawOptions rotated;
    // Half a turn about the middle swaps the two ends.
    rotated.angleDegrees = 180;
    R().DrawTexture(redBlue, {0, 30, 40, 20}, rotated);
    TextureDrawOptions rightHalf;
    // The source is in texture pixels, so this is the blue one alone, stretched over the full 40.
    rightHalf.source = RectF{1, 0, 1, 1};
    R().DrawTexture(redBlue, {0, 60, 40, 20}, rightHalf);
    TextureDrawOptions tinted;
    // The tint multiplies the white texel to green at about half alpha. Over the background that
    // gives 10 / 2 = 5, 255 / 2 + 20 / 2 = 138 and 40 / 2 = 20, with one more step of tolerance
    // for rounding.
    tinted.tint = Color{0, 255, 0, 128};
    R().DrawTexture(white, {60, 0, 20, 20}, tinted);
    TextureDrawOptions flipped;
    flipped.flipX = true;
    R().DrawTexture(redBlue, {60, 30, 40, 20}, flipped);
    const Image f = Frame();
    EXPECT_TRUE(ColorNear(f.At(5, 10), RED));
    EXPECT_TRUE(ColorNear(f.At(35, 10), BLUE));
    EXPECT_TRUE(ColorNear(f.At(5, 40), BLUE));
    EXPECT_TRUE(ColorNear(f.At(35, 40), RED));
    EXPECT_TRUE(ColorNear(f.At(5, 70), BLUE));
    EXPECT_TRUE(ColorNear(f.At(35, 70), BLUE));
    // Half-transparent green over the background.
    EXPECT_TRUE(ColorNear(f.At(70, 10), {5, 138, 20, 255}, 3));
    EXPECT_TRUE(ColorNear(f.At(65, 40), BLUE));
    EXPECT_TRUE(ColorNear(f.At(95, 40), RED));
}

TEST_F(RendererTest, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
    // The border cells differ by as little as one step of red, so the probes below compare with a
    // tolerance of 0. With the usual 2, swapped cells would pass.
    const Color cells[9] = {{1, 0, 0, 255},   {2, 0, 0, 255},   {3, 0, 0, 255},
                            {4, 0, 0, 255},   {200, 200, 0, 255}, {6, 0, 0, 255},
                            {7, 0, 0, 255},   {8, 0, 0, 255},   {9, 0, 0, 255}};
    // 6x6 texture: 2-pixel borders, 2x2 centre; each cell one colour.
    std::vector<Color> pixels(36);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Integer division finds the cell: the pixel at x 5, y 3 is in column 2 of row 1, so
            // it takes cell 5.
            pixels[y * 6 + x] = cells[(y / 2) * 3 + x / 2];
        }
    }
    const Texture panel = MakeTexture(6, 6, pixels);
    R().Clear(BG);
    R().DrawNineSlice(panel, {10, 10, 60, 40}, {2, 2, 2, 2});
    // The last argument leaves out the centre, so the middle of this panel keeps the background.
    R().DrawNineSlice(panel, {90, 10, 60, 40}, {2, 2, 2, 2}, colors::WHITE, false);
    const Image f = Frame();
    struct Probe { int x, y; Color want; };
    const Probe probes[] = {
        {10, 10, cells[0]}, {11, 11, cells[0]}, {12, 12, cells[4]},  // corner is exactly 2 pixels
        {40, 10, cells[1]}, {69, 10, cells[2]}, {10, 30, cells[3]},
        {40, 30, cells[4]}, {69, 30, cells[5]}, {10, 49, cells[6]},
        {40, 49, cells[7]}, {69, 49, cells[8]}, {70, 49, BG},
        {120, 30, BG}, {90, 10, cells[0]}, {120, 10, cells[1]},  // hollow variant
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(ColorNear(f.At(p.x, p.y), p.want, 0)) << "at " << p.x << "," << p.y;
    }
}

TEST_F(RendererTest, TrianglesFillTheirAreaWithVertexColours) {
    R().Clear(BG);
    // A quad from two indexed triangles, and one loose triangle with a half-faded colour.
    const Vertex quad[] = {{{10, 10}, RED, {}}, {{50, 10}, RED, {}}, {{50, 50}, RED, {}}, {{10, 50}, RED, {}}};
    // Vertices 0 and 2 are shared along the diagonal. The probe at (45, 15) is in the first
    // triangle and the one at (15, 45) in the second, so losing either shows.
    const int indices[] = {0, 1, 2, 0, 2, 3};
    R().DrawTriangles(nullptr, quad, indices);
    const Vertex loose[] = {{{100, 10}, GREEN, {}}, {{150, 10}, GREEN, {}}, {{100, 60}, GREEN, {}}};
    {
        // The opacity also applies to vertex colours, so green over the background gives the same
        // mix as a half-transparent tint.
        Renderer::OpacityScope half(R(), 0.5f);
        R().DrawTriangles(nullptr, loose);
    }
    const Image f = Frame();
    EXPECT_TRUE(ColorNear(f.At(15, 45), RED));
    EXPECT_TRUE(ColorNear(f.At(45, 15), RED));
    EXPECT_TRUE(ColorNear(f.At(55, 30), BG));
    EXPECT_TRUE(ColorNear(f.At(105, 15), {5, 138, 20, 255}, 3));
    // The slanted side runs where x + y = 160. This point sums to 200 and is outside, while (105,
    // 15) sums to 120 and is inside.
    EXPECT_TRUE(ColorNear(f.At(145, 55), BG));  // the other half of the box stays empty
}

TEST_F(RendererTest, RenderToTextureThenDrawItAndRestoreTheWindowState) {
    Texture target = Texture::CreateTarget(R(), 20, 20);
    R().Clear(BG);
    // This clip ends at x 130, inside the area where the target is drawn later, so its return can
    // be seen.
    R().PushClip({0, 0, 130, 120});
    {
        // Inside the scope size and clip are the target's. Its end must restore the window's width
        // and clip, which the checks below depend on.
        Renderer::RenderTargetScope scope(R(), &target);
        EXPECT_EQ(R().Width(), 20);
        EXPECT_EQ(R().CurrentClip(), (RectF{0, 0, 20, 20}));  // fresh clip stack
        R().Clear(RED);
        R().FillRect({0, 0, 10, 20}, GREEN);
    }
    EXPECT_EQ(R().Width(), WIDTH);
    // Drawn at twice its size: green covers 100 to 119 and red starts at 120. From 130 on the clip
    // cuts it off.
    R().DrawTexture(target, {100, 50, 40, 40});
    const Image f = Frame();
    EXPECT_TRUE(ColorNear(f.At(105, 60), GREEN));
    EXPECT_TRUE(ColorNear(f.At(125, 60), RED));
    EXPECT_TRUE(ColorNear(f.At(135, 60), BG));  // the outer clip came back
}

TEST_F(RendererTest, ScreenshotWritesThePixelsOfTheFrame) {
    R().Clear(BG);
    R().FillRect({20, 30, 50, 40}, RED);
    R().FillRect({100, 10, 20, 100}, Color{0, 128, 255, 255});
    // The process id keeps test runs that share the temp folder from using the same file.
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("kelvane_shot_" + std::to_string(::getpid()) + ".png");
    R().SaveScreenshot(path);
    const Image written = LoadImage(path);
    const Image frame = Frame();
    ASSERT_EQ(written.width, WIDTH);
    ASSERT_EQ(written.height, HEIGHT);
    // PNG loses nothing, so the pixels must match exactly and no tolerance is used.
    EXPECT_TRUE(written.pixels == frame.pixels);
    EXPECT_TRUE(ColorNear(written.At(30, 40), RED));
    // The picture is written under this name first, and the temporary file must be gone once the
    // save succeeds.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    std::filesystem::remove(path);
}

TEST_F(RendererTest, ScreenshotIntoAMissingFolderFailsNamingTheFileAndCreatesNothing) {
    R().Clear(BG);
    const std::filesystem::path missing = std::filesystem::path(::testing::TempDir()) / ("kelvane_no_folder_" + std::to_string(::getpid()));
    try {
        R().SaveScreenshot(missing / "x" / "out.png");
        FAIL() << "expected FileError";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find((missing / "x" / "out.png").string()), std::string::npos) << e.what();
        // "Success" is the text for error number zero, so seeing it would mean that the real cause
        // was lost before the message was made.
        EXPECT_NE(e.reason(), "Success");
    }
    // The save must not create the missing folders on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Where a screenshot may go and what a failure leaves: over a regular file by a rename (a
// full disk keeps the old picture and says so), into a device or a pipe directly (never
// replacing it), never over a folder.
TEST_F(RendererTest, ScreenshotTargetsAndFailures) {
    R().Clear(BG);
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("kelvane_targets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Image small{4, 3, std::vector<Color>(12, RED)};

    // A folder: refused with a reason, not "Success".
    try {
        SavePng(small, dir);
        FAIL() << "wrote over a folder";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
    }

    // A full disk: the process may not write past 128 bytes, like a volume that is full.
    const std::filesystem::path old = dir / "old.png";
    SavePng(small, old);
    const std::uintmax_t oldSize = std::filesystem::file_size(old);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead, as on a full disk.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // The hard limit stays as it was, because a process may raise its soft limit again only up to
    // that.
    tiny.rlim_cur = 128;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The message is kept and checked after the limit is lifted, since the limit holds for the
    // whole process. If nothing is thrown it stays empty, and the check on its start fails.
    std::string error;
    try {
        R().SaveScreenshot(old);
    } catch (const FileError& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(error.starts_with("write '" + old.string() + ".tmp")) << error;
    EXPECT_EQ(std::filesystem::file_size(old), oldSize) << "the old picture was replaced";
    // The size alone could match by chance, so the old picture is also decoded and compared.
    EXPECT_EQ(LoadImage(old).pixels, small.pixels);

    // A pipe: written into as it is, and still a pipe afterwards.
    const std::filesystem::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first and without blocking, because opening a pipe waits for the
    // other end. With a reader in place the save can open it for writing, and the small PNG waits
    // in the pipe until it is read.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SavePng(small, fifo);
    std::vector<std::uint8_t> got(65536);
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // A failed read gives -1, which must stop here before it is turned into a size.
    ASSERT_GT(n, 8);
    got.resize(static_cast<std::size_t>(n));
    // The pipe must carry the same bytes as the encoder returns, with nothing before or after
    // them.
    EXPECT_EQ(got, EncodePng(small));
    std::filesystem::remove_all(dir);
}

TEST_F(RendererTest, LoadingAMissingOrBrokenImageNamesTheFile) {
    const std::filesystem::path broken =
        std::filesystem::path(::testing::TempDir()) / ("kelvane_broken_" + std::to_string(::getpid()) + ".png");
    {
        FILE* f = std::fopen(broken.string().c_str(), "wb");
        std::fputs("not a png", f);
        std::fclose(f);
    }
    struct Row { std::filesystem::path path; const char* fault; };
    // A missing file and one that is not a picture must give different messages, both with the
    // path.
    const Row rows[] = {{"/no/such/picture.png", "not found"}, {broken, "cannot decode"}};
    for (const Row& row : rows) {
        try {
            Texture::FromFile(R(), row.path);
            // ADD_FAILURE records the miss and goes on to the next row, where FAIL would leave the
            // test and skip the cleanup.
            ADD_FAILURE() << "expected AssetError for " << row.path;
        } catch (const AssetError& e) {
            EXPECT_EQ(e.Path(), row.path.string());
            EXPECT_NE(std::string(e.what()).find(row.fault), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(broken);
}

// A frame's signature stands for its picture: the same draws give the same value, any
// change a player could see gives another, and nothing reaches the window meanwhile.
TEST_F(RendererTest, SignatureChangesWithWhatWouldBeSeenAndDrawsNothing) {
    Texture red = MakeTexture(2, 2, std::vector<Color>(4, RED));
    Texture blue = MakeTexture(2, 2, std::vector<Color>(4, BLUE));
    // What one frame shows. The rows below change a single field from the base, so a matching
    // signature points at the field that was ignored.
    struct Look { float x; Color fill; float opacity; float clipW; const Texture* texture; };
    const auto sign = [&](const Look& f) {
        // Without a reset, state left by an earlier pass could change the value and two equal
        // looks would differ.
        R().ResetDrawState();
        R().BeginSignature();
        R().Clear(BG);
        R().PushOpacity(f.opacity);
        R().PushClip({0, 0, f.clipW, 100});
        R().FillRect({f.x, 10, 20, 20}, f.fill);
        R().DrawTexture(*f.texture, {50, 50, 8, 8});
        R().PopClip();
        R().PopOpacity();
        return R().EndSignature();
    };
    // Marks the window before any signature is taken, so a draw that got through would cover the
    // green.
    R().Clear(GREEN);
    const Look base{10, RED, 1.0f, 100, &red};
    const std::uint64_t first = sign(base);
    EXPECT_EQ(sign(base), first);
    // Both textures have the same size, so the last row differs in nothing but which picture is
    // drawn. The clip at 99 cuts neither shape, yet it must still give another value.
    struct Row { const char* change; Look look; };
    const Row rows[] = {
        {"moved half a pixel", {10.5f, RED, 1.0f, 100, &red}},
        {"another colour", {10, Color{254, 0, 0, 255}, 1.0f, 100, &red}},
        {"faded", {10, RED, 0.5f, 100, &red}},
        {"clipped", {10, RED, 1.0f, 99, &red}},
        {"another picture", {10, RED, 1.0f, 100, &blue}},
    };
    for (const Row& row : rows) {
        EXPECT_NE(sign(row.look), first) << row.change;
    }
    // Only the green clear before the signatures is in the window.
    const Image f = Frame();
    // These two points lie inside the signed rectangle and the signed texture, the places where a
    // leaked draw would show.
    EXPECT_TRUE(ColorNear(f.At(15, 15), GREEN));
    EXPECT_TRUE(ColorNear(f.At(52, 52), GREEN));
    EXPECT_FALSE(R().Signing());
    R().FillRect({10, 10, 20, 20}, RED);
    EXPECT_TRUE(ColorNear(Frame().At(15, 15), RED)) << "drawing works again after EndSignature";
}

}  // namespace
}  // namespace engine::testing
