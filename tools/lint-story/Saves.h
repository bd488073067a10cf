#pragma once
// The save gate: runs saved games against a new build of the story, so a release can be
// held back when a story change would break players' saves. Each save is judged as the
// game judges it when it restores one (game/gamebook/SaveReplay.h): it "loads" when its
// own state fits the new story (every place on its call stack and every variable it holds
// still exist there, and the story plays on from it to its next choice without an
// error); it is "replayed" when its state no longer fits but its choice log plays through
// on the new story; otherwise it "breaks at CHOICE N", N counting from 1 the choice the
// log could not get past (0: a save with no log to replay).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/gamebook/SaveReplay.h"

namespace lint {

struct SaveVerdict {
    std::string name;  // the file, and "#id" for a checkpoint inside a Checkpoints file
    Kelvane::RestoreOutcome outcome = Kelvane::RestoreOutcome::Breaks;
    int choice = 0;      // Breaks: the choice the log could not get past (from 1)
    std::string reason;  // Breaks: why; Replayed: why its own state did not fit

    bool breaks() const { return outcome == Kelvane::RestoreOutcome::Breaks; }
    // "loads", "replayed" or "breaks at CHOICE N: reason".
    std::string Describe() const;
};

// One saved game against a compiled story.
SaveVerdict TryState(std::string name, const Kelvane::GamebookState& saved, std::string_view storyJson);

// Every save in `dir` (the .sav files holding a game state, and every checkpoint of a
// Checkpoints file; other records and other files, such as a data folder's preferences
// or set-aside .sav.damaged copies, are skipped), by file name. A .sav file that cannot
// be read as a save breaks.
std::vector<SaveVerdict> CheckSaves(const std::filesystem::path& dir, std::string_view storyJson);

// Plays `storyJson` by the exploration and writes a game state file (the game's own
// save format, with the story's identity and the run's choice log) into `dir` at the
// first checkpoint, battle, map and ending of each kind reached; returns the files
// written.
std::vector<std::filesystem::path> WriteSaveCorpus(const std::filesystem::path& dir, std::string_view storyJson,
                                                   int runs, unsigned seed);

}  // namespace lint
