/*
 * Plays a small compiled story through Gamebook and checks the values mirrored from it, the events
 * raised, and the saves, achievements and checkpoints kept on disk. A typical test makes a
 * Gamebook, runs the text to the next choices, picks one by index and compares the result. Restart
 * stands for a second run on the same data folder. It destroys the gamebooks and the World, so
 * references taken before it must not be used afterwards.
 */
#include "game/gamebook/Gamebook.h"

#include <gtest/gtest.h>

#include "GamebookFixture.h"
#include "game/gamebook/CheckpointsManager.h"

namespace Kelvane {
namespace {

using testing::ContractStory;
using testing::GamebookFixture;

class GamebookTest : public GamebookFixture {};

// Call this once the story has run to its choices, since they are gathered while the text is
// continued. The order matches the indexes that ChooseChoiceIndex takes.
std::vector<std::string> ChoiceTexts(ink::Story& story) {
    std::vector<std::string> out;
    for (const ink::Choice& c : story.CurrentChoices()) out.push_back(c.text);
    return out;
}

TEST_F(GamebookTest, FreshStartMirrorsInitialValuesWithoutEvents) {
    Gamebook& gb = NewGamebook();
    EXPECT_EQ(gb.Prestige(), 5);
    EXPECT_EQ(gb.Popularity(), 7);
    EXPECT_EQ(gb.Energy(), 10);
    EXPECT_EQ(gb.MaxEnergy(), 100);
    EXPECT_EQ(gb.Days(), 1);
    EXPECT_EQ(gb.Rank().ToString(), "lieutenant");
    EXPECT_TRUE(gb.Team().items.empty());
    EXPECT_FALSE(gb.IsResumeAvailable());
    EXPECT_FALSE(gb.IsPlayerOnZuvad());
    // A missing save is normal on a first start, so it is logged as Info; the damaged files
    // further down are logged as Warning.
    EXPECT_TRUE(log().Contains("File GamebookManager not found (", engine::LogLevel::Info));
}

struct LanguageCase {
    const char* stored;
    const char* chosen;
};

// The fixture already brings in the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second ::testing::Test base.
class GamebookLanguageTest : public GamebookFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(GamebookLanguageTest, ScriptChosenByStoredLanguage) {
    // All three files have the same content, so the chosen path alone tells which language was
    // picked.
    for (const char* lang : {"en", "bg", "ru"}) std::filesystem::copy_file(ContractStory(), dir / (std::string(lang) + ".json"));
    // The language must be stored before Create, which picks the script. NewGamebook would not do
    // here, as it gives all three languages one path.
    prefs->SetLanguage(GetParam().stored);
    Gamebook gb;
    gb.storyENJSON = dir / "en.json";
    gb.storyBGJSON = dir / "bg.json";
    gb.storyRUJSON = dir / "ru.json";
    gb.Create(Services());
    EXPECT_EQ(gb.storyJSONAsset, dir / (std::string(GetParam().chosen) + ".json"));
}

// An empty or unsupported stored language, such as \"de\", falls back to the English script.
INSTANTIATE_TEST_SUITE_P(Languages, GamebookLanguageTest,
                         ::testing::Values(LanguageCase{"ru", "ru"}, LanguageCase{"bg", "bg"}, LanguageCase{"en", "en"},
                                           LanguageCase{"", "en"}, LanguageCase{"de", "en"}));

TEST_F(GamebookTest, ObserversRaiseEventsDuringContinueAndWrites) {
    Gamebook& gb = NewGamebook();
    int days = 0, energy = 0, team = 0, images = 0, rank = 0;
    auto s1 = gb.OnDaysChange.Subscribe([&] { ++days; });
    auto s2 = gb.OnEnergyChange.Subscribe([&] { ++energy; });
    auto s3 = gb.OnTeamChange.Subscribe([&] { ++team; });
    auto s4 = gb.OnImagesChange.Subscribe([&] { ++images; });
    auto s5 = gb.OnRankChange.Subscribe([&] { ++rank; });

    ContinueAll(gb.Story());
    gb.Story().ChooseChoiceIndex(0);  // Begin -> travel_to_doria: days + 1, prestige + 1
    // Picking a choice only moves the story; its assignments run while the text is continued, so
    // the day event arrives during this call.
    ContinueAll(gb.Story());
    EXPECT_EQ(days, 1);
    EXPECT_EQ(gb.Days(), 2);
    EXPECT_EQ(gb.Prestige(), 6);  // mirrored silently
    // This part of the story does not write energy, so a change to days must not raise the energy
    // event as well.
    EXPECT_EQ(energy, 0);

    gb.Story().ChooseChoiceIndex(0);  // Land -> main: team += hacker, images += picture_01
    ContinueAll(gb.Story());
    EXPECT_EQ(team, 1);
    EXPECT_EQ(images, 1);
    EXPECT_TRUE(gb.Team().Contains("hacker"));
    EXPECT_EQ(Gamebook::StoryListToArray(gb.Team()), std::vector<std::string>{"hacker"});

    // The setter writes through to the story variable and raises one event. It does not clamp: 200
    // is kept although the story starts with a maximum of 100.
    gb.SetEnergy(200);
    EXPECT_EQ(energy, 1);
    EXPECT_EQ(gb.Energy(), 200);
    EXPECT_EQ(gb.Story().GetVariable("energy").AsInt(), 200);

    // Goes to a stitch by its dotted path without taking a choice. Running it changes the rank
    // from lieutenant to captain, which counts as one rank event.
    gb.JumpTo("main.main_after");
    ContinueAll(gb.Story());
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(gb.Rank().ToString(), "captain");
    EXPECT_EQ(gb.GetRankLabel("captain"), "Captain");
    EXPECT_EQ(gb.GetTeamLabel("hacker"), "Member hacker");
}

TEST_F(GamebookTest, StoryListToArrayOfEmptyListGivesOneEmptyText) {
    // The result has size 1, not 0, so a caller cannot detect an empty list by testing whether the
    // array is empty.
    EXPECT_EQ(Gamebook::StoryListToArray(ink::List{}), std::vector<std::string>{""});
}

TEST_F(GamebookTest, SnapshotContinuesExactlyAfterRestart) {
    {
        // The inner scope ends this reference before Restart destroys the gamebook behind it.
        Gamebook& gb = NewGamebook();
        ContinueAll(gb.Story());
        gb.TakeChoice(0);  // saved at once
        ContinueAll(gb.Story());
        ASSERT_TRUE(gb.IsResumeAvailable());
        // TakeChoice saved before the following text was read. This second save replaces that
        // state with one that has already reached the next choices.
        gb.SaveGamebookState();
    }
    const std::string expectedChoices = "Land";
    Restart();
    Gamebook& gb = NewGamebook();
    EXPECT_EQ(gb.Days(), 2);  // mirror matches the restored story
    // No ContinueAll is needed first: the restored state already stands at its choices, and the
    // text before them is not produced again.
    EXPECT_EQ(ChoiceTexts(gb.Story()), std::vector<std::string>{expectedChoices});
    gb.Story().ChooseChoiceIndex(0);
    EXPECT_EQ(ContinueAll(gb.Story()), "You stand on Doria.\n");
}

TEST_F(GamebookTest, ChoiceIsSavedAtOnceSoAKilledProcessLosesNothing) {
    Gamebook& first = NewGamebook();
    ContinueAll(first.Story());
    first.TakeChoice(0);
    // No destruction, no explicit save: the program "dies" here.
    Restart();
    Gamebook& gb = NewGamebook();
    // The state was saved after the choice but before its text, so the new run still produces that
    // text. Had the choice been lost, this would be the opening line.
    EXPECT_EQ(ContinueAll(gb.Story()), "The ship hums.\n");
}

TEST_F(GamebookTest, AchievementSurvivesStoryResetAndEarlierStates) {
    Gamebook& gb = NewGamebook();
    ContinueAll(gb.Story());
    gb.Story().ChooseChoiceIndex(0);
    ContinueAll(gb.Story());
    // Taken one choice before the medal, so this state holds ach_battlefield as not yet earned.
    auto beforeMedal = gb.GetCurrentGamebookState();
    gb.Story().ChooseChoiceIndex(0);
    ContinueAll(gb.Story());
    gb.Story().ChooseChoiceIndex(0);  // Win a medal
    ContinueAll(gb.Story());
    EXPECT_TRUE(gb.Achievements.ACH_BATTLEFIELD);
    EXPECT_NE(prefs->achievementsJSON().find("\"ACH_BATTLEFIELD\":true"), std::string::npos);

    // An earlier snapshot has the variable at false: the flag must stay earned.
    ASSERT_TRUE(gb.SetGamebookState(*beforeMedal));
    EXPECT_TRUE(gb.Achievements.ACH_BATTLEFIELD);
    EXPECT_NE(prefs->achievementsJSON().find("\"ACH_BATTLEFIELD\":true"), std::string::npos);
    // The earned flag is written back into the restored story, so the script and the Achievements
    // record agree even though the loaded state said otherwise.
    EXPECT_EQ(gb.Story().GetVariable("ach_battlefield").AsInt(), 1);

    // The story setting it back to false does not clear it either.
    gb.JumpTo("evaluation");
    ContinueAll(gb.Story());
    EXPECT_TRUE(gb.Achievements.ACH_BATTLEFIELD);

    gb.ResetGamebook();
    EXPECT_EQ(gb.Story().GetVariable("ach_battlefield").AsInt(), 1);
    // The reset has removed the story saves, so after this restart the flag can come only from the
    // preferences.
    Restart();
    Gamebook& next = NewGamebook();
    EXPECT_TRUE(next.Achievements.ACH_BATTLEFIELD);
    EXPECT_EQ(next.Story().GetVariable("ach_battlefield").AsInt(), 1);
}

TEST_F(GamebookTest, ResetDeletesStorySavesAndRestoresInitialValues) {
    Gamebook& gb = NewGamebook();
    ContinueAll(gb.Story());
    gb.TakeChoice(0);
    ContinueAll(gb.Story());
    gb.SaveGamebookStatePreBattle();
    // Nothing in this test writes these two files, so placeholders give the reset something to
    // delete. Their content does not matter.
    WriteFile("Checkpoints.sav", "x");
    WriteFile("PrintedLines.sav", "x");
    gb.isCheckpointLoaded = true;

    gb.ResetGamebook();
    for (const char* name : {"GamebookManager", "GamebookManagerPreBattle", "Checkpoints", "PrintedLines"})
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string(name) + ".sav"))) << name;
    EXPECT_EQ(gb.Days(), 1);
    EXPECT_FALSE(gb.IsResumeAvailable());
    EXPECT_FALSE(gb.isCheckpointLoaded);
    // The new runtime is observed again.
    int days = 0;
    // Exactly one event is expected: zero would mean the story made by the reset is not observed,
    // two that it is observed twice.
    auto sub = gb.OnDaysChange.Subscribe([&] { ++days; });
    ContinueAll(gb.Story());
    gb.Story().ChooseChoiceIndex(0);
    ContinueAll(gb.Story());
    EXPECT_EQ(days, 1);
}

TEST_F(GamebookTest, PreBattleSnapshotRestoresStatsOnRetry) {
    Gamebook& gb = NewGamebook();
    gb.MissionData = gb.MissionFromKnot("tutorial_mission", false);
    ASSERT_TRUE(gb.MissionData);
    gb.SaveGamebookStatePreBattle();
    gb.SetEnergy(3);
    // Blanks the mission so that the knot and level count checked below must come from the
    // pre-battle file, as must the energy of 10 in place of 3.
    gb.MissionData = std::make_shared<MissionData>();
    gb.LoadGamebookStatePreBattle();
    EXPECT_EQ(gb.Energy(), 10);
    EXPECT_EQ(gb.MissionData->knot, "tutorial_mission");
    EXPECT_EQ(gb.MissionData->totalLevels, 2);
}

TEST_F(GamebookTest, RetryWithoutPreBattleFileRestoresNothing) {
    Gamebook& gb = NewGamebook();
    gb.SetEnergy(3);
    // With no file to load, the call returns normally and leaves the current energy at 3 instead
    // of falling back to the initial 10.
    gb.LoadGamebookStatePreBattle();
    EXPECT_EQ(gb.Energy(), 3);
}

TEST_F(GamebookTest, MissionTagsParsedAndBadIndexRefused) {
    Gamebook& gb = NewGamebook();
    auto m = gb.MissionFromKnot("tutorial_mission", true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->description, "FIRST STEPS");
    EXPECT_EQ(m->difficulty, "EASY");
    EXPECT_EQ(m->index, 0);
    EXPECT_EQ(m->maxItems, 3);
    EXPECT_EQ(m->objective, "Reach the exit.");
    // An index out of range and an unknown knot both give a null pointer, so callers must check
    // the result. The bad index also leaves a warning with the number.
    EXPECT_EQ(gb.MissionFromKnot("mission_bad", true), nullptr);
    EXPECT_TRUE(log().Contains("mission index 99", engine::LogLevel::Warning));
    EXPECT_EQ(gb.MissionFromKnot("no_such_knot", true), nullptr);
}

TEST_F(GamebookTest, DamagedSaveStartsFromBeginningAndKeepsACopy) {
    // These bytes fail while the file itself is decoded; the next test covers a file that decodes
    // but holds an unusable story state.
    WriteFile("GamebookManager.sav", "not a save at all");
    Gamebook& gb = NewGamebook();
    EXPECT_TRUE(log().Contains("GamebookManager File: ", engine::LogLevel::Warning));
    EXPECT_EQ(ContinueAll(gb.Story()), "Welcome aboard.\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));
}

TEST_F(GamebookTest, RefusedStoryStateStartsCleanlyWithObservers) {
    // Saved through the normal path, so the record loads and the refusal comes later, when the
    // story is asked to take the text as its state.
    files->Save(GamebookState("garbage", nullptr), Gamebook::SAVE_NAME);
    Gamebook& gb = NewGamebook();
    EXPECT_TRUE(log().Contains("saved story state refused", engine::LogLevel::Warning));
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));
    EXPECT_EQ(gb.Days(), 1);
    int days = 0;
    auto sub = gb.OnDaysChange.Subscribe([&] { ++days; });
    ContinueAll(gb.Story());
    gb.Story().ChooseChoiceIndex(0);
    ContinueAll(gb.Story());
    // One event shows that the story started after the refusal has its observers attached once.
    EXPECT_EQ(days, 1);
}

TEST_F(GamebookTest, DamagedAchievementsTextIsReportedAndNewGameStillWorks) {
    // Cut-off text. Create must report it and go on with unearned flags, and saving and resetting
    // must still work afterwards.
    prefs->SetAchievementsJSON("{");
    Gamebook& gb = NewGamebook();
    EXPECT_TRUE(log().Contains("Stored achievements are damaged", engine::LogLevel::Warning));
    EXPECT_FALSE(gb.Achievements.ACH_BATTLEFIELD);
    gb.SaveGamebookState();
    gb.ResetGamebook();
    EXPECT_FALSE(std::filesystem::exists(dir / "GamebookManager.sav"));
}

// Nested far deeper than any reader should follow: damaged like any other bad text, so
// the game starts (it used to die at every start) and New Game still works.
TEST_F(GamebookTest, DeeplyNestedAchievementsTextIsDamagedNotACrash) {
    // The true flag stands before the deep nesting, yet must not be taken over: damaged text is
    // refused as a whole.
    prefs->SetAchievementsJSON("{\"ACH_BATTLEFIELD\":true,\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}");
    Gamebook& gb = NewGamebook();
    EXPECT_TRUE(log().Contains("Stored achievements are damaged", engine::LogLevel::Warning));
    EXPECT_TRUE(log().Contains("nested deeper than"));
    EXPECT_FALSE(gb.Achievements.ACH_BATTLEFIELD);
    gb.ResetGamebook();
    EXPECT_EQ(ContinueAll(gb.Story()), "Welcome aboard.\n");
}

TEST_F(GamebookTest, MissingVariablesAreLoggedWithStoryAndName) {
    const std::filesystem::path story = dir / "thin.json";
    // A valid script with one line of text and no variables or lists, so each lookup below meets a
    // missing name. Numbers then read as 0 and a UI text falls back to its own key.
    WriteFile("thin.json", R"({"inkVersion":21,"root":[["^Hi.","\n","end",["done",{"#n":"g-0"}],null],"done",null],"listDefs":{}})");
    Gamebook& gb = NewGamebook(story);
    EXPECT_TRUE(log().Contains("thin.json: variable \"days\" is missing", engine::LogLevel::Warning));
    EXPECT_EQ(gb.Days(), 0);
    EXPECT_EQ(gb.SecretsSuccessCounter(), 0);
    EXPECT_EQ(gb.UiText("ui_continue"), "ui_continue");
}

TEST_F(GamebookTest, UnreadableScriptIsAnErrorNamingTheFile) {
    WriteFile("broken.json", "{\"inkVersion\":21,");
    try {
        // The error leaves Create before the gamebook is added to the fixture's list, so no
        // half-made one is kept.
        NewGamebook(dir / "broken.json");
        FAIL() << "expected ink::StoryError";
    } catch (const ink::StoryError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
    }
}

TEST_F(GamebookTest, TestModeWritesStatsWithoutEventsAndNeverSaves) {
    auto gb = std::make_unique<Gamebook>();
    gb->storyENJSON = ContractStory();
    // Both test fields must be set before Create, which replaces the story's starting stats
    // (energy 100 instead of 10) and begins at the given knot.
    gb->_isDebug = true;
    gb->_testKnot = "main";
    gb->Create(Services());
    EXPECT_EQ(gb->Energy(), 100);
    EXPECT_EQ(gb->Prestige(), 20);
    EXPECT_EQ(gb->MissionData->index, 2);
    EXPECT_EQ(ContinueAll(gb->Story()), "You stand on Doria.\n");
    // Even a direct save request writes nothing in test mode, so a test run cannot overwrite a
    // player's progress.
    gb->SaveNow("test");
    EXPECT_FALSE(std::filesystem::exists(dir / "GamebookManager.sav"));
}

TEST_F(GamebookTest, SecretQueries) {
    Gamebook& gb = NewGamebook();
    EXPECT_EQ(gb.GetSecretKnowledgeLevel("knowledge_planet"), "");
    // The level is the name of the list item, here \"extreme\". Before this the list gives an
    // empty text, and afterwards the success counter reads 1.
    gb.Story().SetVariable("knowledge_planet", ink::Value(ink::List{{{"knowledge_planet", "extreme", 4}}, {"knowledge_planet"}}));
    EXPECT_EQ(gb.GetSecretKnowledgeLevel("knowledge_planet"), "extreme");
    EXPECT_EQ(gb.SecretsSuccessCounter(), 1);
    gb.InvestigateSecret("main");
    EXPECT_EQ(ContinueAll(gb.Story()), "You stand on Doria.\n");
}

// --- Checkpoints ---------------------------------------------------------------------------

class CheckpointsTest : public GamebookFixture {
protected:
    std::shared_ptr<RenderedContent> Lines(std::string text) {
        auto c = std::make_shared<RenderedContent>();
        c->PrintedLines.push_back(Line(std::move(text)));
        return c;
    }
    // The manager belongs to the current World, so its reference ends at Restart. It loads the
    // file at once, and a test that needs prepared bytes must write them before calling this.
    CheckpointsManager& NewManager() {
        auto& object = world->CreateObject("checkpoints");
        auto& manager = object.AddComponent<CheckpointsManager>();
        manager.LoadFrom(*files, world->log());
        return manager;
    }
};

TEST_F(CheckpointsTest, AddedCheckpointIsWrittenAndLoadedAfterRestart) {
    Gamebook& gb = NewGamebook();
    ContinueAll(gb.Story());
    CheckpointsManager& cm = NewManager();
    EXPECT_TRUE(cm.Storage->checkpoints.empty());
    cm.AddCheckpoint(Checkpoint(1, "Departure", gb.GetCurrentGamebookState(), Lines("Welcome aboard.")));
    ASSERT_TRUE(std::filesystem::exists(dir / "Checkpoints.sav"));

    Restart();
    Gamebook& again = NewGamebook();
    CheckpointsManager& loaded = NewManager();
    ASSERT_EQ(loaded.Storage->checkpoints.size(), 1u);
    const Checkpoint& cp = loaded.Storage->checkpoints[0];
    EXPECT_EQ(cp.label, "Departure");
    ContinueAll(again.Story());
    // Plays on past the checkpoint to day 2, so the return to day 1 and to the \"Begin\" choice
    // shows that loading really moved the story back.
    again.Story().ChooseChoiceIndex(0);
    ContinueAll(again.Story());
    again.Story().ChooseChoiceIndex(0);
    ContinueAll(again.Story());

    const Checkpoint* seen = nullptr;
    auto sub = loaded.OnCheckpointLoaded.Subscribe([&](const Checkpoint& c) { seen = &c; });
    ASSERT_TRUE(loaded.LoadCheckpoint(cp, again));
    EXPECT_TRUE(again.isCheckpointLoaded);
    // Compares addresses: subscribers receive the very checkpoint passed to LoadCheckpoint, not a
    // copy.
    EXPECT_EQ(seen, &cp);
    EXPECT_EQ(again.Days(), 1);
    EXPECT_EQ(ChoiceTexts(again.Story()), std::vector<std::string>{"Begin"});
}

TEST_F(CheckpointsTest, SameIdReplacesStateAndLinesAndWritesAtOnce) {
    Gamebook& gb = NewGamebook();
    ContinueAll(gb.Story());
    CheckpointsManager& cm = NewManager();
    cm.AddCheckpoint(Checkpoint(7, "Arrival", gb.GetCurrentGamebookState(), Lines("first")));
    gb.Story().ChooseChoiceIndex(0);
    ContinueAll(gb.Story());
    // The id alone decides what is replaced. Entry 7 takes the new state and lines but keeps its
    // first label, and the list still has one entry.
    cm.AddCheckpoint(Checkpoint(7, "Arrival again", gb.GetCurrentGamebookState(), Lines("second")));

    Restart();
    Gamebook& again = NewGamebook();
    CheckpointsManager& loaded = NewManager();
    ASSERT_EQ(loaded.Storage->checkpoints.size(), 1u);
    const Checkpoint& cp = loaded.Storage->checkpoints[0];
    EXPECT_EQ(cp.label, "Arrival");  // the name stays as first recorded
    EXPECT_EQ(cp.renderedContent->PrintedLines.at(0).text, "second");
    ASSERT_TRUE(loaded.LoadCheckpoint(cp, again));
    EXPECT_EQ(again.Days(), 2);  // the second state, matching the second text
}

// Reported once: the file goes aside, so the next start neither reports it again nor
// loses it, and the list starts afresh.
TEST_F(CheckpointsTest, UnreadableFileGivesEmptyListLogsOnceAndIsKeptAside) {
    // The length is given because the bytes start with a zero; without it the string would end
    // there and be empty.
    const std::string bytes("\x00\x01\x00\x00\x00", 5);
    WriteFile("Checkpoints.sav", bytes);
    CheckpointsManager& cm = NewManager();
    EXPECT_TRUE(cm.Storage->checkpoints.empty());
    EXPECT_TRUE(log().Contains("Failed to deserialize. Reason: ", engine::LogLevel::Info));
    EXPECT_FALSE(std::filesystem::exists(dir / "Checkpoints.sav"));
    std::ifstream aside(dir / "Checkpoints.sav.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);

    Restart();
    CheckpointsManager& again = NewManager();
    EXPECT_TRUE(again.Storage->checkpoints.empty());
    // After Restart, log() reads the new World's log, so the report from the first run cannot be
    // found here.
    EXPECT_FALSE(log().Contains("Failed to deserialize"));
    EXPECT_TRUE(log().Contains("File Checkpoints not found ("));
}

// A checkpoints file where the game in progress belongs (and the other way round) is set
// aside like a damaged one instead of being overwritten at the next save.
TEST_F(CheckpointsTest, FileOfAnotherRecordIsSetAsideAndTheGameStartsAfresh) {
    // A well-formed file of the wrong type: it is refused for the record it holds, not for broken
    // bytes.
    files->Save(Checkpoints{}, Gamebook::SAVE_NAME);
    Gamebook& gb = NewGamebook();
    EXPECT_TRUE(log().Contains("GamebookManager File: ", engine::LogLevel::Warning));
    EXPECT_TRUE(log().Contains("holds a Kelvane.Checkpoints, not a Kelvane.GamebookState"));
    EXPECT_EQ(ContinueAll(gb.Story()), "Welcome aboard.\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));
    std::ifstream in(dir / "GamebookManager.sav.damaged", std::ios::binary);
    const std::vector<std::uint8_t> aside(std::istreambuf_iterator<char>(in), {});
    // Reading the set-aside file as Checkpoints shows that it was moved intact and could still be
    // recovered.
    EXPECT_NO_THROW(Deserialize<Checkpoints>(aside)) << "the file set aside is not the one that was there";
    gb.SaveGamebookState();
    EXPECT_TRUE(files->Load<GamebookState>(Gamebook::SAVE_NAME));
}

TEST_F(CheckpointsTest, RefusedCheckpointStateChangesNothing) {
    Gamebook& gb = NewGamebook();
    ContinueAll(gb.Story());
    CheckpointsManager& cm = NewManager();
    Checkpoint bad(3, "Bad", std::make_shared<GamebookState>("garbage", nullptr), Lines("x"));
    EXPECT_FALSE(cm.LoadCheckpoint(bad, gb));
    EXPECT_FALSE(gb.isCheckpointLoaded);
    // The story still stands at its own choices, so a refused state must not leave it reset or
    // half loaded.
    EXPECT_EQ(ChoiceTexts(gb.Story()), std::vector<std::string>{"Begin"});
}

}  // namespace
}  // namespace Kelvane
