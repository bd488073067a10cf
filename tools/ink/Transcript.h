#pragma once
// The transcript protocol: plays an ink story by a fixed choice rule and writes one JSON
// object per line, so two runtimes can be compared line by line.
//
//   {"text": LINE, "tags": [...]}     after every Continue()
//   {"choices": [...], "pick": K}     K = (choices taken so far) mod (choices offered)
//   {"end": true}                     no more content and no choice
//   {"stopped": true}                 maxPicks choices taken and more are offered
//   {"error": true}                   the runtime reported a story error (or a warning,
//                                     which the reference runtime also stops on); nothing follows
//
// An operations script (see RunOps) drives the rest of the runtime's API the same way as
// the reference driver `tools/inkc/transcript.js --ops`.

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "ink/Story.h"

namespace Kelvane::InkTool {

constexpr int DEFAULT_MAX_PICKS = 200;

// Collects transcript lines (each ends with '\n'). The last story error's message, which
// the protocol keeps off the transcript, is kept in errorMessage for the caller to show.
class TranscriptWriter {
public:
    void Text(const std::string& text, const std::vector<std::string>& tags);
    void Choices(const std::vector<ink::Choice>& choices, int pick);
    void Flag(const char* key);  // {"end":true}, {"stopped":true}, {"error":true}...
    // Appends one ready-made JSON object as a line.
    void Raw(std::string_view jsonObject);

    const std::string& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    std::string errorMessage;

private:
    std::string lines_;
};

enum class PlayResult { End, Stopped, Paused, Error };

// Continues and chooses by the pick rule. `picks` counts the choices taken so far and is
// updated. Pauses silently right after the choice that makes `picks` reach untilPicks, or
// where choices are offered when it already has; prints "stopped" once it reaches maxPicks. `out` may be null (nothing written); `lines`, when given, counts the
// Continue() calls. Story errors never escape: they end the play with Error.
PlayResult PlayByPickRule(ink::Story& story, TranscriptWriter* out, int& picks, int maxPicks = DEFAULT_MAX_PICKS,
                          int untilPicks = INT_MAX, long* lines = nullptr);

// Plays without output to a save point: right after the `pickCount`th choice was taken
// (at the start when pickCount is 0),
// then `lineCount` more Continue() calls (lineCount < 0: on to where choices are offered).
// Returns false when the story ends or fails before the point, or cannot continue there.
bool PlayTo(ink::Story& story, int& picks, int pickCount, int lineCount);

// A value in the drivers' JSON form: number, bool, string, {"list":["origin.item",...]},
// {"divert":PATH}, {"pointer":NAME} or null for void.
std::string ValueToJson(const ink::Value& value);

// Runs an operations script (the format of tools/inkc/transcript.js) on a story loaded
// from `storyJson`. Returns 0, or 3 when the transcript ended with an error line. Throws
// std::invalid_argument for a malformed script (naming `scriptName` and the line) and
// ink::StoryError when the story does not load.
int RunOps(std::string_view storyJson, std::string_view script, std::string_view scriptName, int maxPicks,
           TranscriptWriter& out);

// The whole transcript of one play-through, with external function fallbacks off (the
// reference runtime's default; RunOps turns them on). Returns 0, or 3 after an error line.
// Throws ink::StoryError when the story does not load.
int RunTranscript(std::string_view storyJson, int maxPicks, TranscriptWriter& out);

// Top-level knots a game could jump to: named containers of the root that take no
// parameters and are not functions, sorted by name. Empty when the JSON is unreadable.
std::vector<std::string> JumpableKnots(std::string_view storyJson);

// For every jumpable knot, from a reset state: {"explore":KNOT}, then the transcript of a
// jump there with at most maxPicks choices (an error ends only that knot). External
// function fallbacks stay allowed, as in the game. Throws ink::StoryError when the story
// does not load.
int RunExplore(std::string_view storyJson, int maxPicks, TranscriptWriter& out);

}  // namespace Kelvane::InkTool
