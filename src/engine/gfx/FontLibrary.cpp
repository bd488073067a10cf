/*
 * Opens fonts on demand from a list of face files and keeps them in open_. The constructor checks
 * that the folder and the listed files exist, so a broken install shows up at start rather than at
 * the first text. On a miss in open_, Get lets PickFace choose the closest face and the styles to
 * fake, opens it and links the fallback font of the same size and style.
 */
#include "engine/gfx/FontLibrary.h"

#include <algorithm>
#include <stdexcept>

#include "engine/gfx/PlatformError.h"

namespace engine {

namespace {
// Near PT Serif's 1.29 em, a little looser, as the face's airy shapes ask.
constexpr float DYSLEXIC_LINE_SKIP_EM = 1.4f;
}  // namespace

// Families may lack styles, as fonts::FANCY has no italic faces; PickFace then takes a face listed
// here and the rest is faked. The last field, where given, caps the line skip in em.
std::vector<FontFace> FontLibrary::BuiltInFaces() {
    // File names as assets/fonts/CMakeLists.txt installs them.
    return {
        {fonts::SERIF, FontStyle::Regular, "PTSerif-Regular.ttf"},
        {fonts::SERIF, FontStyle::Bold, "PTSerif-Bold.ttf"},
        {fonts::SERIF, FontStyle::Italic, "PTSerif-Italic.ttf"},
        {fonts::SERIF, FontStyle::BoldItalic, "PTSerif-BoldItalic.ttf"},
        {fonts::SANS, FontStyle::Regular, "PTSans-Regular.ttf"},
        {fonts::SANS, FontStyle::Bold, "PTSans-Bold.ttf"},
        {fonts::SANS, FontStyle::Italic, "PTSans-Italic.ttf"},
        {fonts::SANS, FontStyle::BoldItalic, "PTSans-BoldItalic.ttf"},
        {fonts::FANCY, FontStyle::Regular, "Play-Regular.ttf"},
        {fonts::FANCY, FontStyle::Bold, "Play-Bold.ttf"},
        {fonts::FALLBACK, FontStyle::Regular, "DejaVuSans.ttf"},
        {fonts::FALLBACK, FontStyle::Bold, "DejaVuSans-Bold.ttf"},
        {"DejaVu Serif", FontStyle::Regular, "DejaVuSerif.ttf"},
        {"DejaVu Serif", FontStyle::Bold, "DejaVuSerif-Bold.ttf"},
        {"DejaVu Sans Mono", FontStyle::Regular, "DejaVuSansMono.ttf"},
        {"DejaVu Sans Mono", FontStyle::Bold, "DejaVuSansMono-Bold.ttf"},
        {fonts::DYSLEXIC, FontStyle::Regular, "OpenDyslexic-Regular.otf", DYSLEXIC_LINE_SKIP_EM},
        {fonts::DYSLEXIC, FontStyle::Bold, "OpenDyslexic-Bold.otf", DYSLEXIC_LINE_SKIP_EM},
        {fonts::DYSLEXIC, FontStyle::Italic, "OpenDyslexic-Italic.otf", DYSLEXIC_LINE_SKIP_EM},
        {fonts::DYSLEXIC, FontStyle::BoldItalic, "OpenDyslexic-BoldItalic.otf", DYSLEXIC_LINE_SKIP_EM},
    };
}

FontLibrary::FontLibrary(std::filesystem::path fontsDir, std::vector<FontFace> faces)
    : dir_(std::move(fontsDir)), faces_(std::move(faces)) {
    // Passing ec keeps the filesystem checks from throwing, so a path that can't be examined is
    // also reported as an AssetError.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir_, ec)) {
        throw AssetError(dir_.string(),
                         std::string("fonts folder not found; ") + BUILT_ASSET_ADVICE +
                             " (or point KELVANE_ASSETS_DIR at the folder that holds fonts/)");
    }
    for (const FontFace& face : faces_) {
        const auto path = dir_ / face.file;
        if (!std::filesystem::is_regular_file(path, ec)) {
            throw AssetError(path.string(),
                             "font file not found (font \"" + face.family + "\" " + ToString(face.style) +
                                 "); " + BUILT_ASSET_ADVICE);
        }
    }
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::HasFamily(std::string_view family) const {
    for (const FontFace& face : faces_) {
        if (face.family == family) {
            return true;
        }
    }
    return false;
}

// Names come in the order of their first appearance in faces_.
std::vector<std::string> FontLibrary::Families() const {
    std::vector<std::string> names;
    for (const FontFace& face : faces_) {
        if (std::find(names.begin(), names.end(), face.family) == names.end()) {
            names.push_back(face.family);
        }
    }
    return names;
}

std::pair<const FontFace*, FontStyle> FontLibrary::PickFace(std::string_view family, FontStyle style) const {
    const FontFace* best = nullptr;
    int bestMissing = 99;
    for (const FontFace& face : faces_) {
        if (face.family != family) {
            continue;
        }
        // A face must not carry a style we did not ask for; among the rest take the one
        // that leaves the fewest styles to fake.
        const auto have = static_cast<std::uint8_t>(face.style);
        const auto want = static_cast<std::uint8_t>(style);
        // For bold (1), a bold italic face (3) leaves 3 & ~1 = 2 and is passed over, since a slant
        // can't be taken away.
        if ((have & ~want) != 0) {
            continue;
        }
        const int missing = __builtin_popcount(want & ~have);
        // Strictly fewer, so on a tie the face listed first wins.
        if (missing < bestMissing) {
            best = &face;
            bestMissing = missing;
        }
    }
    // Null covers both an unknown family and one whose faces all carry an unwanted style.
    if (!best) {
        return {nullptr, FontStyle::Regular};
    }
    const auto fake = static_cast<std::uint8_t>(style) & ~static_cast<std::uint8_t>(best->style);
    return {best, static_cast<FontStyle>(fake)};
}

Font& FontLibrary::Get(std::string_view family, int pointSize, FontStyle style) {
    if (pointSize < 1 || pointSize > 512) {
        throw std::invalid_argument("font size " + std::to_string(pointSize) + " out of range 1..512");
    }
    // The key holds the requested style, not the face's, so one file can be open several times
    // with different faked styles.
    auto key = std::make_tuple(std::string(family), pointSize, style);
    if (auto it = open_.find(key); it != open_.end()) {
        return *it->second;
    }
    const auto [face, fake] = PickFace(family, style);
    if (!face) {
        throw std::invalid_argument("unknown font family \"" + std::string(family) + "\"");
    }
    auto font = std::make_unique<Font>((dir_ / face->file).string(), std::string(family), pointSize, style, fake);
    // The Font stays at this address when its unique_ptr moves into open_, so the reference holds.
    Font& result = *font;
    // Adding 0.5 rounds to the nearest pixel: 1.4 em at size 24 is 33.6, so 34.
    if (face->maxLineSkipEm > 0) result.LimitLineSkip(static_cast<int>(face->maxLineSkipEm * pointSize + 0.5f));
    open_.emplace(std::move(key), std::move(font));
    // The fallback family gets no fallback itself, which ends the recursion after one level.
    if (family != fonts::FALLBACK && HasFamily(fonts::FALLBACK)) {
        result.SetFallback(&Get(fonts::FALLBACK, pointSize, style));
    }
    return result;
}

}  // namespace engine
