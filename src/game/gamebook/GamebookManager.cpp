#include "game/gamebook/GamebookManager.h"

#include "engine/core/World.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

void GamebookManager::Awake() {
    SceneSingleton<GamebookManager>::Awake();
    // A copy that arrived with a later scene is destroyed at the end of this frame; it
    // must neither load a second pair of runtimes nor write its stale state over the save.
    if (!IsRegisteredInstance()) return;
    engine::World& w = world();
    GamebookServices services;
    services.log = &w.log();
    services.files = &w.services().Get<FileManager>();
    services.preferences = &w.services().Get<LocalStorage>();
    Create(services);
    // A phone may kill a suspended game without warning; save whenever that can happen.
    focusLost_ = w.application().focusLost.Subscribe([this] { SaveNow("focus lost"); });
    quitRequested_ = w.application().quitRequested.Subscribe([this] { SaveNow("quit"); });
}

void GamebookManager::OnDestroy() {
    if (IsRegisteredInstance()) SaveNow("shutdown");
}

}  // namespace Kelvane
