#pragma once
// Checks on every line a play-through shows, in the state the story is in at that moment:
// empty lines (the page prints them as "..."), and text that ignores the state: a person
// named at the player's side who is not there, or a field rank offered or named as a step
// ahead when the player has already passed it.

#include <string>
#include <utility>
#include <vector>

#include "Problems.h"
#include "StoryStructure.h"

namespace ink {
class Story;
}

namespace lint {

// "knot.stitch" of a runtime path ("camp.options.0.c-1" -> "camp"; "main.night_raid.0"
// -> "main.night_raid"), or the knot alone when the path is in no named stitch.
std::string PlaceOf(const std::string& path, const StoryStructure& structure);

// Lower case for Latin and Cyrillic letters in UTF-8; other bytes are kept.
std::u32string LowerLetters(const std::string& utf8);

// True when `word` (already lower case) starts a word somewhere in `text` (lower case).
bool StartsAWord(const std::u32string& text, const std::u32string& word);

class LineChecks {
public:
    // Reads what to look for from the story itself:
    // - `lint_presence(who)` (optional story function) returns the names, separated by
    //   "|", that place `who` at the player's side in this language. `who` is each item of
    //   the list "team" (checked once the player is on the planet: the voyage introduces
    //   the crew) and X for each boolean variable "met_X" (checked everywhere). A name is
    //   matched at the start of a word, so "Ашк" finds "Ашка" and "Ашку".
    // - the labels `echo_rank` gives the items of "rank"; the first (lowest) rank is the
    //   player's standing at the Academy, which field ranks do not replace, and is not
    //   checked.
    LineChecks(ink::Story& database, const StoryStructure& structure);

    // `text` is a displayed line, trimmed; `path` where the story was when it began.
    void Check(ink::Story& story, const std::string& text, const std::string& path, Problems& problems) const;

    // Reports an empty displayed line at its knot and stitch.
    void CheckEmpty(const std::string& text, const std::string& path, Problems& problems) const;

private:
    struct Presence {
        std::string who;        // team item, or X of "met_X"
        std::string variable;   // "met_X", or empty for a team member
        std::vector<std::pair<std::string, std::u32string>> names;  // as written, lower case
    };
    struct RankLabel {
        std::string item, label;
        std::u32string lower;
        int value = 0;
    };

    void CheckPresence(ink::Story& story, const std::u32string& lower, const std::string& text,
                       const std::string& place, Problems& problems) const;
    void CheckRank(ink::Story& story, const std::u32string& lower, const std::string& text, const std::string& place,
                   Problems& problems) const;

    const StoryStructure& structure_;
    std::vector<Presence> presence_;
    std::vector<RankLabel> ranks_;
};

}  // namespace lint
