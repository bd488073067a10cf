#pragma once
// Line breaking and placement of rich-text runs. Pure: measuring is asked of a
// TextMeasurer, so layout is testable with a fake font and cached by the label.

#include <string>
#include <string_view>
#include <vector>

#include "engine/widgets/RichText.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// Font style of one measured piece: the label's font plus the run's overrides.
struct FontKey {
    int font = 0;  // index into the label's font choice (regular / bold / italic resolved by the measurer)
    float size = 16;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontKey&) const = default;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width of the UTF-8 text in pixels.
    virtual float Width(std::string_view utf8, const FontKey& font) = 0;
    // Distance between baselines at line spacing 1.
    virtual float LineHeight(const FontKey& font) = 0;
};

struct TextLayoutDef {
    float fontSize = 16;
    int font = 0;
    float lineSpacing = 1;     // multiplies each line's height
    bool wrap = true;          // false: only '\n' breaks lines
    float maxWidth = 0;        // wrap width; <= 0 means unbounded
    TextAlign align = TextAlign::Left;
    bool upperCase = false;
};

// One piece of a line: a stretch of a run that is drawn as one texture.
struct TextPiece {
    std::string text;
    RichStyle style;
    FontKey font;
    float x = 0;        // from the left of the layout box, after alignment
    float width = 0;
    int firstChar = 0;  // code point index of its first character in the plain text of all runs
    int charCount = 0;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float top = 0;      // distance from the top of the text block (y grows downwards here)
    float height = 0;   // line height including line spacing
    float width = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float width = 0;    // widest line
    float height = 0;   // sum of line heights
    int charCount = 0;  // code points of the plain text of all runs (what a typewriter counts)
};

// Lays out the runs. Spaces are break points; a word wider than the width is broken
// between characters; '\n' always breaks. Trailing spaces of a wrapped line do not count
// towards its width (so centred text stays centred).
TextLayoutResult LayoutText(const std::vector<RichRun>& runs, const TextLayoutDef& def, TextMeasurer& measurer);

}  // namespace engine
