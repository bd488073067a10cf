#pragma once
// Kelvane::GamebookManager: the gamebook as the one long-lived scene service. The first
// instance lives across all scene loads (SceneSingleton); its creation runs Gamebook's
// creation with the world's services, and the game in progress is saved when the window
// loses focus, when the program is asked to quit and when the manager is destroyed.
//
// The app provides FileManager and LocalStorage through world.services() before the first
// scene that carries the manager is loaded.

#include "engine/core/Event.h"
#include "game/gamebook/Gamebook.h"
#include "game/ui/SceneSingleton.h"

namespace Kelvane {

class GamebookManager : public SceneSingleton<GamebookManager>, public Gamebook {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription focusLost_, quitRequested_;
};

}  // namespace Kelvane
