/*
 * Runs the ink story for the rest of the game: it picks and loads the script, plays it line by
 * line, and saves and restores its state. Story variables are the source of truth; the fields here
 * mirror them, filled in bulk by GetValuesFromStory and afterwards kept current by observers that
 * also raise the change events. Writes go to the story first and are then recorded in a journal,
 * which is saved with each snapshot. Observers belong to one runtime, so whenever the runtime is
 * replaced they must be registered again and the mirror refilled.
 */
#include "game/gamebook/Gamebook.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "game/gamebook/MissionTags.h"
#include "game/gamebook/StoryScriptFile.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

// --- Creation ----------------------------------------------------------------------------

void Gamebook::Create(const GamebookServices& services) {
    // The order below matters: the runtimes must exist before a save is restored into them, and
    // MissionData before test mode writes to it. Observers come after both, so restoring and test
    // jumps do not set them off, and GetValuesFromStory then brings the mirror up to date in one
    // pass.
    services_ = services;
    const std::string language = services_.preferences->Language();
    // An override wins over the language; any language other than bg and ru gets the English
    // script.
    if (!storyOverride.empty())
        storyJSONAsset = storyOverride;
    else if (language == "bg")
        storyJSONAsset = storyBGJSON;
    else if (language == "ru")
        storyJSONAsset = storyRUJSON;
    else
        storyJSONAsset = storyENJSON;

    scriptText_ = ReadStoryScript(storyJSONAsset);
    storyHash_ = StoryHash(scriptText_);
    MakeRuntimes();
    StartJournal();
    MissionData = std::make_shared<Kelvane::MissionData>();
    RestoreSavedGame();
    if (_isDebug) ApplyTestMode();
    SetVarObservers();
    GetValuesFromStory();
    SetAchievementValues();
}

void Gamebook::MakeRuntimes() {
    try {
        // Two runtimes are built from the same script. story_ holds the game being played, while
        // database_ answers lookups such as labels, interface texts and mission tags without
        // touching the player's position.
        story_ = std::make_unique<ink::Story>(scriptText_);
        database_ = std::make_unique<ink::Story>(scriptText_);
    } catch (const ink::StoryError& e) {
        // Thrown again with the script's path in front, since the error by itself need not say
        // which language file is at fault.
        throw ink::StoryError("story " + storyJSONAsset.string() + ": " + e.what());
    }
}

ink::CarryOutcome Gamebook::ReloadStory(std::string scriptText) {
    // Both runtimes are built in locals before any member changes, so a script that fails to load
    // leaves the running game as it was.
    auto story = std::make_unique<ink::Story>(scriptText);
    auto database = std::make_unique<ink::Story>(scriptText);
    // Carried before the observers are registered: the state's values are the mirror's
    // already, and no achievement is written for a value that did not change.
    ink::CarryOutcome outcome = ink::CarryStateOver(*story, story_->StateToJson(), recentKnots_);
    scriptText_ = std::move(scriptText);
    story_ = std::move(story);
    database_ = std::move(database);
    // Hashes the member, because the parameter was moved from above. The journal takes the same
    // hash, so its later entries belong to the new script.
    storyHash_ = StoryHash(scriptText_);
    journal_.storyHash = storyHash_;
    // The journal replays a restart at a knot as the jump it was; a restart from the
    // beginning with the old values kept is no step it can replay.
    if (!outcome.carried && !outcome.restartedAt.empty())
        Record(JournalJump(outcome.restartedAt));
    else if (!outcome.carried)
        journal_.complete = false;
    // The new script may lack other keys, so each missing one may be reported once more.
    missingUiKeys_.clear();
    SetVarObservers();
    GetValuesFromStory();
    // The observers were attached after the values had been carried over, so nothing has told the
    // listeners yet. These events make them read the refreshed mirror.
    for (engine::Event<>* event : {&OnDaysChange, &OnEnergyChange, &OnRankChange, &OnTeamChange, &OnImagesChange})
        event->Invoke();
    return outcome;
}

void Gamebook::SetSaveAside(std::string_view name) const { services_.files->SetAside(name); }

// The setters write to the story and not to the mirror; Create refills the mirror afterwards. An
// empty knot or the word "test" means no jump.
void Gamebook::ApplyTestMode() {
    MissionData->index = _testMissionIndex;
    MissionData->totalLevels = _testTotalLevels;
    currentLevel = 0;
    MissionData->objective = _testObjective;
    MissionData->maxItems = _testMaxItems;
    SetEnergy(_testEnergy);
    SetPrestige(_testPrestige);
    SetPopularity(_testPopularity);
    if (!_testKnot.empty() && _testKnot != "test") JumpTo(_testKnot);
}

// --- Mirror and observers ----------------------------------------------------------------

void Gamebook::Warn(const std::string& text) const { services_.log->Warning(text); }

// A boolean reads as 0 or 1. Any other type, or a missing variable, gives 0 and a warning, so a
// script with a gap still runs.
int Gamebook::ReadInt(std::string_view name) const {
    try {
        const ink::Value v = story_->GetVariable(name);
        if (v.IsInt() || v.IsBool()) return v.AsInt();
        Warn("story " + storyJSONAsset.string() + ": variable \"" + std::string(name) + "\" is not an integer");
    } catch (const ink::StoryError&) {
        Warn("story " + storyJSONAsset.string() + ": variable \"" + std::string(name) + "\" is missing");
    }
    return 0;
}

ink::List Gamebook::ReadList(std::string_view name) const {
    try {
        const ink::Value v = story_->GetVariable(name);
        if (v.IsList()) return v.AsList();
        Warn("story " + storyJSONAsset.string() + ": variable \"" + std::string(name) + "\" is not a list");
    } catch (const ink::StoryError&) {
        Warn("story " + storyJSONAsset.string() + ": variable \"" + std::string(name) + "\" is missing");
    }
    return {};
}

// Assigns the fields directly and raises no event. A caller that needs the listeners to react must
// raise the events itself, as ReloadStory does.
void Gamebook::GetValuesFromStory() {
    prestige_ = ReadInt("prestige");
    popularity_ = ReadInt("popularity");
    energy_ = ReadInt("energy");
    maxEnergy_ = ReadInt("maxEnergy");
    knowledge_ = ReadInt("knowledge");
    knowledgePlanet_ = ReadInt("knowledge_planet_points");
    knowledgeField_ = ReadInt("knowledge_field_points");
    knowledgeAggression_ = ReadInt("knowledge_aggression_points");
    knowledgeGalacticUnion_ = ReadInt("knowledge_galactic_union_points");
    days_ = ReadInt("days");
    rank_ = ReadList("rank");
    team_ = ReadList("team");
    images_ = ReadList("images");
}

void Gamebook::SetVarObservers() {
    struct IntObserver {
        // A null event marks a value that is mirrored silently; whoever shows it has to read it
        // when needed.
        const char* name;
        int* field;
        engine::Event<>* event;
    };
    const IntObserver ints[] = {
        {"prestige", &prestige_, nullptr},
        {"popularity", &popularity_, nullptr},
        {"energy", &energy_, &OnEnergyChange},
        {"maxEnergy", &maxEnergy_, nullptr},
        {"days", &days_, &OnDaysChange},
        {"knowledge", &knowledge_, nullptr},
        {"knowledge_planet_points", &knowledgePlanet_, nullptr},
        {"knowledge_field_points", &knowledgeField_, nullptr},
        {"knowledge_aggression_points", &knowledgeAggression_, nullptr},
        {"knowledge_galactic_union_points", &knowledgeGalacticUnion_, nullptr},
    };
    auto observe = [this](const char* name, ink::Story::Observer fn) {
        // A script may lack a variable; the others are still observed.
        if (!story_->HasVariable(name)) {
            Warn("story " + storyJSONAsset.string() + ": variable \"" + name + "\" is missing; it is not observed");
            return;
        }
        story_->ObserveVariable(name, std::move(fn));
    };
    auto asInt = [this](const ink::Value& v, const char* name) {
        if (v.IsInt() || v.IsBool() || v.IsFloat()) return v.AsInt();
        Warn("story " + storyJSONAsset.string() + ": variable \"" + name + "\" is not an integer");
        return 0;
    };
    // Registered in the table's order (integers, then lists, then achievements), so
    // listeners of one change always see the same sequence.
    for (const IntObserver& o : ints) {
        // The row is captured by value because the table is local and the observer outlives this
        // function. The pointers inside it lead to members of this Gamebook and stay valid.
        observe(o.name, [o, asInt](const std::string&, const ink::Value& v) {
            *o.field = asInt(v, o.name);
            // Raised after the field is set, so a listener that reads the mirror finds the new
            // value.
            if (o.event) o.event->Invoke();
        });
    }
    struct ListObserver {
        const char* name;
        ink::List* field;
        engine::Event<>* event;
    };
    const ListObserver lists[] = {{"rank", &rank_, &OnRankChange},
                                  {"team", &team_, &OnTeamChange},
                                  {"images", &images_, &OnImagesChange}};
    for (const ListObserver& o : lists) {
        observe(o.name, [this, o](const std::string&, const ink::Value& v) {
            if (v.IsList())
                *o.field = v.AsList();
            else
                Warn("story " + storyJSONAsset.string() + ": variable \"" + o.name + "\" is not a list");
            // Raised even when the value was not a list; the field then still holds the previous
            // one.
            o.event->Invoke();
        });
    }
    // The index ties the variable to its flag, as both tables follow the declaration order.
    for (std::size_t i = 0; i < Achievement::COUNT; ++i) {
        observe(AchievementVariables()[i].data(),
                [this, i](const std::string&, const ink::Value& v) { OnAchievementVariable(i, v); });
    }
}

void Gamebook::OnAchievementVariable(std::size_t index, const ink::Value& value) {
    // Earned means exactly true or 1; an integer such as 2 does not count.
    const bool earned = (value.IsInt() || value.IsBool()) && value.AsInt() == 1;
    // Earned achievements stay earned: a restore or a story line that sets the variable
    // back to false must not erase what the player achieved.
    if (!earned || Achievements.Flag(index)) return;
    Achievements.Flag(index) = true;
    StoreAchievements();
}

void Gamebook::StoreAchievements() {
    services_.preferences->SetAchievementsJSON(SerializeAchievements(Achievements));
}

void Gamebook::SetAchievementValues() {
    const std::string text = services_.preferences->achievementsJSON();
    // Returns before ReapplyAchievements, which is why ResetGamebook calls that one itself.
    if (text.empty() || text == "{}") return;
    std::string error;
    // Read into a copy, so damaged text leaves this run's flags alone.
    Achievement read = Achievements;
    if (!ReadAchievements(text, read, &error)) {
        Warn("Stored achievements are damaged (" + error + "); no achievements applied");
        return;
    }
    // Merge rather than replace, so flags earned in this run are never dropped.
    for (std::size_t i = 0; i < Achievement::COUNT; ++i) Achievements.Flag(i) = Achievements.Flag(i) || read.Flag(i);
    ReapplyAchievements();
}

// Pushes the flags into the story so its conditions agree with what the player has earned,
// including after a restart whose script begins with them all unset.
void Gamebook::ReapplyAchievements() {
    for (std::size_t i = 0; i < Achievement::COUNT; ++i) {
        const std::string_view name = AchievementVariables()[i];
        if (!story_->HasVariable(name)) continue;
        try {
            // Only a real change goes into the journal: a replay applies the flags anew.
            const ink::Value now = story_->GetVariable(name);
            // An integer 1 and a flag that is true count as the same, so the variable is rewritten
            // as a boolean but no journal entry is made. A value of another type counts as a
            // change.
            const bool same = (now.IsBool() || now.IsInt()) && (now.AsInt() == 1) == Achievements.Flag(i);
            // If this sets off the observer, OnAchievementVariable finds the flag already set, or
            // the value false, and stops there, so nothing is stored again.
            story_->SetVariable(name, ink::Value(Achievements.Flag(i)));
            if (!same) Record(JournalSet(name, ink::Value(Achievements.Flag(i))));
        } catch (const ink::StoryError& e) {
            Warn("story " + storyJSONAsset.string() + ": cannot set \"" + std::string(name) + "\": " + e.what());
        }
    }
}

// --- Writes and queries ------------------------------------------------------------------

void Gamebook::WriteInt(std::string_view name, int value) { SetStoryVariable(name, ink::Value(value)); }

// Recorded after the story has accepted the value, so a refused write leaves no entry for a replay
// to stumble over.
void Gamebook::SetStoryVariable(std::string_view name, const ink::Value& value) {
    try {
        story_->SetVariable(name, value);
        Record(JournalSet(name, value));
    } catch (const ink::StoryError& e) {
        Warn("story " + storyJSONAsset.string() + ": cannot set \"" + std::string(name) + "\": " + e.what());
    }
}

void Gamebook::SetEnergy(int value) { WriteInt("energy", value); }
void Gamebook::SetPrestige(int value) { WriteInt("prestige", value); }
void Gamebook::SetPopularity(int value) { WriteInt("popularity", value); }

std::string Gamebook::GetRankLabel(const std::string& rank) {
    try {
        const ink::Value args[] = {ink::Value(rank)};
        // Evaluated in database_, so the call leaves the running story alone. If it fails, the raw
        // name is shown in place of a label.
        return database_->EvaluateFunction("echo_rank", args).ToString();
    } catch (const ink::StoryError& e) {
        Warn("story " + storyJSONAsset.string() + ": echo_rank(\"" + rank + "\") failed: " + e.what());
        return rank;
    }
}

std::string Gamebook::GetTeamLabel(const std::string& member) {
    try {
        const ink::Value args[] = {ink::Value(member)};
        return database_->EvaluateFunction("echo_team", args).ToString();
    } catch (const ink::StoryError& e) {
        Warn("story " + storyJSONAsset.string() + ": echo_team(\"" + member + "\") failed: " + e.what());
        return member;
    }
}

std::string Gamebook::UiText(std::string_view key) {
    if (database_ && database_->HasVariable(key)) return database_->GetVariable(key).ToString();
    std::string name(key);
    // Interface code may ask for the same key again and again, so each missing key is remembered
    // and warned about once. The key itself is returned, which makes the gap visible on screen.
    if (std::find(missingUiKeys_.begin(), missingUiKeys_.end(), name) == missingUiKeys_.end()) {
        missingUiKeys_.push_back(name);
        Warn("story " + storyJSONAsset.string() + ": user-interface text \"" + name + "\" is missing");
    }
    return name;
}

// For texts a script may leave out: the fallback is used without a warning.
std::string Gamebook::UiTextOr(std::string_view key, std::string_view fallback) const {
    if (database_ && database_->HasVariable(key)) return database_->GetVariable(key).ToString();
    return std::string(fallback);
}

// Splits the list's printed form at commas and drops all spaces, so "a, b" gives "a" and "b".
// Empty text gives one empty string rather than an empty vector, so callers cannot test for
// emptiness by size.
std::vector<std::string> Gamebook::StoryListToArray(const ink::List& list) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : list.ToString()) {
        if (c == ',') {
            out.push_back(piece);
            piece.clear();
        } else if (c != ' ') {
            piece += c;
        }
    }
    out.push_back(piece);
    return out;
}

bool Gamebook::IsKnotRead(const std::string& knot) const {
    try {
        return story_->VisitCountAtPathString(knot) > 0;
    } catch (const ink::StoryError&) {
        return false;  // a path the script lacks has never been visited
    }
}

std::string Gamebook::GetSecretKnowledgeLevel(const std::string& secret) const {
    try {
        return story_->GetVariable(secret).ToString();
    } catch (const ink::StoryError&) {
        Warn("story " + storyJSONAsset.string() + ": secret list \"" + secret + "\" is missing");
        return {};
    }
}

int Gamebook::SecretsSuccessCounter() {
    // Asked every frame by the objectives tracker: a script without the function is
    // reported once, not sixty times a second.
    try {
        const ink::Value v = story_->EvaluateFunction("get_completed_knowledge_branches");
        if (v.IsInt()) return v.AsInt();
        if (!secretsCounterWarned_)
            Warn("story " + storyJSONAsset.string() + ": get_completed_knowledge_branches() did not return an integer");
    } catch (const ink::StoryError& e) {
        if (!secretsCounterWarned_)
            Warn("story " + storyJSONAsset.string() + ": get_completed_knowledge_branches() failed: " + e.what());
    }
    // One flag covers both kinds of failure: after the first warning of either kind, the other is
    // silent too.
    secretsCounterWarned_ = true;
    return 0;
}

bool Gamebook::JumpTo(std::string_view path) {
    try {
        story_->ChoosePathString(path, true, {});
        // Noted and recorded after the jump has succeeded, so a path the script lacks enters
        // neither the recent knots nor the journal.
        NoteKnot(path);
        Record(JournalJump(path));
        return true;
    } catch (const ink::StoryError& e) {
        Warn("story " + storyJSONAsset.string() + ": cannot jump to \"" + std::string(path) + "\": " + e.what());
        return false;
    }
}

void Gamebook::InvestigateSecret(const std::string& knotName) { JumpTo(knotName); }
void Gamebook::LeavePlanet() { JumpTo("evaluation"); }

// Keeps the most recently entered knots, newest last, for ReloadStory to hand to CarryStateOver.
// The path is cut at its first dot, so "camp.night" counts as "camp"; a path that starts with a
// digit names no knot and is skipped.
void Gamebook::NoteKnot(std::string_view path) {
    const std::string knot(path.substr(0, path.find('.')));
    if (knot.empty() || std::isdigit(static_cast<unsigned char>(knot[0]))) return;
    // Removing the name first moves a repeated knot to the end: after a, b, c, noting a again
    // gives b, c, a. The list thus holds no duplicates, and the oldest entry drops out when it
    // grows too long.
    std::erase(recentKnots_, knot);
    recentKnots_.push_back(knot);
    if (recentKnots_.size() > MAX_RECENT_KNOTS) recentKnots_.erase(recentKnots_.begin());
}

void Gamebook::TakeChoice(int index) {
    // This refers to the story's own list, so the text and source path are taken before
    // ChooseChoiceIndex, which moves the story on and may change that list.
    const auto& choices = story_->CurrentChoices();
    const bool offered = index >= 0 && index < static_cast<int>(choices.size());
    const std::string text = offered ? choices[static_cast<std::size_t>(index)].text : "";
    if (offered) NoteKnot(choices[static_cast<std::size_t>(index)].sourcePath);
    // An index that was not offered is still passed on, leaving the story to deal with it. Should
    // this throw, nothing is recorded or saved.
    story_->ChooseChoiceIndex(index);
    Record(JournalChoice(index, text));
    // Saved before ContinueStory runs, so the state on disk stands just after the choice, with the
    // text that follows still to be printed.
    SaveNow("choice taken");
}

std::vector<StoryLine> Gamebook::ContinueStory(bool introPage) {
    std::vector<StoryLine> lines;
    try {
        while (story_->CanContinue()) {
            // Continue must come first: CurrentTags then belongs to the line just read.
            std::string text = TrimStoryText(story_->Continue());
            const std::vector<std::string>& tags = story_->CurrentTags();
            // The save format tells "no tags" (null) from an empty list; a line without
            // tags is always stored as none.
            std::optional<std::vector<std::string>> stored;
            if (!tags.empty()) stored = tags;
            lines.push_back(PrepareStoryLine(Line(std::move(text), std::move(stored)), introPage));
        }
    } catch (const std::exception& e) {
        // The page shows what came before the error and offers what the story has.
        log().Error("story " + storyJSONAsset.string() + ": the story stopped with an error: " + e.what());
    }
    return lines;
}

std::shared_ptr<Kelvane::MissionData> Gamebook::MissionFromKnot(std::string_view knot, bool fromDatabase) {
    // The database runtime can describe a mission without involving the game in play.
    ink::Story& runtime = fromDatabase ? *database_ : *story_;
    try {
        return BuildMissionData(runtime.TagsForContentAtPath(knot), knot);
    } catch (const std::exception& e) {
        Warn("story " + storyJSONAsset.string() + ": mission refused: " + e.what());
        // Null means the knot has no usable mission tags; callers must check for it.
        return nullptr;
    }
}

// --- Snapshots ---------------------------------------------------------------------------

std::shared_ptr<GamebookState> Gamebook::GetCurrentGamebookState() const {
    auto state = std::make_shared<GamebookState>();
    state->StoryState = story_->StateToJson();
    // The mission object is shared and not copied, so a snapshot kept in memory follows later
    // changes to it. The journal below is copied and stays as it was at this moment.
    state->MissionData = MissionData;
    state->identity = std::make_shared<SaveIdentity>(journal_);
    return state;
}

// A save error reaches the caller here; SaveNow is the variant that logs it instead.
void Gamebook::SaveGamebookState() { services_.files->Save(*GetCurrentGamebookState(), SAVE_NAME); }

void Gamebook::SaveGamebookStatePreBattle() {
    services_.files->Save(*GetCurrentGamebookState(), PRE_BATTLE_SAVE_NAME);
}

void Gamebook::LoadGamebookStatePreBattle() {
    try {
        Storage = services_.files->Load<GamebookState>(PRE_BATTLE_SAVE_NAME);
    } catch (const std::exception& e) {
        services_.log->Info(e.what());
        // A battle save that cannot be loaded leaves the current game running.
        return;
    }
    // The mirror is refilled when the state was accepted; a refused one leaves the fields alone.
    if (Storage && SetGamebookState(*Storage)) GetValuesFromStory();
}

// There is something to resume once the story has visited this knot.
bool Gamebook::IsResumeAvailable() const { return IsKnotRead("travel_to_doria"); }

// Starts over with new runtimes, which carry no observers and hold the script's starting values,
// hence the registration and refill below. Achievements is left alone, so what was earned outlasts
// the restart.
void Gamebook::ResetGamebook() {
    MakeRuntimes();
    StartJournal();
    pendingNotice.clear();
    MissionData = std::make_shared<Kelvane::MissionData>();
    SetVarObservers();
    GetValuesFromStory();
    SetAchievementValues();
    ReapplyAchievements();  // also when the stored text is empty: this run's flags count
    isCheckpointLoaded = false;
    // The progress files go last, after the new game stands. Achievements live in the preferences
    // and are not among them. "Checkpoints" must match CheckpointsManager::SAVE_NAME.
    for (const char* name : {"Checkpoints", SAVE_NAME, PRE_BATTLE_SAVE_NAME, "PrintedLines"})
        services_.files->Delete(name);
}

// The automatic save: a failure is logged and play goes on. It does nothing in debug mode, before
// a story exists or while saves are suspended, so test values do not overwrite the player's game
// through this path.
void Gamebook::SaveNow(std::string_view reason) {
    if (_isDebug || !story_ || savesSuspended_) return;
    try {
        SaveGamebookState();
    } catch (const std::exception& e) {
        services_.log->Error("Could not save the game (" + std::string(reason) + "): " + e.what());
    }
}

}  // namespace Kelvane
