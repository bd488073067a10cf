/*
 * Turns scene loads, window openings and direct requests into numbered .png captures taken some
 * steps later. The event subscriptions only queue a request; AfterStep counts the steps, hands
 * each due entry to the capture callback and drops it from the queue.
 */
#include "ShotRecorder.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/ui/DialogueView.h"

namespace Kelvane {

namespace {

std::string FileStem(const std::string& what) {
    std::string stem;
    for (char c : what) stem += (c == ' ' || c == '/' || c == '\\') ? '-' : c;
    return stem;
}

}  // namespace

ShotRecorder::ShotRecorder(engine::World& world, std::filesystem::path dir, Capture capture)
    : dir_(std::move(dir)), capture_(std::move(capture)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_))
        throw std::runtime_error("cannot make the screenshot folder " + dir_.string() + ": " + ec.message());
    sceneSub_ = world.scenes().OnSceneLoaded().Subscribe(
        [this](engine::Scene& scene) { Request("scene-" + scene.name(), SCENE_DELAY_FRAMES); });
    windowSub_ = DialogueView::OnShownEvent().Subscribe(
        [this](DialogueView& window) { Request("window-" + window.name(), WINDOW_DELAY_FRAMES); });
}

// The due frame is absolute: asked for at frame 10 with a delay of 45, the picture is due at 55,
// on the 45th AfterStep from then.
void ShotRecorder::Request(const std::string& what, int delayFrames) { pending_.push_back({frame_ + delayFrames, what}); }

void ShotRecorder::AfterStep() {
    ++frame_;
    for (std::size_t i = 0; i < pending_.size();) {
        if (pending_[i].dueFrame > frame_) {
            ++i;
            continue;
        }
        char number[16];
        std::snprintf(number, sizeof number, "%04d-", ++taken_);
        capture_(dir_ / (number + FileStem(pending_[i].what) + ".png"));
        // Erasing moves the next entry into slot i, so i stays put; advancing here would pass that
        // entry over for this frame.
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace Kelvane
