#pragma once
// Carrying a saved state over to another build of the same story: after an author edits
// the ink, or when a save made on an older release meets a newer one.
//
// A state "fits" a story when every knot and stitch on its call stacks (and the content
// it showed last, and the places its pending choices lead to) and every global variable it
// holds still exist there. Only the named
// part of a path is held against the story ("camp.wall.0.c-1" -> "camp.wall"): indices of
// unnamed content move whenever a line is added, and the runtime resolves them itself.

#include <string>
#include <string_view>
#include <vector>

namespace ink {

class Story;

struct StateFit {
    std::string gonePath;      // first knot or stitch the state stands in that the story lacks
    std::string goneVariable;  // first variable the state holds that the story lacks
    std::string fault;         // the state is not JSON at all
    bool Fits() const { return gonePath.empty() && goneVariable.empty() && fault.empty(); }
    // Why it does not fit, as one sentence fragment ("" when it fits).
    std::string Reason() const;
};

// Checks `stateJson` (ink's own save format) against `story` without changing the story.
StateFit CheckStateFits(const Story& story, std::string_view stateJson);

struct CarryOutcome {
    StateFit fit;
    bool carried = false;     // the state was loaded as it is
    // When it was not: the knot the story restarted at ("" for the story's beginning).
    std::string restartedAt;
};

// Loads `stateJson` into `story` when it fits. Otherwise keeps what still means something
// (the variables the story still has, visit counts of knots and stitches, turn and seed),
// drops the call stack and the choices, and restarts at the nearest surviving knot: the
// parent knot of a gone stitch, the knot or stitch the state stood in when only a variable
// is gone,
// or else the knot passed through last that the story still has (the newest of
// `recentKnots`, oldest first, then the state's own turn indices); the beginning when
// there is none. The restarted passage plays as new: the counts of its choices and
// gathers (of all of them, for a restart from the beginning) are dropped, since an edit
// renumbers them and a once-only choice would be taken for one already made. Throws StoryError when the state
// cannot be read at all (the story is left as it was).
CarryOutcome CarryStateOver(Story& story, std::string_view stateJson, const std::vector<std::string>& recentKnots = {});

}  // namespace ink
