#pragma once
// Saved games against a changed story: the story's identity, the journal entries the
// gamebook records (see game/storage/SaveIdentity.h), and what a save becomes in a story
// build other than the one it was played on. Used by the gamebook when it restores a
// snapshot and by kelvane-lint-story's save gate, so both judge a save alike.

#include <string>
#include <string_view>

#include "game/storage/GamebookState.h"
#include "game/storage/SaveIdentity.h"

namespace ink {
class Story;
class Value;
}  // namespace ink

namespace Kelvane {

// The identity of a compiled story: "fnv1a64:" and the 64-bit FNV-1a hash of its bytes
// in 16 lower-case hex digits. Any change to the compiled file changes it.
std::string StoryHash(std::string_view compiledStory);

// Journal entries, as SaveIdentity.h describes them.
std::string JournalChoice(int index, std::string_view text);
std::string JournalJump(std::string_view path);
std::string JournalSet(std::string_view name, const ink::Value& value);

// Why a saved ink state does not fit `story`: a knot or stitch on its call stacks, the
// one it last showed or one a pending choice leads to, that the story lacks, or a variable it holds that the story
// lacks. Empty when it fits. Only the named part of each path is held against the story:
// unnamed content moves whenever an author adds a line.
std::string StateMisfit(std::string_view stateJson, const ink::Story& story);

enum class RestoreOutcome { Loads, Replayed, Breaks };

struct RestorePlan {
    RestoreOutcome outcome = RestoreOutcome::Breaks;
    std::string stateJson;  // the state to load (Loads, Replayed)
    // Breaks: the choice the journal could not get past, counted from 1 (the choices
    // taken before it replayed); 0 when there was no journal to replay.
    int choice = 0;
    std::string reason;   // Breaks: why; Replayed: why the saved state itself did not fit
    int choicesReplayed = 0;
    // Breaks because the story changed under a sound state (a place or variable gone, a
    // journal that no longer replays), not because the saved state itself is damaged.
    bool storyChanged = false;
};

// Plays the journal from the story's beginning on a fresh runtime of `storyJson`, with
// the journal's seed: before each entry the story is continued as far as it goes; a
// choice is found by its text; a write to a variable the story no longer has is skipped
// (the game skips it too). Never throws.
RestorePlan ReplayJournal(std::string_view storyJson, const SaveIdentity& identity);

// What `saved` becomes in the story `storyJson`: its own state when it was saved on this
// very build (same hash), or when its state fits and the story plays on from it to its
// next choice without an error; else the replay of its journal; else Breaks. Never throws.
RestorePlan PlanRestore(const GamebookState& saved, std::string_view storyJson, std::string_view storyHash);

}  // namespace Kelvane
