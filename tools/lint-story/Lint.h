#pragma once
// The story linter: checks a compiled story against everything the game requires of it,
// then plays it many times by seeded random choices, as the game would, to find runtime
// errors, dead ends and content that can never be reached.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Problems.h"
#include "StoryStructure.h"

namespace ink {
class Story;
}
namespace Kelvane {
struct SaveIdentity;
}

namespace lint {

struct LintOptions {
    std::optional<std::filesystem::path> assetsDir;  // checks pictures when given
    int runs = 20000;                                   // random play-throughs
    int maxChoicesPerRun = 600;
    unsigned seed = 1;
    bool verbose = false;   // a coverage summary on stderr
    bool coverage = true;   // report missions, endings and checkpoints never reached
    // Told every line the page would print (trimmed, no command) and every choice offered,
    // with the path the story was at: what the layout check lays out.
    std::function<void(const std::string& text, bool choice, const std::string& path)> onShown;
    // Told every line the story gives (commands too, trimmed), in the state just after it,
    // with the path the story was at when the line began and the run's journal so far
    // (seed, choices and the game's jumps, as the gamebook records them).
    std::function<void(const ink::Story& story, const std::string& text, const std::string& path,
                       const Kelvane::SaveIdentity& journal)>
        onLine;
};

// Knots that carry the nine mission tags (the tutorial among them).
std::vector<std::string> MissionKnots(std::string_view json, const StoryStructure& structure);

// The fixed contract: variables and types, lists and items, knots and stitches, mission
// tags, functions and their results, user-interface texts, checkpoint tags, pictures.
void CheckContract(std::string_view json, const StoryStructure& structure, const LintOptions& options,
                   Problems& problems);

// Random play-throughs and forced jumps to every mission's outcome stitches.
void Explore(std::string_view json, const StoryStructure& structure, const LintOptions& options,
             Problems& problems);

// Everything above. Throws nothing: an unreadable story is one problem.
Problems LintStory(std::string_view json, const LintOptions& options);

// Differences in structure between two languages' stories (knots, stitches, lists,
// variables, checkpoint ids, pictures, mission numbers).
Problems CompareStructure(std::string_view jsonA, std::string_view nameA, std::string_view jsonB,
                          std::string_view nameB);

}  // namespace lint
