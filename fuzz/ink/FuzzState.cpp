// Loads arbitrary bytes as a saved state into a small valid story, then plays a bounded
// number of lines and choices from there; and carries the same bytes over to the story as
// a live reload would (kept as they are, or restarted at a knot). A StoryError is fine; a
// crash, a hang or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "Play.h"
#include "SmallStory.h"
#include "ink/StateCarry.h"
#include "ink/Story.h"

namespace {

void Carry(std::string_view json) {
    ink::StoryOptions options;
    options.stepBudget = 10'000;
    ink::Story story(FuzzInk::kSmallStory, options);
    try {
        ink::CarryStateOver(story, json, {"start", "gone"});
        for (int lines = 0; lines < 60 && story.CanContinue(); ++lines) story.Continue();
    } catch (const ink::StoryError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    Carry(json);
    ink::StoryOptions options;
    options.stepBudget = 10'000;
    // A fresh story per input: a state accepted by one run must not leak into the next.
    ink::Story story(FuzzInk::kSmallStory, options);
    try {
        story.LoadStateJson(json);
    } catch (const ink::StoryError&) {
        return 0;
    }
    try {
        FuzzInk::PlayBounded(story);
        story.LoadStateJson(story.StateToJson());
        story.VisitCountAtPathString("start");
        story.GetVariable("gold");
    } catch (const ink::StoryError&) {
    }
    return 0;
}
