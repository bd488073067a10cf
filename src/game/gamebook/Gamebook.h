#pragma once
// Kelvane::Gamebook: the running story and everything the screens ask of it.
//
// It owns two runtimes made from the same compiled script: `Story`, the story being
// played (saved and restored), and `Database`, never advanced, the lookup table for the
// user-interface texts, label functions and the tags at mission knots. It mirrors 13
// story variables into the stat mirror, raises the five change events from its 24
// observers, keeps the achievement flags in the preference store, and saves and restores
// snapshots of the game.
//
// Failures are contained here: a script that cannot be read or lacks a variable, a save
// that will not load, a state the runtime refuses, a damaged achievements text: each
// logs one line naming the file or story and what was wrong, and the game goes on with
// the documented fallback. Only a script that cannot be loaded at all is fatal (Create
// throws ink::StoryError naming the file).
//
// Main thread only. GamebookManager (the long-lived scene service) derives from it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "game/gamebook/Achievement.h"
#include "game/gamebook/LinePreparation.h"
#include "game/gamebook/SaveReplay.h"
#include "game/storage/GamebookState.h"
#include "game/storage/MissionData.h"
#include "ink/StateCarry.h"
#include "ink/Story.h"

namespace engine {
class Log;
}

namespace Kelvane {

class FileManager;
class LocalStorage;

// The services the gamebook uses; all must outlive it.
struct GamebookServices {
    engine::Log* log = nullptr;
    FileManager* files = nullptr;
    LocalStorage* preferences = nullptr;
};

class Gamebook {
public:
    static constexpr const char* SAVE_NAME = "GamebookManager";
    static constexpr const char* PRE_BATTLE_SAVE_NAME = "GamebookManagerPreBattle";

    Gamebook() = default;
    virtual ~Gamebook() = default;
    Gamebook(const Gamebook&) = delete;
    Gamebook& operator=(const Gamebook&) = delete;

    // --- Set in the scene layout -------------------------------------------------------
    // Paths of the compiled scripts per language; `storyOverride`, when set, is played
    // whatever the language (authors' --story option).
    std::filesystem::path storyENJSON, storyBGJSON, storyRUJSON;
    std::filesystem::path storyOverride;
    std::filesystem::path storyJSONAsset;  // the one chosen at creation

    // --- Creation ------------------------------------------------------------------------
    // Chooses the script by the stored language, makes both runtimes, restores the saved
    // game (a damaged one is set aside and the story starts from the beginning), applies
    // test mode, registers the observers, copies the mirror and applies the stored
    // achievements. Throws ink::StoryError when the script itself cannot be loaded.
    void Create(const GamebookServices& services);

    // --- Runtimes ------------------------------------------------------------------------
    ink::Story& Story() { return *story_; }
    ink::Story& Database() { return *database_; }
    bool HasStory() const { return story_ != nullptr; }

    // --- Stat mirror ---------------------------------------------------------------------
    int Prestige() const { return prestige_; }
    int Popularity() const { return popularity_; }
    int Energy() const { return energy_; }
    int MaxEnergy() const { return maxEnergy_; }
    const ink::List& Rank() const { return rank_; }
    int Knowledge() const { return knowledge_; }
    int KnowledgePlanet() const { return knowledgePlanet_; }
    int KnowledgeField() const { return knowledgeField_; }
    int KnowledgeAggression() const { return knowledgeAggression_; }
    int KnowledgeGalacticUnion() const { return knowledgeGalacticUnion_; }
    const ink::List& Team() const { return team_; }
    const ink::List& Images() const { return images_; }
    int Days() const { return days_; }

    // --- Shared fields -------------------------------------------------------------------
    int currentLevel = 0;
    int currentItems = 0;
    std::shared_ptr<Kelvane::MissionData> MissionData = std::make_shared<Kelvane::MissionData>();
    bool isTutorial = false;
    bool isCheckpointLoaded = false;
    bool isDamageTaken = false;
    Achievement Achievements;
    engine::Event<> OnDaysChange, OnEnergyChange, OnRankChange, OnTeamChange, OnImagesChange;
    std::shared_ptr<GamebookState> Storage;  // the snapshot last read from a save file

    bool _isDebug = false;
    std::string _testKnot = "test";
    int _testMissionIndex = 2;
    int _testTotalLevels = 6;
    int _testEnergy = 100;
    int _testPrestige = 20;
    int _testPopularity = 20;
    std::string _testObjective = "Test.";
    int _testMaxItems = 4;

    // --- Queries and writes --------------------------------------------------------------
    void Init() { GetValuesFromStory(); }
    void SetVarObservers();
    void GetValuesFromStory();
    void SetEnergy(int value);
    void SetPrestige(int value);
    void SetPopularity(int value);
    std::string GetRankLabel(const std::string& rank);
    std::string GetTeamLabel(const std::string& member);
    // Text of a user-interface key from Database; the key itself when the script lacks it
    // (logged once per key), so a missing text shows up instead of blanking a button.
    std::string UiText(std::string_view key);
    // The text of an optional key, or `fallback` when the script lacks it (not logged): for
    // story values the interface translates where it can, such as a mission's difficulty.
    std::string UiTextOr(std::string_view key, std::string_view fallback) const;
    static std::vector<std::string> StoryListToArray(const ink::List& list);
    bool IsKnotRead(const std::string& knot) const;
    bool IsPlayerOnZuvad() const { return IsKnotRead("main"); }
    std::string GetSecretKnowledgeLevel(const std::string& secret) const;
    int SecretsSuccessCounter();
    void InvestigateSecret(const std::string& knotName);
    void LeavePlanet();
    // Jumps the played story (call stack reset, no arguments). A missing path is logged
    // and the story stays where it was; returns whether the jump happened.
    bool JumpTo(std::string_view path);
    // Writes a story variable for the game (logged and skipped when the story lacks it).
    void SetStoryVariable(std::string_view name, const ink::Value& value);
    // Takes a choice and saves the game at once, so a crash or a killed process after it
    // loses nothing.
    void TakeChoice(int index);
    // Continues the played story until it cannot continue (at its choices or the end of
    // the flow; never at a command line) and returns every line it produced, in order,
    // trimmed, with its tags (none when it has none) and prepared for a page
    // (`introPage` as for RecognizeCommand). A story error ends the run: it is logged and
    // the lines before it are returned.
    std::vector<StoryLine> ContinueStory(bool introPage = false);

    // --- Live reload ---------------------------------------------------------------------
    // Replaces both runtimes with a new build of the script (an author's edit) and carries
    // the played state over (ink::CarryStateOver): as it is when its places and variables
    // still exist, otherwise restarted at the nearest surviving knot (the knots the reader
    // chose or jumped in this run are its history). The story's identity follows the new
    // build, and the journal records a restart as a jump. The observers and the
    // mirror follow the new story, and the five change events are raised. Throws
    // ink::StoryError when the new script cannot be loaded or the state not read; then
    // nothing changes.
    ink::CarryOutcome ReloadStory(std::string scriptText);

    // --- Snapshots -----------------------------------------------------------------------
    std::shared_ptr<GamebookState> GetCurrentGamebookState() const;
    // Loads the snapshot into the played story. A snapshot taken on another build of the
    // story (or without an identity) is first held against this one: its state when it
    // still fits, else the replay of its journal (see SaveReplay.h). Returns false
    // (logged, nothing changed) when the runtime refuses the state or neither fits;
    // LastRestore() then says why.
    bool SetGamebookState(const GamebookState& state);
    const RestorePlan& LastRestore() const { return lastRestore_; }
    // Save errors reach the caller.
    void SaveGamebookState();
    void SaveGamebookStatePreBattle();
    void LoadGamebookStatePreBattle();
    bool IsResumeAvailable() const;
    void ResetGamebook();
    void SetAchievementValues();
    static std::string SerializeAchievements(const Achievement& achievements) {
        return Kelvane::SerializeAchievements(achievements);
    }

    // Saves unless in test mode or suspended; called on focus loss, quit and destruction.
    // Never throws: a failed save is logged (the previous file stays intact).
    void SaveNow(std::string_view reason);
    // After a reset that ends the program (a change of language): nothing of this game is
    // written any more, neither by SaveNow nor by the story page, so the next start
    // begins the new language's story from its beginning.
    void SuspendSaves() { savesSuspended_ = true; }
    bool SavesSuspended() const { return savesSuspended_; }

    // --- Story identity and journal ---------------------------------------------------------
    // The compiled story's identity (StoryHash of its bytes).
    const std::string& StoryHashValue() const { return storyHash_; }
    // Every step taken on the story since its beginning, saved with each snapshot.
    const SaveIdentity& Journal() const { return journal_; }
    // A message for the player (already in the story's language) about how the saved game
    // was restored after a story update; the first scene that can show it does, then
    // clears it. Empty when there is nothing to say.
    std::string pendingNotice;

    // The mission record of a knot built from its tags in Database (world map) or Story
    // (tutorial). nullptr, with a log line, when the tags are wrong.
    std::shared_ptr<Kelvane::MissionData> MissionFromKnot(std::string_view knot, bool fromDatabase);

protected:
    engine::Log& log() const { return *services_.log; }

private:
    void MakeRuntimes();
    void RestoreSavedGame();
    // The saved game (its identity: `lost`, may be null) no longer fits the story: go on
    // from the nearest checkpoint that does, or from the beginning, and tell the player.
    void FallBackToCheckpoint(const SaveIdentity* lost);
    void StartJournal();
    void Record(std::string entry);
    void SetSaveAside(std::string_view name) const;
    void ApplyTestMode();
    void OnAchievementVariable(std::size_t index, const ink::Value& value);
    void StoreAchievements();
    void ReapplyAchievements();
    int ReadInt(std::string_view name) const;
    void WriteInt(std::string_view name, int value);
    ink::List ReadList(std::string_view name) const;
    void Warn(const std::string& text) const;
    // Remembers the knot of a path the reader chose or jumped in, for a reload to restart at.
    void NoteKnot(std::string_view path);

    GamebookServices services_;
    std::string scriptText_;
    std::unique_ptr<ink::Story> story_;
    std::unique_ptr<ink::Story> database_;
    std::string storyHash_;
    SaveIdentity journal_;
    RestorePlan lastRestore_;

    int prestige_ = 0, popularity_ = 0, energy_ = 0, maxEnergy_ = 0, knowledge_ = 0;
    int knowledgePlanet_ = 0, knowledgeField_ = 0, knowledgeAggression_ = 0, knowledgeGalacticUnion_ = 0;
    int days_ = 0;
    ink::List rank_, team_, images_;
    std::vector<std::string> missingUiKeys_;
    bool savesSuspended_ = false;
    bool secretsCounterWarned_ = false;
    static constexpr std::size_t MAX_RECENT_KNOTS = 16;
    std::vector<std::string> recentKnots_;  // oldest first, each once
};

}  // namespace Kelvane
