#pragma once
// The save gate: runs saved games against a new build of the story, so a release can be
// held back when a story change would break players' saves. A save "loads" when its
// story state restores in the new story, every place on its call stack and every
// variable it holds still exist there, and the story plays on from it to the next choice
// without an error; otherwise it "breaks" and the reason is given.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lint {

struct SaveVerdict {
    std::string name;     // the file, and "#id" for a checkpoint inside a Checkpoints file
    bool loads = false;
    std::string reason;   // why it breaks
};

// One saved story state (ink JSON) against a compiled story.
SaveVerdict TryState(std::string name, std::string_view stateJson, std::string_view storyJson);

// Every save in `dir` (game state files and every checkpoint of a Checkpoints file;
// other files are skipped), by file name. A file that cannot be read as a save breaks.
std::vector<SaveVerdict> CheckSaves(const std::filesystem::path& dir, std::string_view storyJson);

// Plays `storyJson` by the exploration and writes a game state file (the game's own
// save format) into `dir` at the first checkpoint, battle, map and ending of each kind
// reached; returns the files written.
std::vector<std::filesystem::path> WriteSaveCorpus(const std::filesystem::path& dir, std::string_view storyJson,
                                                   int runs, unsigned seed);

}  // namespace lint
