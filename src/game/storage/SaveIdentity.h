#pragma once
// Kelvane::SaveIdentity: what a saved game needs to survive a change of the story: the
// identity of the compiled story it was played on, the ink random seed the game began
// with, and every step the game took on the story since its beginning (the journal), so
// the game can be replayed on a changed story when its saved state no longer fits.
//
// Stored as its own record, Kelvane.SaveIdentity, in the same stream as the snapshot it
// belongs to and pointing at it; the snapshot's own record keeps exactly its members, so
// readers that know nothing of identities read the file as before.
//
// Journal entries, one text each (see game/gamebook/SaveReplay.h):
//   "choice <index> <text>"   a choice taken (index among those offered, and its text)
//   "jump <path>"             the game moved the story (map, secrets, battle outcome...)
//   "set <name> <int>"        the game wrote a story variable (energy, a penalty, a flag)

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane {

struct SaveIdentity {
    // "fnv1a64:" and 16 hex digits of the compiled story's bytes; empty when unknown.
    std::string storyHash;
    // The played story's random seed when the journal began.
    std::int32_t seed = 0;
    // The journal runs from the story's beginning: only then can it be replayed. A game
    // restored from a save without an identity goes on with an incomplete journal.
    bool complete = false;
    std::vector<std::string> journal;

    bool operator==(const SaveIdentity&) const = default;
};

}  // namespace Kelvane
