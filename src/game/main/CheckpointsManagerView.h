#pragma once
// Kelvane::CheckpointsManagerView: the window listing the checkpoints the story has
// stored, one toggle per checkpoint in stored order, and a load button that returns the
// game to the selected one (its story state and its page; the achievements stay). The
// toggles act as one group that may be switched off: at most one is on, and the load
// button is interactive only while one is. The list is rebuilt at every Show.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class Label;
class Toggle;
}  // namespace engine

namespace Kelvane {

class CheckpointsManager;
class GamebookManager;

// Remembers which checkpoint a list entry stands for.
class MissionToggleView : public engine::Component {
public:
    int id = 0;
};

class CheckpointsManagerView : public DialogueView {
public:
    std::vector<MissionToggleView*> checkpointsToggle;
    engine::Template togglePrefab;  // a toggle with a child label and a MissionToggleView
    engine::GameObject* container = nullptr;
    engine::Button *loadBtn = nullptr, *closeBtn = nullptr;
    engine::Label* title = nullptr;
    engine::Label* emptyNote = nullptr;  // in the list while it has no entry; null otherwise
    CheckpointsManager* cm = nullptr;  // on the main controller's object
    GamebookManager* gm = nullptr;

    void Show() override;
    // Rebuilds the list from the checkpoint store; nothing is selected afterwards.
    void Init();
    void RemoveChildren(engine::GameObject& parent);
    // Switches off every listed toggle that is on, except the one on `keep`.
    void DeactivateOtherActiveToggles(const engine::GameObject& keep);
    // Loads the checkpoint of the selected entry; nothing happens without a selection or
    // when no stored checkpoint has its id (the first stored one with the id is taken).
    void OnLoadCheckpointBtnClick();

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowEmptyNote();
    void TakeServices();
    bool started_ = false;
};

engine::Template CheckpointsViewTemplate();

}  // namespace Kelvane
