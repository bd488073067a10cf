/*
 * Compares two compiled stories by reducing each to sets of strings, one set per kind of element,
 * and reporting what either set lacks. CompareStructure builds the sets from the parsed structure,
 * or from a loaded story for variables and mission tags, and Diff fills the shared problem list.
 * Putting a detail such as a value or tag into the string makes a difference in it count as a
 * missing element.
 */
#include <algorithm>

#include "Lint.h"
#include "ink/Story.h"

namespace lint {

namespace {

// Checks both directions and files each problem under the story that lacks the element, naming the
// other as its source.
template <class Set>
void Diff(const Set& a, const Set& b, const std::string& what, std::string_view nameA, std::string_view nameB,
          Problems& problems) {
    for (const auto& x : a)
        if (!b.count(x)) problems.Add(std::string(nameB), what + " \"" + x + "\" of " + std::string(nameA) + " is missing");
    for (const auto& x : b)
        if (!a.count(x)) problems.Add(std::string(nameA), what + " \"" + x + "\" of " + std::string(nameB) + " is missing");
}

std::set<std::string> Paths(const StoryStructure& s) {
    std::set<std::string> out;
    for (const auto& [knot, stitches] : s.knots) {
        out.insert(knot);
        for (const std::string& st : stitches) out.insert(knot + "." + st);
    }
    return out;
}

// The value is part of the key, so an item "a.b" with 1 in one story and 2 in the other gives two
// problems, "a.b=1" and "a.b=2".
std::set<std::string> ListItems(const StoryStructure& s) {
    std::set<std::string> out;
    for (const auto& [list, items] : s.lists)
        for (const auto& [item, value] : items) out.insert(list + "." + item + "=" + std::to_string(value));
    return out;
}

// Only the first tag counts, and checkpoints of one knot that share it merge into one entry.
std::set<std::string> Checkpoints(const StoryStructure& s) {
    std::set<std::string> out;
    for (const CheckpointLine& cp : s.checkpoints) out.insert(cp.knot + "#" + (cp.tags.empty() ? "" : cp.tags[0]));
    return out;
}

std::set<std::string> Pictures(const StoryStructure& s) {
    std::set<std::string> out;
    for (int id : s.pictures) out.insert(std::to_string(id));
    return out;
}

// Compares names only; differing initial values go unreported.
std::set<std::string> Variables(std::string_view json) {
    ink::Story story(json);
    const auto names = story.GlobalVariableNames();
    return {names.begin(), names.end()};
}

// The numbers of every mission (index, levels, items) must agree: they drive the battle.
std::set<std::string> MissionNumbers(std::string_view json, const StoryStructure& s) {
    ink::Story story(json);
    std::set<std::string> out;
    for (const std::string& knot : MissionKnots(json, s)) {
        std::string numbers = knot;
        // Matching tags are appended in story order, giving for example "knot mission: 2 levels:
        // 5", so a changed order also counts as a difference.
        for (const std::string& tag : story.TagsForContentAtPath(knot))
            for (const char* prefix : {"mission: ", "levels: ", "maxItems: "})
                if (tag.rfind(prefix, 0) == 0) numbers += " " + tag;
        out.insert(numbers);
    }
    return out;
}

}  // namespace

Problems CompareStructure(std::string_view jsonA, std::string_view nameA, std::string_view jsonB,
                          std::string_view nameB) {
    Problems problems;
    // An exception ends the comparison, but problems found by earlier steps stay in the result
    // beside the one added here.
    try {
        const StoryStructure a = ReadStructure(jsonA), b = ReadStructure(jsonB);
        Diff(Paths(a), Paths(b), "knot or stitch", nameA, nameB, problems);
        Diff(ListItems(a), ListItems(b), "list item", nameA, nameB, problems);
        Diff(Checkpoints(a), Checkpoints(b), "checkpoint", nameA, nameB, problems);
        Diff(Pictures(a), Pictures(b), "picture", nameA, nameB, problems);
        Diff(Variables(jsonA), Variables(jsonB), "variable", nameA, nameB, problems);
        Diff(MissionNumbers(jsonA, a), MissionNumbers(jsonB, b), "mission numbers", nameA, nameB, problems);
    } catch (const std::exception& e) {
        problems.Add("story", std::string("cannot be compared: ") + e.what());
    }
    return problems;
}

}  // namespace lint
