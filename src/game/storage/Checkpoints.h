#pragma once
// Kelvane::Checkpoint and Kelvane::Checkpoints: the points the player can return to,
// saved as "Checkpoints".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/storage/GamebookState.h"
#include "game/storage/RenderedContent.h"

namespace Kelvane {

struct Checkpoint {
    Checkpoint() = default;
    Checkpoint(std::int32_t id, std::string label, std::shared_ptr<GamebookState> state,
               std::shared_ptr<RenderedContent> renderedContent)
        : id(id), label(std::move(label)), state(std::move(state)), renderedContent(std::move(renderedContent)) {}

    std::int32_t id = 0;    // the first tag of the checkpoint command
    std::string label;      // the second tag, shown in the checkpoints window
    // Shared, not copied: the page's RenderedContent object and the snapshot taken when
    // the checkpoint was reached. Either may be null.
    std::shared_ptr<GamebookState> state;
    std::shared_ptr<RenderedContent> renderedContent;
};

struct Checkpoints {
    std::vector<Checkpoint> checkpoints;  // in the order first reached; ids unique
};

}  // namespace Kelvane
