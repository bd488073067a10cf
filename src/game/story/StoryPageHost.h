#pragma once
// Kelvane::StoryPageHost: what the story page asks of the scene that holds it (the main
// scene controller). The page only knows this interface, so the story library does not
// depend on the scene that holds it.

#include <functional>
#include <string>

namespace Kelvane {

class CheckpointsManager;

class StoryPageHost {
public:
    virtual ~StoryPageHost() = default;

    virtual void SetMapFunctional(bool value) = 0;
    virtual void SetSecretsFunctional(bool value) = 0;
    // Story buttons that open a window of the scene.
    virtual void OpenMapWindow() = 0;
    virtual void OpenSecretsWindow() = 0;
    virtual void OpenCheckpointsWindow() = 0;
    virtual void DisableMapAcceptMissionBtn() = 0;
    // Scene changes. A scene that does not exist yet is not loaded (the host logs it):
    // the page checks first and leaves its state alone then.
    virtual bool CanLoadBoardgame() const = 0;
    virtual bool CanLoadIntroScene() const = 0;
    virtual void LoadBoardgame() = 0;
    virtual void LoadIntroScene() = 0;
    // A yes/no question in the scene's modal dialog; `yes` runs on the positive answer.
    virtual void AskYesNo(const std::string& question, std::function<void()> yes) = 0;
    // Whether a modal dialog is open (the page then ignores its keys).
    virtual bool IsModalOpen() const = 0;
    // Whether the scene is being left (the page then ignores its keys: the story may
    // already have moved, e.g. to a loaded checkpoint).
    virtual bool IsSceneChanging() const = 0;
    // The scene's checkpoint manager, or nullptr.
    virtual CheckpointsManager* Checkpoints() = 0;
};

}  // namespace Kelvane
