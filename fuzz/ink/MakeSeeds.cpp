// Writes seed states for fuzz_ink_state: the small story's state at several points of a
// play-through, saved by our own runtime.
//   fuzz_ink_seeds OUT_DIR
#include <fstream>
#include <iostream>
#include <string>

#include "SmallStory.h"
#include "ink/Story.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_ink_seeds OUT_DIR\n";
        return 2;
    }
    ink::Story story(FuzzInk::kSmallStory);
    story.SetStorySeed(5);
    int n = 0;
    auto save = [&] {
        std::ofstream out(std::string(argv[1]) + "/state_" + std::to_string(n++) + ".json");
        out << story.StateToJson();
    };
    save();
    for (int turn = 0; turn < 6; ++turn) {
        while (story.CanContinue()) {
            story.Continue();
            save();
        }
        const auto& choices = story.CurrentChoices();
        if (choices.empty()) break;
        story.ChooseChoiceIndex(turn % static_cast<int>(choices.size()));
        save();
    }
    return 0;
}
