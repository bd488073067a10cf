/*
 * Breaks styled runs into lines and places their pieces. Tokenize cuts the runs into words, blanks
 * and newlines and numbers their code points; LayoutText joins adjacent word tokens and feeds them
 * to a LineBuilder, which wraps, merges and measures. Alignment comes last, because an unbounded
 * layout takes its widest line as the box, and that is known only once all lines are finished.
 * Dropped blanks and newlines still use up character indexes, so these refer to the whole text and
 * not to what is drawn.
 */
#include "engine/widgets/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

enum class TokenKind { Word, Space, Newline };

struct Token {
    TokenKind kind;
    std::string text;
    RichStyle style;
    int first = 0;  // code point index of its first character in the whole text
};

// A measured part of the line being built. Finish merges neighbours of equal style into one
// TextPiece.
struct Item {
    std::string text;
    RichStyle style;
    float width = 0;
    bool space = false;
    int first = 0;
};

// A run size of zero or less means the run sets none, and the size from def applies.
FontKey KeyFor(const RichStyle& style, const TextLayoutDef& def) {
    return {def.font, style.size > 0 ? style.size : def.fontSize, style.bold, style.italic};
}

// Looking at single bytes works for UTF-8, since the bytes of a multi-byte character never equal
// an ASCII blank, tab or newline.
TokenKind KindOf(char c) {
    if (c == '\n') return TokenKind::Newline;
    return c == ' ' || c == '\t' ? TokenKind::Space : TokenKind::Word;
}

std::vector<Token> Tokenize(const std::vector<RichRun>& runs, bool upperCase, int& totalChars) {
    std::vector<Token> tokens;
    int first = 0;
    for (const auto& run : runs) {
        // Converted before counting, so the indexes refer to the upper-case text.
        std::string text = upperCase ? ToUpperUtf8(run.text) : run.text;
        size_t i = 0;
        while (i < text.size()) {
            TokenKind kind = KindOf(text[i]);
            size_t j = i + 1;
            // Words and blanks are taken as long stretches, but each newline is a token of its
            // own, so two in a row leave an empty line between them.
            if (kind != TokenKind::Newline)
                while (j < text.size() && KindOf(text[j]) == kind) ++j;
            std::string piece = text.substr(i, j - i);
            int count = CountCodePoints(piece);
            // Cleared only after counting: the newline is not drawn but keeps its index, so in
            // "ab\ncd" the c has index 3.
            if (kind == TokenKind::Newline) piece.clear();
            tokens.push_back({kind, std::move(piece), run.style, first});
            first += count;
            i = j;
        }
    }
    totalChars = first;
    return tokens;
}

// Collects the open line in items_ and the closed ones in lines_. The last line has to be closed
// with Finish before Take, which moves the lines out and so ends the builder's use. It holds
// references to the definition and the measurer, and both must outlive it.
class LineBuilder {
public:
    LineBuilder(const TextLayoutDef& def, TextMeasurer& measurer) : def_(def), measurer_(measurer) {}

    void AddSpace(const Token& token) {
        // wrappedLast_ is false on the first line and after a newline, so blanks there are kept as
        // indentation.
        if (items_.empty() && wrappedLast_) return;  // no leading blanks after a soft break
        Add(token.text, token.style, true, token.first);
    }

    // Adds a word made of consecutive word tokens (several runs without spaces between).
    void AddWord(const std::vector<const Token*>& parts) {
        float width = 0;
        for (const Token* part : parts) width += Measure(part->text, part->style);
        // lineWidth_ includes the blanks before the word: with a maxWidth of 100, a line at 70 and
        // a word of 40, the word starts a new line.
        if (Wraps() && !items_.empty() && lineWidth_ + width > def_.maxWidth) Finish(true);
        if (Wraps() && width > def_.maxWidth) {
            AddBrokenWord(parts);
            return;
        }
        for (const Token* part : parts) Add(part->text, part->style, false, part->first);
    }

    // Closes the open line, even an empty one. Trailing blanks go first: AddSpace lets them run
    // past maxWidth, and they must not shift centred or right-aligned text.
    void Finish(bool wrapped) {
        while (!items_.empty() && items_.back().space) items_.pop_back();
        TextLine line;
        line.top = height_;
        float baseHeight = measurer_.LineHeight(KeyFor({}, def_));
        // An empty line has no item to take a height from, so it gets that of the default style.
        float lineHeight = items_.empty() ? baseHeight : 0;
        for (const Item& item : items_) {
            lineHeight = std::max(lineHeight, measurer_.LineHeight(KeyFor(item.style, def_)));
            if (!line.pieces.empty() && line.pieces.back().style == item.style) {
                line.pieces.back().text += item.text;
            } else {
                TextPiece piece;
                piece.text = item.text;
                piece.style = item.style;
                piece.font = KeyFor(item.style, def_);
                piece.firstChar = item.first;
                line.pieces.push_back(std::move(piece));
            }
        }
        for (TextPiece& piece : line.pieces) {
            piece.x = line.width;
            // The merged text is measured again as a whole, since its width may differ from the
            // sum of its parts, for example through kerning.
            piece.width = measurer_.Width(piece.text, piece.font);
            piece.charCount = CountCodePoints(piece.text);
            line.width += piece.width;
        }
        line.height = lineHeight * def_.lineSpacing;
        // The next line's top: a height of 20 at spacing 1.5 puts it 30 lower.
        height_ += line.height;
        lines_.push_back(std::move(line));
        items_.clear();
        lineWidth_ = 0;
        wrappedLast_ = wrapped;
    }

    TextLayoutResult Take(int totalChars) {
        TextLayoutResult result;
        for (const auto& line : lines_) result.width = std::max(result.width, line.width);
        float box = def_.maxWidth > 0 ? def_.maxWidth : result.width;
        for (auto& line : lines_) {
            // In a box of 200, a line of 120 moves by 40 when centred and by 80 when
            // right-aligned.
            float shift = 0;
            if (def_.align == TextAlign::Center) shift = (box - line.width) * 0.5f;
            if (def_.align == TextAlign::Right) shift = box - line.width;
            for (auto& piece : line.pieces) piece.x += shift;
        }
        result.height = height_;
        result.charCount = totalChars;
        result.lines = std::move(lines_);
        return result;
    }

private:
    bool Wraps() const { return def_.wrap && def_.maxWidth > 0; }
    float Measure(const std::string& text, const RichStyle& style) {
        return measurer_.Width(text, KeyFor(style, def_));
    }
    void Add(const std::string& text, const RichStyle& style, bool space, int first) {
        float width = Measure(text, style);
        items_.push_back({text, style, width, space, first});
        lineWidth_ += width;
    }
    // A word wider than the line: break it between code points.
    void AddBrokenWord(const std::vector<const Token*>& parts) {
        for (const Token* part : parts) {
            const std::string& text = part->text;
            int index = part->first;
            for (size_t i = 0; i < text.size(); ++index) {
                // A UTF-8 continuation byte has the form 10xxxxxx and stays with its lead byte, so
                // no character is cut in half.
                size_t next = i + 1;
                while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
                std::string ch = text.substr(i, next - i);
                float width = Measure(ch, part->style);
                // The test for an empty line gives a character wider than maxWidth a line of its
                // own instead of endless breaks. With a maxWidth of 25 and characters of 10, each
                // line takes two.
                if (!items_.empty() && lineWidth_ + width > def_.maxWidth) Finish(true);
                // The item keeps the index of its first character; a new line, a style change or a
                // preceding blank starts a new item.
                if (!items_.empty() && items_.back().style == part->style && !items_.back().space) {
                    items_.back().text += ch;
                    items_.back().width += width;
                    lineWidth_ += width;
                } else {
                    items_.push_back({ch, part->style, width, false, index});
                    lineWidth_ += width;
                }
                i = next;
            }
        }
    }

    const TextLayoutDef& def_;
    TextMeasurer& measurer_;
    std::vector<Item> items_;
    std::vector<TextLine> lines_;
    float lineWidth_ = 0;
    float height_ = 0;
    bool wrappedLast_ = false;
};

}  // namespace

TextLayoutResult LayoutText(const std::vector<RichRun>& runs, const TextLayoutDef& def, TextMeasurer& measurer) {
    int totalChars = 0;
    std::vector<Token> tokens = Tokenize(runs, def.upperCase, totalChars);
    if (tokens.empty()) return {};  // empty text takes no room
    LineBuilder builder(def, measurer);
    // These point into tokens, which must not change until the last word is flushed.
    std::vector<const Token*> word;
    auto flushWord = [&] {
        if (!word.empty()) builder.AddWord(word);
        word.clear();
    };
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Word) {
            // Collected until a blank or newline, so a word whose style changes halfway is not
            // split at the change.
            word.push_back(&token);
            continue;
        }
        flushWord();
        if (token.kind == TokenKind::Space)
            builder.AddSpace(token);
        else
            builder.Finish(false);
    }
    flushWord();
    // Closes the last line. A text that ends in a newline therefore gets an empty line at its end.
    builder.Finish(false);
    return builder.Take(totalChars);
}

}  // namespace engine
