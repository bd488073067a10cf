#pragma once
// The story page's templates: the page window itself (what the main scene controller
// instantiates) and the line and choice widgets it makes per printed line and choice.

#include "engine/core/World.h"
#include "game/story/ReadingSettings.h"

namespace Kelvane {

class StoryPageHost;

inline constexpr const char* STORY_PAGE_TEMPLATE = "StoryView";

engine::Template StoryTextTemplate(const ReadingSettings& reading);
engine::Template StoryMetaTemplate(const ReadingSettings& reading);   // large icon
engine::Template StoryStatsTemplate(const ReadingSettings& reading);  // small icon
engine::Template ChoiceTemplate(const ReadingSettings& reading);

// The whole page: a window (canvas group, "Story" window animations, StoryView) that fills
// its parent, with the scrolling text, the choice list, the scroll-down button, the
// picture and its buttons. `host` is given to the page.
engine::Template StoryPageTemplate(StoryPageHost* host, ReadingSettings reading = {});

}  // namespace Kelvane
