#pragma once
// How much the story's choices matter. A choice point (two or more choices that can be
// taken, none of them the continue choice) matters when, from some state in which a
// play-through met it, taking one alternative instead of another
//   - changes what the player reads next: the lines that follow the alternatives' own
//     replies (the text written under each choice), up to `window` lines, or the place
//     of the next decision; numbers and rank labels in lines are ignored, so a
//     stat that moves by one is not a change, and neither are the stat lines themselves;
//   - or changes a later outcome: played on to the end the same way, the ending or the
//     achievements differ.

#include <map>
#include <string>
#include <string_view>

#include "StoryStructure.h"

namespace lint {

struct ImpactOptions {
    int runs = 60;           // seeded random play-throughs that collect the states
    int statesPerPoint = 2;  // states tried for each choice point
    int window = 20;         // lines compared after the replies
    int maxChoices = 600;    // per play-through, and per replay to the end
    unsigned seed = 1;
};

struct KnotImpact {
    int points = 0;  // choice points met
    int matter = 0;  // of which some alternative changes what follows
};

struct ImpactReport {
    std::map<std::string, KnotImpact> knots;
    int points = 0, matter = 0;
    std::map<std::string, std::string> reasons;  // choice point -> why it matters, or that nothing changes
    double Share() const { return points ? static_cast<double>(matter) / points : 0.0; }
};

// Throws std::runtime_error (or ink::StoryError) when the story cannot be loaded.
ImpactReport MeasureImpact(std::string_view json, const StoryStructure& structure, const ImpactOptions& options);

// One line per knot ("main: 3 of 4 choice points matter (75 %)") and the total; with
// `verbose`, first one line per choice point saying why it matters or that it does not.
std::string FormatImpact(const ImpactReport& report, bool verbose = false);

}  // namespace lint
