#pragma once
// What can be read off a compiled story's JSON without playing it: knots and their
// stitches, list definitions, checkpoint lines with their tags and picture commands.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lint {

struct CheckpointLine {
    std::string knot;               // knot the line sits in
    std::vector<std::string> tags;  // tags written on the line, trimmed
};

struct StoryStructure {
    std::map<std::string, std::set<std::string>> knots;  // knot -> its named stitches
    std::map<std::string, std::map<std::string, int>> lists;  // list -> item -> value
    std::vector<CheckpointLine> checkpoints;
    std::set<int> pictures;  // ids of ">>>IMAGE:N" lines (static text only)
};

// Throws std::runtime_error when the text is not a compiled ink story.
StoryStructure ReadStructure(std::string_view json);

}  // namespace lint
