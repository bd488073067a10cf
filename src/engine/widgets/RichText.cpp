/*
 * Turns label markup into styled text runs and upper-cases text while leaving its tags alone. Scan
 * walks the markup once from left to right and offers each tag that ParseTag recognises to a
 * callback, together with the text waiting before it. Both ParseRichText and ToUpperRichText drive
 * Scan with a StyleStack, so they agree on which tags count and which are plain text. A refused
 * tag stays in the waiting text and comes out with the next piece. The UTF-8 helpers work on bytes
 * and keep no state.
 */
#include "engine/widgets/RichText.h"

#include <utf8proc.h>

#include <array>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    UiColor color;
};

// The count must equal the number of rows: a spare row would have an empty name and so match an
// empty colour value.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", UiColor::Rgb(0, 255, 255)},       {"black", UiColor::Rgb(0, 0, 0)},
    {"blue", UiColor::Rgb(0, 0, 255)},         {"brown", UiColor::Rgb(165, 42, 42)},
    {"cyan", UiColor::Rgb(0, 255, 255)},       {"darkblue", UiColor::Rgb(0, 0, 160)},
    {"fuchsia", UiColor::Rgb(255, 0, 255)},    {"green", UiColor::Rgb(0, 128, 0)},
    {"grey", UiColor::Rgb(128, 128, 128)},     {"gray", UiColor::Rgb(128, 128, 128)},
    {"lightblue", UiColor::Rgb(173, 216, 230)}, {"lime", UiColor::Rgb(0, 255, 0)},
    {"magenta", UiColor::Rgb(255, 0, 255)},    {"maroon", UiColor::Rgb(128, 0, 0)},
    {"navy", UiColor::Rgb(0, 0, 128)},         {"olive", UiColor::Rgb(128, 128, 0)},
    {"orange", UiColor::Rgb(255, 165, 0)},     {"purple", UiColor::Rgb(128, 0, 128)},
    {"red", UiColor::Rgb(255, 0, 0)},          {"silver", UiColor::Rgb(192, 192, 192)},
    {"teal", UiColor::Rgb(0, 128, 128)},       {"white", UiColor::Rgb(255, 255, 255)},
    {"yellow", UiColor::Rgb(255, 255, 0)},
}};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values, which a plain char holding
    // a UTF-8 byte can have.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns -1 for anything but a hex digit; callers must test for that before combining digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the digits without the '#'. The length check makes the count even, so hex[i + 1] stays in
// range. Six digits leave alpha at 255; FF800040 gives 255, 128, 0, 64.
std::optional<UiColor> ParseHexColor(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    return UiColor::Rgb(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Strips one matching pair of quotes. The length test keeps a lone quote from serving as both
// ends, and mismatched quotes stay in the value, which then fails to parse.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> ParseSize(std::string_view v) {
    float value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole value must be a number, so "24px" is refused. Writing the test as !(value > 0)
    // also rejects NaN, and the upper limit rejects infinity; 1000 itself is accepted.
    if (ec != std::errc() || end != v.data() + v.size() || !(value > 0) || value > 1000) return std::nullopt;
    return value;
}

enum class TagKind { Bold, Italic, Size, Color };

// The size and color fields carry a value only for an opening tag of the matching kind; otherwise
// they keep their defaults.
struct Tag {
    TagKind kind;
    bool closing = false;
    float size = 0;
    UiColor color;
};

// Reads the inside of "<...>"; nullopt when it is not a known, well-formed tag.
std::optional<Tag> ParseTag(std::string_view body) {
    Tag tag{TagKind::Bold, false, 0, {}};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    // Without '=' the whole body is the name. Spaces are not trimmed, so "size = 20" yields the
    // name "size " and is not a tag.
    std::string_view name = body, value;
    bool hasValue = false;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = Unquote(body.substr(eq + 1));
        hasValue = true;
    }
    // Refused here for all kinds, so the branches below can accept a closing tag without looking
    // at a value.
    if (tag.closing && hasValue) return std::nullopt;
    if (EqualsNoCase(name, "b") || EqualsNoCase(name, "i")) {
        if (hasValue) return std::nullopt;
        tag.kind = EqualsNoCase(name, "b") ? TagKind::Bold : TagKind::Italic;
        return tag;
    }
    if (EqualsNoCase(name, "size")) {
        tag.kind = TagKind::Size;
        if (tag.closing) return tag;
        // An opening size tag without a value ends up as nullopt too, just like one with a bad
        // number.
        auto size = hasValue ? ParseSize(value) : std::nullopt;
        if (!size) return std::nullopt;
        tag.size = *size;
        return tag;
    }
    if (EqualsNoCase(name, "color") || EqualsNoCase(name, "colour")) {
        tag.kind = TagKind::Color;
        if (tag.closing) return tag;
        auto color = hasValue ? ParseColorValue(value) : std::nullopt;
        if (!color) return std::nullopt;
        tag.color = *color;
        return tag;
    }
    return std::nullopt;
}

// One stack per tag kind, so "<b><i>x</b>y</i>" closes each where its own tag says.
class StyleStack {
public:
    // Applies the tag; false when a closing tag has nothing to close.
    bool Apply(const Tag& tag) {
        // Bold and italic carry no value, so a depth is enough. Sizes and colours need a stack so
        // that closing restores the outer value: after size 20, size 30 and one closing tag, 20
        // applies again.
        switch (tag.kind) {
            case TagKind::Bold: return Count(bold_, tag.closing);
            case TagKind::Italic: return Count(italic_, tag.closing);
            case TagKind::Size: return Push(sizes_, tag.size, tag.closing);
            case TagKind::Color: return Push(colors_, tag.color, tag.closing);
        }
        return false;
    }
    RichStyle Current() const {
        RichStyle s;
        s.bold = bold_ > 0;
        s.italic = italic_ > 0;
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!colors_.empty()) s.color = colors_.back();
        return s;
    }

private:
    static bool Count(int& depth, bool closing) {
        if (!closing) return ++depth, true;
        // Refusing at zero keeps the depth from going negative, which would make a later opening
        // tag ineffective.
        if (depth == 0) return false;
        return --depth, true;
    }
    template <class T>
    static bool Push(std::vector<T>& stack, const T& value, bool closing) {
        if (!closing) return stack.push_back(value), true;
        if (stack.empty()) return false;
        return stack.pop_back(), true;
    }
    int bold_ = 0;
    int italic_ = 0;
    std::vector<float> sizes_;
    std::vector<UiColor> colors_;
};

// Carriage returns are dropped so that "\r\n" breaks a line once.
void AppendText(std::vector<RichRun>& runs, std::string_view text, const RichStyle& style) {
    // Cleaning comes before the empty test, so text made only of carriage returns adds no run.
    std::string clean(text);
    std::erase(clean, '\r');
    if (clean.empty()) return;
    // Tags that enclose nothing do not split text: "a", an opened and closed bold, then "c" gives
    // the single run "ac".
    if (!runs.empty() && runs.back().style == style) {
        runs.back().text += clean;
        return;
    }
    runs.push_back({std::move(clean), style});
}

// Calls onText(view) for plain text and onTag(view, tag) for each recognised tag.
template <class OnText, class OnTag>
void Scan(std::string_view markup, OnText onText, OnTag onTag) {
    // pos is the scanning point; textStart marks the first byte not yet handed to a callback.
    size_t pos = 0, textStart = 0;
    while (pos < markup.size()) {
        if (markup[pos] != '<') {
            ++pos;
            continue;
        }
        size_t close = markup.find('>', pos + 1);
        // With no '>' left, no later tag can be complete either, so the rest is plain text.
        if (close == std::string_view::npos) break;
        size_t nextOpen = markup.find('<', pos + 1);
        if (nextOpen < close) {  // "a < b <b>": the first '<' is literal
            pos = nextOpen;
            continue;
        }
        std::string_view whole = markup.substr(pos, close - pos + 1);
        auto tag = ParseTag(markup.substr(pos + 1, close - pos - 1));
        // The text before the tag goes along with it, because the callback must handle it under
        // the old style. When the tag is unknown or the callback returns false, textStart stays
        // put and the tag's characters join the next piece of text.
        if (tag && onTag(whole, *tag, markup.substr(textStart, pos - textStart))) textStart = close + 1;
        pos = close + 1;
    }
    onText(markup.substr(textStart));
}

}  // namespace

// A value starting with '#' is never tried as a name, so bad hex digits give nullopt.
std::optional<UiColor> ParseColorValue(std::string_view value) {
    if (!value.empty() && value.front() == '#') return ParseHexColor(value.substr(1));
    for (const auto& named : kNamedColors)
        if (EqualsNoCase(value, named.name)) return named.color;
    return std::nullopt;
}

std::vector<RichRun> ParseRichText(std::string_view markup, bool richText) {
    std::vector<RichRun> runs;
    // Going through AppendText still removes carriage returns, and empty input gives no runs.
    if (!richText) {
        AppendText(runs, markup, {});
        return runs;
    }
    StyleStack stack;
    Scan(
        markup, [&](std::string_view text) { AppendText(runs, text, stack.Current()); },
        [&](std::string_view, const Tag& tag, std::string_view before) {
            // The style is saved first because the text stands before the tag. It is appended only
            // after Apply succeeds: a refused tag leaves that text waiting in Scan, so appending
            // it earlier would output it twice.
            RichStyle styleBefore = stack.Current();
            if (!stack.Apply(tag)) return false;  // unmatched closing tag stays as text
            AppendText(runs, before, styleBefore);
            return true;
        });
    return runs;
}

// Counts the bytes that are not of the form 10xxxxxx, so a two-byte letter adds one.
int CountCodePoints(std::string_view utf8) {
    int count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Stops at the lead byte of the wanted code point: if the first letter takes two bytes, index 1
// gives 2. An index equal to the count gives the end, and so does a negative one, as seen never
// matches it.
size_t CodePointOffset(std::string_view utf8, int index) {
    int seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (seen == index) return i;
            ++seen;
        }
    }
    return utf8.size();
}

std::string ToUpperUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t pos = 0, size = static_cast<utf8proc_ssize_t>(utf8.size());
    while (pos < size) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t len = utf8proc_iterate(bytes + pos, size - pos, &cp);
        // Stepping a single byte lets decoding resume at the next valid sequence.
        if (len <= 0) {  // invalid byte: keep it
            out.push_back(utf8[pos]);
            ++pos;
            continue;
        }
        // Four bytes hold the longest UTF-8 sequence. utf8proc_toupper maps one code point to one,
        // so a letter never expands into several.
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t n = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        // Advances by the length read, which may differ from the length written.
        pos += len;
    }
    return out;
}

std::string ToUpperRichText(std::string_view markup) {
    std::string out;
    // The stack's styles are not read here; it only decides whether a closing tag matches. An
    // unmatched one is shown as text and is therefore upper-cased with it.
    StyleStack stack;
    Scan(
        markup, [&](std::string_view text) { out += ToUpperUtf8(text); },
        [&](std::string_view whole, const Tag& tag, std::string_view before) {
            if (!stack.Apply(tag)) return false;
            out += ToUpperUtf8(before);
            out += whole;
            return true;
        });
    return out;
}

}  // namespace engine
