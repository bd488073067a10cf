/*
 * Holds displayed lines against the story's state at that moment and reports people or ranks that
 * do not fit it. The constructor asks the story's own functions for the names and rank labels to
 * watch and keeps them in lower case. Check then lowers the line once, finds its place in the
 * story and hands both to the presence and rank checks, which read the live variables. The
 * structure is kept by reference, so it must outlive the LineChecks object.
 */
#include "LineChecks.h"

#include <algorithm>
#include <limits>

#include "ink/Story.h"

namespace lint {

namespace {

// The lead byte gives the number of continuation bytes, each adding six bits: D0 81 starts as 0x10
// and becomes 0x401, the letter Ё.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        if (c >= 0x80 && c < 0xC0) extra = 0;  // a stray continuation byte stands for itself
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        std::size_t j = 1;
        // A sequence cut off by the end of the string stops early; j is at least 1 afterwards, so
        // the outer loop still moves on.
        for (; j <= static_cast<std::size_t>(extra) && i + j < s.size(); ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        out.push_back(cp);
        i += j;
    }
    return out;
}

// Decides for StartsAWord where a word can begin. 0xD7 and 0xF7 are the multiplication and
// division signs, which sit among the Latin letters.
bool IsLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x400 && c <= 0x4FF);
}

// The first words of a line, for the message.
std::string Excerpt(const std::string& text) {
    // Counted in bytes, so a Cyrillic excerpt holds about half as many letters.
    constexpr std::size_t kMax = 70;
    if (text.size() <= kMax) return text;
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a letter
    return text.substr(0, cut) + "...";
}

std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further bar the name runs to the end of the text; start then becomes size + 1
        // and ends the loop.
        const std::size_t bar = std::min(text.find('|', start), text.size());
        std::string name = text.substr(start, bar - start);
        // A name of blanks alone is emptied here, since npos erases to the end; the next line then
        // computes npos + 1, which is 0, and erases nothing.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) out.push_back(name);
        start = bar + 1;
    }
    return out;
}

// Gives 0 for an empty list and for a value that is not a list, so with positive item values
// CheckRank then finds no rank below it.
int HighestValue(const ink::Value& v) {
    int best = 0;
    if (v.IsList())
        for (const ink::ListItem& item : v.AsList().items) best = std::max(best, item.value);
    return best;
}

}  // namespace

std::string PlaceOf(const std::string& path, const StoryStructure& structure) {
    const std::string knot = path.substr(0, path.find('.'));
    if (knot.empty()) return "(start)";
    const auto it = structure.knots.find(knot);
    // The size test also guards the substr below: for a path without a dot, `from` would exceed
    // the path's size and substr would throw.
    if (it == structure.knots.end() || knot.size() == path.size()) return knot;
    const std::size_t from = knot.size() + 1;
    const std::string second = path.substr(from, path.find('.', from) - from);
    return it->second.count(second) ? knot + "." + second : knot;
}

std::u32string LowerLetters(const std::string& utf8) {
    std::u32string s = Decode(utf8);
    for (char32_t& c : s) {
        if (c >= U'A' && c <= U'Z') c += 0x20;
        else if (c >= 0x410 && c <= 0x42F) c += 0x20;  // А..Я
        else if (c >= 0x400 && c <= 0x40F) c += 0x50;  // Ѐ..Џ, Ё among them
    }
    return s;
}

// An empty word is refused because find would match it at once. A hit inside a word is passed over
// and the search resumes one place later: "ann" in "joanna ann" is rejected at 2 and accepted at
// 7.
bool StartsAWord(const std::u32string& text, const std::u32string& word) {
    if (word.empty()) return false;
    for (std::size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1))
        if (at == 0 || !IsLetter(text[at - 1])) return true;
    return false;
}

// A person the story gives no names for, or whose call fails, gets no entry and so is not checked.
LineChecks::LineChecks(ink::Story& database, const StoryStructure& structure) : structure_(structure) {
    auto namesOf = [&](const std::string& who) {
        std::vector<std::pair<std::string, std::u32string>> names;
        if (!database.HasFunction("lint_presence")) return names;
        try {
            const ink::Value v = database.EvaluateFunction("lint_presence", std::vector<ink::Value>{ink::Value(who)});
            if (v.IsString())
                for (const std::string& name : SplitNames(v.AsString())) names.emplace_back(name, LowerLetters(name));
        } catch (const ink::StoryError&) {
            // a broken declaration leaves the name unchecked; the contract checks report errors
        }
        return names;
    };
    // The empty variable name marks a team entry; CheckPresence branches on it.
    if (auto team = structure.lists.find("team"); team != structure.lists.end())
        for (const auto& [item, value] : team->second)
            if (auto names = namesOf(item); !names.empty()) presence_.push_back({item, "", std::move(names)});
    for (const std::string& var : database.GlobalVariableNames())
        if (var.rfind("met_", 0) == 0 && var.size() > 4)
            if (auto names = namesOf(var.substr(4)); !names.empty()) presence_.push_back({var.substr(4), var, std::move(names)});

    if (auto rank = structure.lists.find("rank"); rank != structure.lists.end() && database.HasFunction("echo_rank")) {
        // With item values 1, 2 and 3, the item of value 1 is left out and the other two are kept,
        // provided their labels are non-empty strings.
        int lowest = std::numeric_limits<int>::max();
        for (const auto& [item, value] : rank->second) lowest = std::min(lowest, value);
        for (const auto& [item, value] : rank->second) {
            if (value == lowest) continue;
            try {
                const ink::Value label = database.EvaluateFunction("echo_rank", std::vector<ink::Value>{ink::Value(item)});
                if (label.IsString() && !label.AsString().empty())
                    ranks_.push_back({item, label.AsString(), LowerLetters(label.AsString()), value});
            } catch (const ink::StoryError&) {
            }
        }
    }
}

// Separate from Check, which returns at once on empty text, so a caller that wants both kinds of
// report must call both.
void LineChecks::CheckEmpty(const std::string& text, const std::string& path, Problems& problems) const {
    if (text.empty()) problems.Add(PlaceOf(path, structure_), "an empty line is shown (the page prints it as \"...\")");
}

void LineChecks::Check(ink::Story& story, const std::string& text, const std::string& path, Problems& problems) const {
    if (text.empty()) return;
    const std::u32string lower = LowerLetters(text);
    const std::string place = PlaceOf(path, structure_);
    CheckPresence(story, lower, text, place, problems);
    CheckRank(story, lower, text, place, problems);
}

void LineChecks::CheckPresence(ink::Story& story, const std::u32string& lower, const std::string& text,
                               const std::string& place, Problems& problems) const {
    const bool onPlanet = story.HasPath("main") && story.VisitCountAtPathString("main") > 0;
    for (const Presence& p : presence_) {
        bool there = true;
        if (p.variable.empty()) {
            // Until "main" has been visited, or in a story without the variable, team entries are
            // not judged; met_ entries still are.
            if (!onPlanet || !story.HasVariable("team")) continue;
            const ink::Value team = story.GetVariable("team");
            there = team.IsList() && team.AsList().Contains(p.who);
        } else {
            // A value that is neither boolean nor integer counts as not met, so a line naming the
            // person is reported.
            const ink::Value met = story.GetVariable(p.variable);
            there = met.IsBool() ? met.AsBool() : met.IsInt() && met.AsInt() != 0;
        }
        if (there) continue;
        for (const auto& [name, lowerName] : p.names)
            if (StartsAWord(lower, lowerName)) {
                problems.Add(place, "names " + name + " while " +
                                        (p.variable.empty() ? "\"" + p.who + "\" is not in the team"
                                                            : p.variable + " is false") +
                                        ": \"" + Excerpt(text) + "\"");
                // One report per entry is enough, even when the line uses several of the person's
                // names.
                break;
            }
    }
}

void LineChecks::CheckRank(ink::Story& story, const std::u32string& lower, const std::string& text,
                           const std::string& place, Problems& problems) const {
    if (ranks_.empty() || !story.HasVariable("rank")) return;
    const int current = HighestValue(story.GetVariable("rank"));
    // At a current value of 3, a line naming the label of value 2 is reported, while labels of 3
    // and above pass. The first match ends the check.
    for (const RankLabel& r : ranks_)
        if (r.value < current && StartsAWord(lower, r.lower)) {
            problems.Add(place, "names the rank " + r.label + " after the player has passed it (now " +
                                    story.GetVariable("rank").ToString() + "): \"" + Excerpt(text) + "\"");
            return;
        }
}

}  // namespace lint
