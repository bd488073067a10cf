/*
 * Checks when TextCache rasterizes text, what it evicts and where its drawn text lands.
 * RasterizeCount is the main probe: a repeated Get that leaves it unchanged was a hit, and one
 * that raises it had to make the texture again. Eviction is tested separately for the entry limit
 * and for the pixel budget. The drawing test reads the frame back and counts bright pixels in and
 * around the measured box.
 */
#include "engine/gfx/TextCache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "HeadlessFixture.h"
#include "engine/gfx/FontLibrary.h"

namespace engine::testing {
namespace {

// Holds the fonts only. Each test makes its cache as a local, so the cache is gone before TearDown
// releases the fonts and the renderer fixture.
class TextCacheTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        fonts_ = std::make_unique<FontLibrary>(std::filesystem::path(KELVANE_ASSETS_DIR) / "fonts");
    }
    void TearDown() override {
        fonts_.reset();
        HeadlessFixture::TearDown();
    }
    // Pixels of the frame within `area` that are brighter than the background.
    int LitPixels(const RectF& area) {
        const Image f = R().ReadPixels();
        int lit = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.Bottom()) && y < f.height; ++y) {
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.Right()) && x < f.width; ++x) {
                // Only the red channel is compared, which suits white text on black. The loops
                // stop at the frame's far edges but do not clamp the near ones, so an area must
                // not start at a negative coordinate.
                lit += f.At(x, y).r > 100 ? 1 : 0;
            }
        }
        return lit;
    }
    std::unique_ptr<FontLibrary> fonts_;
};

TEST_F(TextCacheTest, UnchangedTextIsRasterizedOnceAndEveryKeyPartCounts) {
    TextCache cache(R(), *fonts_);
    const TextStyle base{fonts::SANS, 20, FontStyle::Regular, colors::WHITE};
    const Texture* first = cache.Get("Kelvane", base);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Get("Kelvane", base), first);
    EXPECT_EQ(cache.RasterizeCount(), 1u);

    // Alpha is applied when drawing, so a fade reuses the texture.
    TextStyle faded = base;
    faded.color.a = 40;
    EXPECT_EQ(cache.Get("Kelvane", faded), first);
    EXPECT_EQ(cache.RasterizeCount(), 1u);

    struct Row { const char* what; std::string text; TextStyle style; };
    // Every variant differs from the base in a single field, so a missed rasterization points to
    // the one key part that was ignored.
    TextStyle serif = base, bigger = base, bold = base, red = base;
    serif.family = fonts::SERIF;
    bigger.size = 21;
    bold.style = FontStyle::Bold;
    red.color = Color{255, 0, 0, 255};
    const Row changes[] = {
        {"text", "Kelvane!", base}, {"family", "Kelvane", serif}, {"size", "Kelvane", bigger},
        {"style", "Kelvane", bold}, {"colour", "Kelvane", red},
    };
    // Starts at 1 for the base text; the five rows each add one, ending at 6. The second Get of a
    // row must leave the count alone, which shows that the variant was stored under its own key.
    std::size_t expected = 1;
    for (const Row& row : changes) {
        cache.Get(row.text, row.style);
        EXPECT_EQ(cache.RasterizeCount(), ++expected) << row.what << " change was not re-rasterized";
        cache.Get(row.text, row.style);
        EXPECT_EQ(cache.RasterizeCount(), expected) << row.what << " variant rasterized twice";
    }
    // Empty text has no texture, so callers of Get must be ready for null.
    EXPECT_EQ(cache.Get("", base), nullptr);
}

TEST_F(TextCacheTest, LeastRecentlyUsedTextIsDroppedPastCapacity) {
    TextCache cache(R(), *fonts_, 2);
    const TextStyle style;
    cache.Get("one", style);
    cache.Get("two", style);
    cache.Get("one", style);    // "two" is now the oldest
    cache.Get("three", style);  // drops "two"
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.RasterizeCount(), 3u);
    // Asking for "one" first proves it survived, since the count stays at 3. Asking for "two" then
    // raises it to 4, which proves that "two" was the one dropped.
    cache.Get("one", style);
    EXPECT_EQ(cache.RasterizeCount(), 3u);
    cache.Get("two", style);
    EXPECT_EQ(cache.RasterizeCount(), 4u);
}

TEST_F(TextCacheTest, PixelBudgetDropsOldTextButKeepsTheNewest) {
    const TextStyle style;
    TextCache probe(R(), *fonts_);
    const Texture* one = probe.Get("one", style);
    // The cost of an entry is its texture's width times height; the cast makes the product a
    // size_t rather than an int.
    const std::size_t onePixels = static_cast<std::size_t>(one->Width()) * one->Height();
    EXPECT_EQ(probe.Pixels(), onePixels);

    // The entry limit of 100 is far out of reach, so the pixel budget alone decides. At one and a
    // half times the cost of "one", a second word of similar width goes over it and the older word
    // leaves.
    TextCache cache(R(), *fonts_, 100, onePixels + onePixels / 2);  // room for about one
    cache.Get("one", style);
    cache.Get("two", style);
    EXPECT_EQ(cache.Size(), 1u);
    cache.Get("two", style);
    EXPECT_EQ(cache.RasterizeCount(), 2u);  // "two" stayed
    // Wider than the whole budget: still kept, as the only entry.
    const Texture* wide = cache.Get("a line far wider than the whole budget allows", style);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Pixels(), static_cast<std::size_t>(wide->Width()) * wide->Height());
    cache.Clear();
    EXPECT_EQ(cache.Pixels(), 0u);
}

TEST_F(TextCacheTest, DrawnTextLightsPixelsOnlyInsideItsBox) {
    TextCache cache(R(), *fonts_);
    R().Clear(colors::BLACK);
    const TextStyle style{fonts::SERIF, 24, FontStyle::Regular, colors::WHITE};
    const PointF size = cache.Draw("Келвейн", style, {10, 10});
    // Draw returns the size it covered, which must agree with the font's own measurements, because
    // layout may rely on either. The Cyrillic text is multi-byte in UTF-8, so measuring by bytes
    // would not match.
    Font& font = fonts_->Get(fonts::SERIF, 24);
    EXPECT_EQ(static_cast<int>(size.x), font.MeasureWidth("Келвейн"));
    EXPECT_EQ(static_cast<int>(size.y), font.Height());
    const RectF box{10, 10, size.x, size.y};
    EXPECT_GT(LitPixels(box), 50);
    EXPECT_EQ(LitPixels({0, 0, WIDTH, 10}), 0);
    // The strip begins one pixel past the right edge, which leaves room for a fractional or
    // antialiased border.
    EXPECT_EQ(LitPixels({box.Right() + 1, 0, WIDTH - box.Right() - 1, HEIGHT}), 0);

    // A transparent draw changes nothing.
    R().Clear(colors::BLACK);
    TextStyle invisible = style;
    invisible.color.a = 0;
    cache.Draw("Келвейн", invisible, {10, 10});
    EXPECT_EQ(LitPixels(box), 0);
}

}  // namespace
}  // namespace engine::testing
