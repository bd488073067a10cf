#pragma once
// Rich-text markup of labels: <b>, <i>, <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA> and
// <color=name>, nested in any order. Tag names and colour names are case-insensitive and
// a value may be quoted. Anything that is not a well-formed known tag (an unknown name, a
// bad value, a closing tag with nothing open, a '<' without '>') is shown as text, so a
// story line can never make text vanish. Tags still open at the end apply to the end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/widgets/UiMath.h"

namespace engine {

struct RichStyle {
    bool bold = false;
    bool italic = false;
    float size = 0;             // font size in pixels; 0 = the label's own size
    std::optional<UiColor> color;  // none = the label's own colour
    bool operator==(const RichStyle&) const = default;
};

// A stretch of plain UTF-8 text drawn in one style.
struct RichRun {
    std::string text;
    RichStyle style;
    bool operator==(const RichRun&) const = default;
};

// Splits markup into runs. Adjacent text of the same style is merged into one run; empty
// runs are dropped; carriage returns are removed. With richText false the whole input is
// one plain run.
std::vector<RichRun> ParseRichText(std::string_view markup, bool richText = true);

// Colour by name ("red", "white", ...) or by "#RRGGBB" / "#RRGGBBAA"; nullopt if neither.
std::optional<UiColor> ParseColorValue(std::string_view value);

// Number of code points in valid UTF-8 (continuation bytes are not counted).
int CountCodePoints(std::string_view utf8);

// Byte offset of code point number `index` (clamped to the end).
size_t CodePointOffset(std::string_view utf8, int index);

// Upper-cases UTF-8 text by Unicode rules (Cyrillic and Latin alike). Invalid bytes are
// kept as they are.
std::string ToUpperUtf8(std::string_view utf8);

// Upper-cases only the visible text of markup, leaving the tags as written.
std::string ToUpperRichText(std::string_view markup);

}  // namespace engine
