// Gamebook: the journal of the game's steps, and restoring snapshots, also ones taken on
// another build of the story (see SaveReplay.h), with the fall-back to a checkpoint.
#include "game/gamebook/Gamebook.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/storage/FileManager.h"

namespace Kelvane {

void Gamebook::StartJournal() {
    journal_ = SaveIdentity{storyHash_, story_->StorySeed(), true, {}};
}

void Gamebook::Record(std::string entry) { journal_.journal.push_back(std::move(entry)); }

void Gamebook::RestoreSavedGame() {
    try {
        if (auto saved = services_.files->Load<GamebookState>(SAVE_NAME)) Storage = saved;
    } catch (const std::exception& e) {
        // A damaged file was already set aside by the file manager.
        Warn(std::string("GamebookManager File: ") + e.what());
        return;
    }
    if (Storage && !SetGamebookState(*Storage)) {
        // The runtime refused the saved state: keep a copy for support, start afresh.
        const bool storyChanged = lastRestore_.storyChanged;
        const std::shared_ptr<SaveIdentity> lost = Storage->identity;
        SetSaveAside(SAVE_NAME);
        Storage.reset();
        if (storyChanged) FallBackToCheckpoint(lost.get());
    }
}

namespace {

// Checkpoints nearest the saved game first: those on its own path (their journal is the
// start of the save's), latest first; then the others, latest reached first.
std::vector<const Checkpoint*> NearestFirst(const Checkpoints& list, const SaveIdentity* saved) {
    auto onPath = [saved](const Checkpoint& c) -> std::ptrdiff_t {
        const SaveIdentity* id = c.state ? c.state->identity.get() : nullptr;
        if (!saved || !id || !id->complete || !saved->complete || id->seed != saved->seed ||
            id->journal.size() > saved->journal.size() ||
            !std::equal(id->journal.begin(), id->journal.end(), saved->journal.begin()))
            return -1;
        return static_cast<std::ptrdiff_t>(id->journal.size());
    };
    std::vector<const Checkpoint*> out;
    for (auto it = list.checkpoints.rbegin(); it != list.checkpoints.rend(); ++it) out.push_back(&*it);
    std::stable_sort(out.begin(), out.end(), [&](const Checkpoint* a, const Checkpoint* b) { return onPath(*a) > onPath(*b); });
    return out;
}

}  // namespace

void Gamebook::FallBackToCheckpoint(const SaveIdentity* lost) {
    const std::string why = lastRestore_.reason;
    LoadResult<Checkpoints> list = services_.files->TryLoad<Checkpoints>("Checkpoints");
    if (list.failed()) services_.log->Info(list.error);
    for (const Checkpoint* c : list.record ? NearestFirst(*list.record, lost) : std::vector<const Checkpoint*>{}) {
        if (!c->state || !SetGamebookState(*c->state)) continue;
        isCheckpointLoaded = true;
        // The page shows the checkpoint's own text with its state.
        if (c->renderedContent) {
            try {
                services_.files->Save(*c->renderedContent, "PrintedLines");
            } catch (const std::exception& e) {
                services_.log->Error("Could not write the checkpoint's page: " + std::string(e.what()));
            }
        }
        Warn("story " + storyJSONAsset.string() + ": the saved game no longer fits the story (" + why +
             "); going on from checkpoint " + std::to_string(c->id) + " \"" + c->label + "\"");
        pendingNotice = UiText("ui_save_story_changed_checkpoint") + "\n" + c->label;
        return;
    }
    Warn("story " + storyJSONAsset.string() + ": the saved game no longer fits the story (" + why +
         ") and no checkpoint does; the story starts from the beginning");
    pendingNotice = UiText("ui_save_story_changed_restart");
}

bool Gamebook::SetGamebookState(const GamebookState& state) {
    lastRestore_ = PlanRestore(state, scriptText_, storyHash_);
    if (lastRestore_.outcome == RestoreOutcome::Breaks) {
        if (lastRestore_.storyChanged)
            Warn("story " + storyJSONAsset.string() + ": the saved game does not fit this story and cannot be replayed (" +
                 lastRestore_.reason + "; at choice " + std::to_string(lastRestore_.choice) + ")");
        else
            Warn("story " + storyJSONAsset.string() + ": saved story state refused: " + lastRestore_.reason);
        return false;
    }
    try {
        story_->LoadStateJson(lastRestore_.stateJson);
    } catch (const ink::StoryError& e) {
        Warn("story " + storyJSONAsset.string() + ": saved story state refused: " + e.what());
        lastRestore_ = RestorePlan{};
        return false;
    }
    const bool sameStory = state.identity && state.identity->storyHash == storyHash_;
    if (lastRestore_.outcome == RestoreOutcome::Replayed)
        services_.log->Info("story " + storyJSONAsset.string() + ": the saved state no longer fits the story (" +
                            lastRestore_.reason + "); replayed its " + std::to_string(lastRestore_.choicesReplayed) +
                            " choices instead");
    else if (state.identity && !sameStory)
        services_.log->Info("story " + storyJSONAsset.string() + ": the save was made on another build of the story; its state still fits");
    // The journal goes on from the snapshot's; a save without one can no longer be replayed.
    journal_ = state.identity ? *state.identity : SaveIdentity{storyHash_, story_->StorySeed(), false, {}};
    journal_.storyHash = storyHash_;
    MissionData = state.MissionData ? state.MissionData : std::make_shared<Kelvane::MissionData>();
    // A restored state may predate achievements earned since; they stay earned.
    ReapplyAchievements();
    return true;
}

}  // namespace Kelvane
