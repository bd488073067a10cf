/*
 * Opens the fonts of the assets folder through the library and checks how a family, size and style
 * become an open font, and how that font measures, fits and draws text. Each test builds its own
 * library on top of the headless session, so counts of open fonts start afresh. Expected widths
 * are mostly measured through the fonts themselves instead of being written down as pixels, so the
 * checks compare methods with each other: Fit with MeasureWidth, and RenderSurface with both. A
 * font hands characters it lacks to its fallback of the same size, and several tests depend on
 * that link.
 */
#include "engine/gfx/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "HeadlessFixture.h"
#include "engine/gfx/PlatformError.h"

namespace engine::testing {
namespace {

const std::filesystem::path FONTS_DIR = std::filesystem::path(KELVANE_ASSETS_DIR) / "fonts";

class FontLibraryTest : public HeadlessFixture {
protected:
    // The library is built after the base has started SDL and goes before the base shuts it down,
    // so no font outlives the session. That is why it is held by pointer and not built with the
    // fixture.
    void SetUp() override {
        HeadlessFixture::SetUp();
        library_ = std::make_unique<FontLibrary>(FONTS_DIR);
    }
    void TearDown() override {
        library_.reset();
        HeadlessFixture::TearDown();
    }
    std::unique_ptr<FontLibrary> library_;
};

TEST_F(FontLibraryTest, EveryShippedFamilyCoversLatinAndCyrillic) {
    // A 32-bit string holds one character per element, so the loop below visits letters and not
    // UTF-8 bytes.
    const std::u32string letters = U"KelvaneКелвейнЖЩЯёъ";
    for (const std::string& family : library_->Families()) {
        if (family == fonts::DYSLEXIC) continue;  // Latin only, below
        Font& font = library_->Get(family, 20);
        for (char32_t c : letters) {
            EXPECT_TRUE(font.HasGlyph(c)) << family << " lacks U+" << std::hex << static_cast<unsigned>(c);
        }
        EXPECT_GT(font.MeasureWidth("Келвейн"), 0) << family;
    }
    // The loop passes on an empty list of families, so the expected ones are asked for by name
    // too.
    EXPECT_TRUE(library_->HasFamily(fonts::SERIF));
    EXPECT_TRUE(library_->HasFamily(fonts::SANS));
    EXPECT_TRUE(library_->HasFamily(fonts::FANCY));
    EXPECT_TRUE(library_->HasFamily(fonts::FALLBACK));
    // The dyslexia-friendly face has Latin only: Bulgarian and Russian readers get another.
    Font& dyslexic = library_->Get(fonts::DYSLEXIC, 20);
    // Wrapping the literal in a string drops its closing zero, which a loop over the bare array
    // would also test as a character.
    for (char32_t c : std::u32string(U"Kelvane?!,."))
        EXPECT_TRUE(dyslexic.HasGlyph(c)) << "OpenDyslexic lacks U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_FALSE(dyslexic.HasGlyph(U'Ж')) << "if it gained Cyrillic, the reading font choice could use it";
}

TEST_F(FontLibraryTest, StylesOpenTheirOwnFileOrAreSynthesized) {
    struct Row { const char* family; FontStyle style; const char* file; };
    // Where a family has a file for the style, that file is expected. Play has no italic here:
    // Italic starts from the regular file and BoldItalic from the bold one, so just the slant is
    // added.
    const Row rows[] = {
        {fonts::SERIF, FontStyle::Regular, "PTSerif-Regular.ttf"},
        {fonts::SERIF, FontStyle::BoldItalic, "PTSerif-BoldItalic.ttf"},
        {fonts::SANS, FontStyle::Italic, "PTSans-Italic.ttf"},
        {fonts::FANCY, FontStyle::Bold, "Play-Bold.ttf"},
        {fonts::FANCY, FontStyle::Italic, "Play-Regular.ttf"},        // slanted by SDL_ttf
        {fonts::FANCY, FontStyle::BoldItalic, "Play-Bold.ttf"},
        {fonts::FALLBACK, FontStyle::Italic, "DejaVuSans.ttf"},
    };
    for (const Row& row : rows) {
        const Font& font = library_->Get(row.family, 18, row.style);
        EXPECT_EQ(std::filesystem::path(font.File()).filename(), row.file) << row.family << " " << ToString(row.style);
        // The font reports the style that was asked for, even where its file is plain and the rest
        // is faked.
        EXPECT_EQ(font.Style(), row.style);
        // SDL_ttf reports the face's own styles plus the faked ones: together, what was asked.
        const int want = (HasFlag(row.style, FontStyle::Bold) ? TTF_STYLE_BOLD : 0) |
                         (HasFlag(row.style, FontStyle::Italic) ? TTF_STYLE_ITALIC : 0);
        EXPECT_EQ(TTF_GetFontStyle(font.Raw()), want) << row.family << " " << ToString(row.style);
    }
}

// Addresses are compared, since the point is that a second request returns the same object and not
// an equal one.
TEST_F(FontLibraryTest, SameRequestGivesTheSameOpenFont) {
    Font& a = library_->Get(fonts::SERIF, 28);
    Font& b = library_->Get(fonts::SERIF, 28);
    Font& c = library_->Get(fonts::SERIF, 24);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    // The fallback comes from the same cache, so asking for it by name finds the font already
    // opened at size 28 and does not raise the count.
    EXPECT_EQ(a.Fallback(), &library_->Get(fonts::FALLBACK, 28));
    // The fallback has none of its own, which ends the chain.
    EXPECT_EQ(library_->Get(fonts::FALLBACK, 28).Fallback(), nullptr);
    EXPECT_EQ(library_->OpenCount(), 4u);  // two PT Serif sizes and their DejaVu fallbacks
    EXPECT_GT(a.LineSkip(), c.LineSkip());
}

// A reader who switches face keeps the page's rhythm: every reading face advances its
// lines by about the same share of its size, whatever the face file declares.
TEST_F(FontLibraryTest, ReadingFacesAdvanceTheirLinesAlike) {
    constexpr int SIZE = 40;
    for (const char* family : {fonts::SERIF, fonts::SANS, fonts::FANCY, fonts::FALLBACK, fonts::DYSLEXIC}) {
        for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
            SCOPED_TRACE(std::string(family) + " " + ToString(style));
            // The line advance as a share of the font size. At 40 the limits allow 44 to 58
            // pixels.
            const double ems = static_cast<double>(library_->Get(family, SIZE, style).LineSkip()) / SIZE;
            EXPECT_GE(ems, 1.1);
            EXPECT_LE(ems, 1.45);
        }
    }
    // The limit only shortens: a face within it keeps its own skip.
    Font& serif = library_->Get(fonts::SERIF, SIZE);
    // A limit far above the face's own skip must change nothing: 1.294 x 40 is 51.76, which gives
    // 52.
    serif.LimitLineSkip(1000);
    EXPECT_EQ(serif.LineSkip(), 52);  // PT Serif's own 1.294 em
}

// An unknown family and a size of zero or far too large are mistakes of the caller, so they throw
// invalid_argument. Trouble with files throws AssetError, as the next test shows.
TEST_F(FontLibraryTest, BadRequestsAreRejected) {
    EXPECT_THROW(library_->Get("Comic Sans", 20), std::invalid_argument);
    EXPECT_THROW(library_->Get(fonts::SANS, 0), std::invalid_argument);
    EXPECT_THROW(library_->Get(fonts::SANS, 9999), std::invalid_argument);
}

TEST_F(FontLibraryTest, MissingFolderOrFileIsNamedInTheError) {
    try {
        // The constructor itself must throw, before any font is asked for. FAIL returns from the
        // test, so a missing throw does not fall into the handler.
        FontLibrary missing("/no/such/fonts");
        FAIL() << "expected AssetError";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.Path(), "/no/such/fonts");
        EXPECT_NE(std::string(e.what()).find("KELVANE_ASSETS_DIR"), std::string::npos) << e.what();
    }
    try {
        // A table of one face whose file does not exist, in a folder that does. The error must
        // carry the full path of the file and the family it belongs to.
        FontLibrary partial(FONTS_DIR, {{"Ghost", FontStyle::Regular, "Ghost-Regular.ttf"}});
        FAIL() << "expected AssetError";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.Path(), (FONTS_DIR / "Ghost-Regular.ttf").string());
        EXPECT_NE(std::string(e.what()).find("\"Ghost\""), std::string::npos) << e.what();
    }
}

TEST_F(FontLibraryTest, MeasuringAddsUpAndFitStopsOnCodePoints) {
    Font& font = library_->Get(fonts::SERIF, 24);
    EXPECT_EQ(font.MeasureWidth(""), 0);
    const int word = font.MeasureWidth("word");
    const int two = font.MeasureWidth("word word");
    EXPECT_GT(word, 0);
    EXPECT_GT(two, 2 * word);  // plus the space

    const std::string cyr = "Келвейн";  // 7 letters, 2 bytes each
    const int full = font.MeasureWidth(cyr);
    struct Row { int maxWidth; std::size_t bytes; };
    // Both the exact width and more room give the whole text, and zero or less gives none. "Кел"
    // is 3 letters or 6 bytes, and one spare pixel must not reach into the next letter and return
    // 7.
    const Row rows[] = {
        {full, cyr.size()}, {full + 100, cyr.size()}, {0, 0}, {-5, 0},
        {font.MeasureWidth("Кел"), 6}, {font.MeasureWidth("Кел") + 1, 6},
    };
    for (const Row& row : rows) {
        const TextFit fit = font.Fit(cyr, row.maxWidth);
        EXPECT_EQ(fit.bytes, row.bytes) << "max " << row.maxWidth;
        // With a negative limit the fitted width is still 0, not negative.
        EXPECT_LE(fit.width, std::max(0, row.maxWidth));
        // The width that Fit returns is that of the prefix measured alone, so a caller need not
        // measure it again.
        EXPECT_EQ(fit.width, font.MeasureWidth(std::string_view(cyr).substr(0, fit.bytes)));
    }
    const auto glyph = font.Glyph(U'Ж');
    ASSERT_TRUE(glyph.has_value());
    EXPECT_GT(glyph->advance, 0);
    EXPECT_FALSE(font.Glyph(U'漢').has_value());  // no CJK in PT Serif
}

TEST_F(FontLibraryTest, MissingCharactersComeFromTheFallbackInMeasureFitAndRender) {
    Font& sans = library_->Get(fonts::SANS, 24);
    Font& dejavu = library_->Get(fonts::FALLBACK, 24);
    // Both conditions must hold or the test shows nothing: if the sans face had its own star, the
    // fallback would not be used.
    ASSERT_FALSE(sans.HasGlyph(U'★'));
    ASSERT_TRUE(dejavu.HasGlyph(U'★'));
    const std::string text = "a★b";  // 1 + 3 + 1 bytes
    const int expected = sans.MeasureWidth("a") + dejavu.MeasureWidth("★") + sans.MeasureWidth("b");
    EXPECT_EQ(sans.MeasureWidth(text), expected);
    // Without the fallback SDL_ttf would measure PT Sans's missing-glyph box instead.
    int ownBox = 0;
    TTF_SizeUTF8(sans.Raw(), "★", &ownBox, nullptr);
    EXPECT_NE(dejavu.MeasureWidth("★"), ownBox);

    // At this width "a" and the star fit, which is 4 bytes. One pixel less drops the whole star
    // and leaves 1 byte, not a part of its three.
    const int upToStar = sans.MeasureWidth("a★");
    EXPECT_EQ(sans.Fit(text, upToStar).bytes, 4u);
    EXPECT_EQ(sans.Fit(text, upToStar - 1).bytes, 1u);

    // The caller owns the surface and frees it below. Its width must match the measured one and
    // its height is the main font's, although the star comes from another face.
    SDL_Surface* line = sans.RenderSurface(text, colors::WHITE);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->w, expected);
    EXPECT_EQ(line->h, sans.Height());
    // The star's columns hold ink.
    ASSERT_EQ(SDL_LockSurface(line), 0);
    int inked = 0;
    const int starLeft = sans.MeasureWidth("a");
    for (int y = 0; y < line->h; ++y) {
        // The pitch counts bytes and may be larger than the width times 4, so the row is found on
        // a byte pointer before it is read as 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(line->pixels) + y * line->pitch);
        for (int x = starLeft; x < starLeft + dejavu.MeasureWidth("★"); ++x) {
            inked += (row[x] >> 24) > 128 ? 1 : 0;  // ARGB: alpha on top
        }
    }
    SDL_UnlockSurface(line);
    SDL_FreeSurface(line);
    // A fair number of strong pixels is required, so a few faint edge pixels of the neighbours
    // would not pass as a star.
    EXPECT_GT(inked, 20);

    // A character no face has stays with the font's own missing-glyph box.
    int box = 0;
    TTF_SizeUTF8(sans.Raw(), "漢", &box, nullptr);
    EXPECT_EQ(sans.MeasureWidth("漢"), box);
}

// For every width: the fitted prefix fits, is measured as MeasureWidth measures it, and
// one more character would not fit. Italic overhangs and mixed faces are the hard cases.
TEST_F(FontLibraryTest, FitIsTheLongestPrefixThatFitsAtEveryWidth) {
    struct Row { const char* family; FontStyle style; std::string text; };
    const Row rows[] = {
        {fonts::SERIF, FontStyle::Italic, "Wolf fjord Жук"},
        {fonts::SANS, FontStyle::Regular, "go → там ★"},
    };
    for (const Row& row : rows) {
        Font& font = library_->Get(row.family, 22, row.style);
        const int full = font.MeasureWidth(row.text);
        // Widths go two pixels past the full text, so the case where all of it fits is covered
        // too. ASSERT stops at the first bad width instead of reporting hundreds.
        for (int max = 1; max <= full + 2; ++max) {
            const TextFit fit = font.Fit(row.text, max);
            ASSERT_LE(fit.width, max) << row.text << " at " << max;
            ASSERT_EQ(fit.width, font.MeasureWidth(std::string_view(row.text).substr(0, fit.bytes)));
            if (fit.bytes < row.text.size()) {
                std::size_t next = fit.bytes + 1;
                // Bytes of the form 10xxxxxx continue a UTF-8 character. For a two-byte letter,
                // next first points at its second byte, and the loop moves it on to the start of
                // the following character.
                while (next < row.text.size() && (static_cast<unsigned char>(row.text[next]) & 0xC0) == 0x80) {
                    ++next;
                }
                ASSERT_GT(font.MeasureWidth(std::string_view(row.text).substr(0, next)), max)
                    << row.text << " at " << max << ": a longer prefix fits too";
            }
        }
    }
}

}  // namespace
}  // namespace engine::testing
