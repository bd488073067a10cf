#pragma once
// What both ink fuzzers do with a story that loaded: a bounded play-through, so a story or
// state that loops without end still finishes the input quickly.

#include "ink/Story.h"

namespace FuzzInk {

// Up to 20 turns and 60 lines in all, taking choice turn % count at each turn. Throws
// what the story throws (ink::StoryError).
inline void PlayBounded(ink::Story& story) {
    int lines = 0;
    for (int turn = 0; turn < 20; ++turn) {
        while (story.CanContinue() && lines++ < 60) story.Continue();
        const auto& choices = story.CurrentChoices();
        if (choices.empty()) break;
        story.ChooseChoiceIndex(turn % static_cast<int>(choices.size()));
    }
}

}  // namespace FuzzInk
