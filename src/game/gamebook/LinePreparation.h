#pragma once
// Turning one line of story output into what the page does with it: a command (nothing
// shown, a flag set) or a displayed line (ordinary, meta style, with a large or small
// icon). Pure functions, shared by the story page and the intro page; the gamebook's
// ContinueStory gives its lines already prepared.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/storage/RenderedContent.h"

namespace Kelvane {

// Command lines, tested in this order; the first match wins.
enum class StoryCommand {
    None,
    Battle,           // the whole line is ">>>BATTLE"
    Map,              // contains ">>>MAP"
    Image,            // contains ">>>IMAGE:"
    Checkpoint,       // contains ">>>CHECKPOINT"
    Tutorial,         // contains ">>>TUTORIAL"
    Secrets,          // contains ">>>SECRETS"
    CreateCharacter,  // the whole line is ">>>CREATE_CHARACTER" (intro page only)
};

std::string_view CommandName(StoryCommand command);  // "BATTLE", "MAP", ...

enum class LineKind { Ordinary, BigIcon, SmallIcon };

struct PreparedLine {
    LineKind kind = LineKind::Ordinary;
    std::string text;  // what the label shows (ordinary and meta lines start with a tab)
    std::string icon;  // the icon token, e.g. ">>ENERGY_ICON>>"; empty for ordinary lines
    bool meta = false; // author's remark style: italic, muted colour
};

// The colour of meta lines (red, green, blue, alpha in 0..1).
constexpr std::array<float, 4> META_COLOR = {0.51171875f, 0.49609375f, 0.359375f, 1.0f};

inline constexpr std::array<std::string_view, 12> BIG_ICONS = {
    ">>META_ICON>>",           ">>ACH_BATTLEFIELD>>",     ">>ACH_CULT_PERSONALITY>>",
    ">>ACH_FOREVER_WAR>>",     ">>ACH_FOUNDATION_LAYER>>", ">>ACH_SPACESHIP_TROOPER>>",
    ">>ACH_THE_CAPTAIN_ON_THE_BRIDGE>>", ">>ACH_THE_FINAL_FRONTIER>>", ">>ACH_THE_RED_PILL>>",
    ">>ACH_THE_SPACE_CADET>>", ">>ACH_TIME_MACHINE>>",    ">>ACH_VICTORS_GAME>>"};
inline constexpr std::array<std::string_view, 8> SMALL_ICONS = {
    ">>ENERGY_ICON>>", ">>POPULARITY_ICON>>", ">>PRESTIGE_ICON>>", ">>DAYS_ICON>>",
    ">>YES_ICON>>",    ">>NO_ICON>>",         ">>KNOWLEDGE_ICON>>", ">>RANK_ICON>>"};

// Surrounding white space removed (spaces, tabs, newlines, carriage returns).
std::string TrimStoryText(std::string_view text);

// The command of an already trimmed line. `introPage` also recognises CREATE_CHARACTER
// (the main page shows that line as text).
StoryCommand RecognizeCommand(std::string_view text, bool introPage = false);

// The first token of `labels`, in order, that `text` contains; empty when none.
template <std::size_t N>
std::string_view GetTextIcon(std::string_view text, const std::array<std::string_view, N>& labels) {
    for (std::string_view token : labels)
        if (text.find(token) != std::string_view::npos) return token;
    return {};
}

// A trimmed line that is not a command, as the page shows it. An empty line becomes
// "...". `introPage` knows only ">>META_ICON>>" as a large icon.
PreparedLine PrepareDisplayedLine(std::string_view text, bool introPage = false);

// One line of story output as a page takes it: the record it keeps in its printed lines,
// what kind of line it is, and, for a line that is no command, how it is shown.
struct StoryLine {
    Line record;  // trimmed text; the line's tags, or none (null) when it has none
    StoryCommand command = StoryCommand::None;
    PreparedLine shown;  // set only when `command` is None
};

// Prepares a recorded line (a fresh one or one restored from a save): its command, and
// its displayed form when it is none. `introPage` as for RecognizeCommand.
StoryLine PrepareStoryLine(Line record, bool introPage = false);

// What a checkpoint line's tags name: the first tag is the id (a decimal 32-bit integer,
// the whole tag), the second the label. nullopt when there are fewer than two tags or
// the id does not parse.
struct CheckpointTags {
    int id = 0;
    std::string label;
};
std::optional<CheckpointTags> ParseCheckpointTags(const std::vector<std::string>& tags);

// The picture id of an image command: the first run of decimal digits, "1" when none.
std::string RegexPicture(std::string_view text);

// A choice's text for its button: trimmed, "<0>" and "<1>" removed; "<0>" anywhere
// makes the choice impossible to take.
struct PreparedChoice {
    std::string text;
    bool disabled = false;
};
PreparedChoice PrepareChoiceText(std::string_view text);

// Every occurrence of `what` removed.
std::string RemoveAll(std::string text, std::string_view what);

}  // namespace Kelvane
