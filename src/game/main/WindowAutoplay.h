#pragma once
// Kelvane::WindowAutoplay: the side-window part of the story autoplay, by simulated keys
// (the windows' keyboard focus and Enter, Escape):
//   - the world map: location K = (missions taken so far) mod (locations offered), its
//     panel read, then accepted;   {"map": [KNOT...], "pick": K}  {"mission": DESCRIPTION}
//   - the secrets: lead K = (leads followed so far) mod (secrets with a next level), its
//     next level selected and investigated;   {"secrets": [KNOT...], "pick": K}
//   - the tour: from the story page to the controls panel, then every side window opened
//     from the panel once, drawn through `shoot`, closed again, and back to the story;
//     {"window": NAME} per window (the gallery's viewer, on its first unlocked picture, as
//     "illustration");
//   - a checkpoint restart: the checkpoints window opened, its first entry selected and
//     loaded;   {"checkpoint_load": ID}
// With nothing to pick the window is closed and the story page brought back; `declined()`
// then says so, and the page's "go back" is pressed instead.
//
// While busy() the story autoplay leaves the frame to it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace engine {
class Selectable;
class World;
}  // namespace engine

namespace Kelvane {

class WindowAutoplay {
public:
    using Writer = std::function<void(const std::string& jsonLine)>;
    // Draws the current frame into the tour's folder under `name` (the app provides it).
    using Shooter = std::function<void(const std::string& name)>;

    WindowAutoplay(engine::World& world, Writer write) : world_(world), write_(std::move(write)) {}

    void PlayMap() { Begin(Task::Map); }
    void PlaySecrets() { Begin(Task::Secrets); }
    void LoadFirstCheckpoint() { Begin(Task::Checkpoint); }
    void Tour(Shooter shoot) {
        shoot_ = std::move(shoot);
        Begin(Task::Tour);
    }
    // Feeds this frame's input; false when idle (nothing to do).
    bool BeforeStep();
    bool busy() const { return task_ != Task::None; }
    bool declined() const { return declined_; }
    void ClearDeclined() { declined_ = false; }
    int missionsTaken() const { return missions_; }

private:
    enum class Task { None, Map, Secrets, Tour, Checkpoint };
    void Begin(Task task);
    void Finish() { task_ = Task::None; }
    bool Waiting();
    void Wait(double seconds);
    void Press(engine::Key key) { keys_.push_back(key); }
    // Focuses `target` in the visible window's navigator and presses Enter on it.
    void Activate(engine::Selectable* target);
    void StepMap();
    void StepSecrets();
    void StepTour();
    bool TourViewer();
    void StepCheckpoint();
    void Write(const std::string& line) {
        if (write_) write_(line);
    }

    engine::World& world_;
    Writer write_;
    Shooter shoot_;
    Task task_ = Task::None;
    int step_ = 0;
    double waitLeft_ = 0;
    std::vector<engine::Key> keys_;
    engine::Key held_ = engine::Key::Unknown;
    bool declined_ = false;
    bool zoomed_ = false;  // the tour's map shot from close by is next
    bool viewerShot_ = false;  // the tour's gallery viewer is open, its shot next
    int missions_ = 0;
    int leads_ = 0;
    long frames_ = 0;  // in this task, to give up on a window that never shows
};

}  // namespace Kelvane
