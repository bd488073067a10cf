/*
 * Sorts story output into commands and displayed text, and works out the icon, style and final
 * string of the latter. PrepareStoryLine ties the main steps together: it tries RecognizeCommand
 * first and calls PrepareDisplayedLine only when no command matched. Checkpoint tags, picture ids
 * and choice texts each have a parser of their own, called directly. Nothing is remembered between
 * calls, so the result depends on the arguments alone.
 */
#include "game/gamebook/LinePreparation.h"

#include <charconv>

namespace Kelvane {

namespace {
// Built by appending: GCC 12 warns falsely (-Wrestrict) on "\t" + std::string.
std::string Tabbed(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    out += '\t';
    out += text;
    return out;
}
bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }
// Compares plain ASCII characters, so the locale has no say and the bytes of multi-byte UTF-8
// letters never count as space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string_view CommandName(StoryCommand command) {
    switch (command) {
        case StoryCommand::None: return "";
        case StoryCommand::Battle: return "BATTLE";
        case StoryCommand::Map: return "MAP";
        case StoryCommand::Image: return "IMAGE";
        case StoryCommand::Checkpoint: return "CHECKPOINT";
        case StoryCommand::Tutorial: return "TUTORIAL";
        case StoryCommand::Secrets: return "SECRETS";
        case StoryCommand::CreateCharacter: return "CREATE_CHARACTER";
    }
    return "";
}

std::string TrimStoryText(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

StoryCommand RecognizeCommand(std::string_view text, bool introPage) {
    // Equality, not a search: ">>>BATTLE" followed by a space is not a battle command, which is
    // why the line must come trimmed.
    if (text == ">>>BATTLE") return StoryCommand::Battle;
    if (Contains(text, ">>>MAP")) return StoryCommand::Map;
    if (Contains(text, ">>>IMAGE:")) return StoryCommand::Image;
    if (Contains(text, ">>>CHECKPOINT")) return StoryCommand::Checkpoint;
    if (Contains(text, ">>>TUTORIAL")) return StoryCommand::Tutorial;
    if (Contains(text, ">>>SECRETS")) return StoryCommand::Secrets;
    if (introPage && text == ">>>CREATE_CHARACTER") return StoryCommand::CreateCharacter;
    return StoryCommand::None;
}

std::string RemoveAll(std::string text, std::string_view what) {
    // An empty pattern is found at every position and would never move `from` forward, so the loop
    // below would not end.
    if (what.empty()) return text;
    // One left-to-right pass over the original text, as a plain replace does: what two
    // removals join is kept, and the time stays linear in the text.
    std::string kept;
    kept.reserve(text.size());
    std::size_t from = 0;
    // Removing "ab" from "xaabby" finds it at 2, keeps "xa", goes on at 4 and adds "by": the
    // result is "xaby".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        kept.append(text, from, at - from);
        from = at + what.size();
    }
    kept.append(text, from, std::string::npos);
    return kept;
}

PreparedLine PrepareDisplayedLine(std::string_view raw, bool introPage) {
    const std::string text = raw.empty() ? std::string("...") : std::string(raw);
    PreparedLine line;
    // A large icon wins over a small one in the same line; the small token then stays in the text.
    std::string_view big = introPage ? (Contains(text, BIG_ICONS[0]) ? BIG_ICONS[0] : std::string_view{})
                                     : GetTextIcon(text, BIG_ICONS);
    std::string_view small = GetTextIcon(text, SMALL_ICONS);
    if (!big.empty()) {
        line.kind = LineKind::BigIcon;
        line.icon = std::string(big);
        // The token goes only together with a following space, so one at the very end of the line
        // remains visible.
        line.text = RemoveAll(text, std::string(big) + " ");
    } else if (!small.empty()) {
        line.kind = LineKind::SmallIcon;
        line.icon = std::string(small);
        line.text = RemoveAll(text, std::string(small) + " ");
    } else {
        line.text = Tabbed(text);
    }
    if (Contains(text, ">>META>>")) {
        // The meta text replaces the icon-stripped one: the icon is shown beside it and
        // its token stays in the text.
        line.meta = true;
        line.text = Tabbed(RemoveAll(text, ">>META>> "));
    }
    return line;
}

StoryLine PrepareStoryLine(Line record, bool introPage) {
    StoryLine line;
    line.command = RecognizeCommand(record.text, introPage);
    if (line.command == StoryCommand::None) line.shown = PrepareDisplayedLine(record.text, introPage);
    // Moved last, because both calls above still read the record's text.
    line.record = std::move(record);
    return line;
}

std::optional<CheckpointTags> ParseCheckpointTags(const std::vector<std::string>& tags) {
    if (tags.size() < 2) return std::nullopt;
    const std::string& text = tags[0];
    int id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The end check refuses trailing characters such as "12a"; an empty or overflowing number
    // already fails through `ec`.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return CheckpointTags{id, tags[1]};
}

std::string RegexPicture(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && !(text[start] >= '0' && text[start] <= '9')) ++start;
    if (start == text.size()) return "1";
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Returned as text, so leading zeros survive: ">>>IMAGE:07b2" gives "07".
    return std::string(text.substr(start, end - start));
}

PreparedChoice PrepareChoiceText(std::string_view raw) {
    PreparedChoice choice;
    std::string text = TrimStoryText(raw);
    // Must be tested before the next line strips the marker.
    choice.disabled = Contains(text, "<0>");
    choice.text = RemoveAll(RemoveAll(std::move(text), "<0>"), "<1>");
    return choice;
}

}  // namespace Kelvane
