// Loads arbitrary bytes as a compiled story and, when they load, plays a bounded number
// of lines and choices, then saves and restores the state. Any StoryError is fine; a
// crash, a hang or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Play.h"
#include "ink/Story.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    ink::StoryOptions options;
    options.stepBudget = 10'000;  // keeps runaway stories fast to stop
    try {
        ink::Story story(json, options);
        FuzzInk::PlayBounded(story);
        std::string state = story.StateToJson();
        story.LoadStateJson(state);
        if (story.CanContinue()) story.Continue();
        story.ResetState();
    } catch (const ink::StoryError&) {
    }
    return 0;
}
