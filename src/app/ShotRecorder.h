#pragma once
// Kelvane::ShotRecorder: numbered screenshots of a play (--shots DIR), so a reviewer can page
// through it: one shortly after every scene change, every window that opens and every moment
// the caller asks for (a battle level start), once the scene has had time to show it.
// Files are DIR/0001-scene-Mobile-Menu.png and so on, in the order taken.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {
class World;
}

namespace Kelvane {

class ShotRecorder {
public:
    using Capture = std::function<void(const std::filesystem::path& file)>;

    // Frames from a scene load or a window's opening to its picture: past the opening fade.
    static constexpr int SCENE_DELAY_FRAMES = 45;
    static constexpr int WINDOW_DELAY_FRAMES = 40;

    // Creates `dir`. Throws std::runtime_error naming the folder when it cannot.
    ShotRecorder(engine::World& world, std::filesystem::path dir, Capture capture);

    // A picture of `what` after `delayFrames` more frames.
    void Request(const std::string& what, int delayFrames);
    // Call after every World::Step; takes the pictures that are due.
    void AfterStep();
    int taken() const { return taken_; }

private:
    struct Pending {
        long dueFrame;
        std::string what;
    };

    std::filesystem::path dir_;
    Capture capture_;
    engine::Subscription sceneSub_, windowSub_;
    std::vector<Pending> pending_;
    long frame_ = 0;
    int taken_ = 0;
};

}  // namespace Kelvane
