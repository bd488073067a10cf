#pragma once
// The fonts the game ships (copied into <assets>/fonts at build time) by family name,
// opened on first use at each size and style and kept until the library is destroyed.
//
// Families: "PT Serif" and "PT Sans" (reading text, Latin and Cyrillic; all four
// styles), "Play" (titles and the fancy style; regular and bold), "DejaVu Sans",
// "DejaVu Serif" and "DejaVu Sans Mono" (fallback; regular and bold), "OpenDyslexic"
// (Latin only; all four styles). A style a family has
// no file for is synthesized by SDL_ttf from the nearest file. Characters a face lacks
// (arrows, stars, check marks are missing from PT and Play) come from DejaVu Sans at the
// same size and style.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/gfx/Font.h"

namespace engine {

namespace fonts {
inline constexpr const char* SERIF = "PT Serif";
inline constexpr const char* SANS = "PT Sans";
inline constexpr const char* FANCY = "Play";
inline constexpr const char* FALLBACK = "DejaVu Sans";
// Latin only: shapes weighted at the bottom, for readers with dyslexia.
inline constexpr const char* DYSLEXIC = "OpenDyslexic";
}  // namespace fonts

// One font file of a family.
struct FontFace {
    std::string family;
    FontStyle style = FontStyle::Regular;
    std::string file;  // relative to the library's folder
    // The most a line of this face advances, in ems; 0 keeps the face's own line skip.
    // OpenDyslexic declares 1.75 em, a third more than the other faces, so every
    // line-spacing choice would lay its pages out a third looser.
    float maxLineSkipEm = 0;
};

class FontLibrary {
public:
    // The faces the game ships with, as found in <assets>/fonts.
    static std::vector<FontFace> BuiltInFaces();

    // Uses the font files in `fontsDir` (normally FindAssetsDir() / "fonts"). Throws
    // AssetError naming the folder when it is missing, or the first missing file of
    // `faces`, so a broken install fails at start-up with one clear message.
    explicit FontLibrary(std::filesystem::path fontsDir, std::vector<FontFace> faces = BuiltInFaces());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font of `family` at `pointSize` (1..512) and `style`, opened on first use; the
    // reference stays valid as long as the library. Throws std::invalid_argument for an
    // unknown family or a bad size (a caller's mistake), AssetError if the file cannot be
    // opened.
    Font& Get(std::string_view family, int pointSize, FontStyle style = FontStyle::Regular);
    bool HasFamily(std::string_view family) const;
    std::vector<std::string> Families() const;
    const std::filesystem::path& Dir() const { return dir_; }
    // How many distinct fonts (family, size, style) are open.
    std::size_t OpenCount() const { return open_.size(); }

private:
    // The face file to open for `style` and the styles SDL_ttf must fake on top of it.
    std::pair<const FontFace*, FontStyle> PickFace(std::string_view family, FontStyle style) const;

    std::filesystem::path dir_;
    std::vector<FontFace> faces_;
    std::map<std::tuple<std::string, int, FontStyle>, std::unique_ptr<Font>, std::less<>> open_;
};

}  // namespace engine
