// Saves carried over a story update: the identity and journal every snapshot carries,
// the replay that restores a save whose state no longer fits, the fall-back to the
// nearest checkpoint, and saves written before identities were kept.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GamebookFixture.h"
#include "game/gamebook/SaveReplay.h"
#include "game/storage/Checkpoints.h"
#include "nrbf/Reader.h"

namespace Kelvane::testing {
namespace {

std::filesystem::path Story(const std::string& name) {
    return std::filesystem::path(GAMEBOOK_TEST_STORIES) / (name + ".json");
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Choices(ink::Story& story) {
    std::string out;
    for (const ink::Choice& c : story.CurrentChoices()) out += c.text + "|";
    return out;
}

class SaveReplayTest : public GamebookFixture {
protected:
    // Continues the story and takes the offered choice with this text, as the page does.
    static void Take(Gamebook& gb, const std::string& text) {
        gb.ContinueStory();
        for (const ink::Choice& c : gb.Story().CurrentChoices())
            if (c.text == text) {
                gb.TakeChoice(c.index);
                return;
            }
        FAIL() << "no choice \"" << text << "\" among " << Choices(gb.Story());
    }
    // Played on the journal story: the harbor (a checkpoint is stored there), then the sea.
    void PlayToTheSea(bool storeCheckpoint) {
        Gamebook& gb = NewGamebook(Story("journal"));
        Take(gb, "Go to the harbor");
        gb.ContinueStory();
        if (storeCheckpoint) {
            Checkpoints list;
            auto page = std::make_shared<RenderedContent>();
            page->PrintedLines.emplace_back("Ships creak.");
            list.checkpoints.push_back(Checkpoint(1, "Harbor", gb.GetCurrentGamebookState(), page));
            files->Save(list, "Checkpoints");
        }
        Take(gb, "Board a ship");
        gb.ContinueStory();
        gb.SaveGamebookState();
        Restart();
    }
};

TEST_F(SaveReplayTest, EverySnapshotCarriesTheStoryHashSeedAndJournal) {
    Gamebook& gb = NewGamebook(Story("journal"));
    Take(gb, "Go to the harbor");
    gb.SetEnergy(3);
    Take(gb, "Board a ship");
    const auto state = gb.GetCurrentGamebookState();
    ASSERT_TRUE(state->identity);
    EXPECT_EQ(state->identity->storyHash, StoryHash(ReadText(Story("journal"))));
    EXPECT_TRUE(state->identity->complete);
    EXPECT_EQ(state->identity->seed, gb.Journal().seed);
    EXPECT_EQ(state->identity->journal,
              (std::vector<std::string>{"choice 0 Go to the harbor", "set energy 3", "choice 0 Board a ship"}));

    // Written and read back with the save, the identity is the same.
    gb.SaveGamebookState();
    const auto read = files->Load<GamebookState>(Gamebook::SAVE_NAME);
    ASSERT_TRUE(read && read->identity);
    EXPECT_EQ(*read->identity, *state->identity);
}

TEST_F(SaveReplayTest, ThePreBattleSaveKeepsItsJournalAndARetryGoesBackToIt) {
    Gamebook& gb = NewGamebook(Story("journal"));
    Take(gb, "Go to the harbor");
    gb.ContinueStory();
    gb.SaveGamebookStatePreBattle();
    Take(gb, "Board a ship");
    const auto saved = files->Load<GamebookState>(Gamebook::PRE_BATTLE_SAVE_NAME);
    ASSERT_TRUE(saved && saved->identity);
    EXPECT_EQ(saved->identity->journal, std::vector<std::string>{"choice 0 Go to the harbor"});

    // A retry restores the state before the battle and the journal with it; the penalty
    // written after the restore is logged on top.
    gb.LoadGamebookStatePreBattle();
    gb.SetEnergy(9);
    EXPECT_EQ(gb.Journal().journal, (std::vector<std::string>{"choice 0 Go to the harbor", "set energy 9"}));
    EXPECT_EQ(Choices(gb.Story()), "Board a ship|Wait|");
}

TEST_F(SaveReplayTest, ReplayingTheJournalOnTheSameStoryReachesTheSameState) {
    // The shuffles draw from the story's seed: the replay must use the saved one.
    for (int round = 0; round < 4; ++round) {
        Gamebook& gb = NewGamebook(Story("journal"));
        gb.Story().SetStorySeed(round * 17 + 3);
        gb.ResetGamebook();  // a new game: the journal starts with the story's fresh seed
        Take(gb, round % 2 ? "Go to the market" : "Go to the harbor");
        if (round % 2 == 0) Take(gb, "Board a ship");
        else Take(gb, "Buy bread");
        gb.ContinueStory();  // the page shows the sea before the game moves the story on
        gb.JumpTo("sea");
        gb.ContinueStory();
        const RestorePlan plan = ReplayJournal(ReadText(Story("journal")), gb.Journal());
        ASSERT_EQ(plan.outcome, RestoreOutcome::Replayed) << plan.reason;
        EXPECT_EQ(plan.stateJson, gb.Story().StateToJson()) << "round " << round;
        gamebooks.clear();
    }
}

TEST_F(SaveReplayTest, AStateThatNoLongerFitsIsRestoredByReplayingItsChoices) {
    PlayToTheSea(false);
    Gamebook& gb = NewGamebook(Story("journal_renamed_gold"));  // "gold" is now "coins"
    EXPECT_EQ(gb.LastRestore().outcome, RestoreOutcome::Replayed) << gb.LastRestore().reason;
    EXPECT_NE(gb.LastRestore().reason.find("\"gold\" is gone"), std::string::npos) << gb.LastRestore().reason;
    EXPECT_TRUE(log().Contains("replayed its 2 choices", engine::LogLevel::Info));
    EXPECT_EQ(Choices(gb.Story()), "Sail on|");
    EXPECT_EQ(gb.Story().GetVariable("coins").AsInt(), 6);
    EXPECT_TRUE(gb.pendingNotice.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));

    // Saved again, the game belongs to the new build and loads without a replay.
    gb.SaveGamebookState();
    Restart();
    Gamebook& again = NewGamebook(Story("journal_renamed_gold"));
    EXPECT_EQ(again.LastRestore().outcome, RestoreOutcome::Loads);
    EXPECT_EQ(again.Journal().journal.size(), 2u);
    EXPECT_EQ(Choices(again.Story()), "Sail on|");
}

TEST_F(SaveReplayTest, WhenNeitherStateNorJournalFitsTheNearestCheckpointTakesOverAndThePlayerIsTold) {
    PlayToTheSea(true);
    Gamebook& gb = NewGamebook(Story("journal_no_sea"));  // the sea and the way to it are gone
    EXPECT_TRUE(log().Contains("going on from checkpoint 1 \"Harbor\"", engine::LogLevel::Warning));
    EXPECT_EQ(gb.pendingNotice, "The story changed. Back to:\nHarbor");
    EXPECT_TRUE(gb.isCheckpointLoaded);
    EXPECT_EQ(Choices(gb.Story()), "Wait|");
    EXPECT_EQ(gb.Story().GetVariable("gold").AsInt(), 1);
    // The page shows the checkpoint's text; the old save is kept aside, not overwritten.
    const auto page = files->Load<RenderedContent>("PrintedLines");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->PrintedLines.size(), 1u);
    EXPECT_EQ(page->PrintedLines[0].text, "Ships creak.");
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));
}

TEST_F(SaveReplayTest, TheNearestCheckpointIsTheLatestOnTheSavesOwnPath) {
    PlayToTheSea(true);
    const std::string atSea = ReadText(dir / "GamebookManager.sav");
    {
        // A checkpoint reached later on another path (say, after loading an older one): it
        // fits the new story too, but the player's game never passed it.
        auto list = files->Load<Checkpoints>("Checkpoints");
        ASSERT_TRUE(list);
        Gamebook& other = NewGamebook(Story("journal"));
        other.ResetGamebook();  // a new game: it deletes the saves, which are put back below
        Take(other, "Go to the market");
        other.ContinueStory();
        list->checkpoints.push_back(Checkpoint(2, "Market", other.GetCurrentGamebookState(), nullptr));
        files->Save(*list, "Checkpoints");
    }
    Restart();
    WriteFile("GamebookManager.sav", atSea);
    Gamebook& gb = NewGamebook(Story("journal_no_sea"));
    EXPECT_EQ(gb.pendingNotice, "The story changed. Back to:\nHarbor");
    EXPECT_EQ(Choices(gb.Story()), "Wait|");
}

TEST_F(SaveReplayTest, WithNoCheckpointThatFitsTheStoryStartsAgainAndSaysSo) {
    PlayToTheSea(false);
    Gamebook& gb = NewGamebook(Story("journal_no_sea"));
    EXPECT_EQ(gb.pendingNotice, "The story changed. From the start.");
    EXPECT_TRUE(log().Contains("no checkpoint does; the story starts from the beginning", engine::LogLevel::Warning));
    EXPECT_FALSE(gb.isCheckpointLoaded);
    EXPECT_EQ(gb.ContinueStory().front().record.text, "You stand at the gate.");
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));
}

TEST_F(SaveReplayTest, ASaveWithoutAnIdentityLoadsAsBeforeWithAnIncompleteJournal) {
    {
        Gamebook& gb = NewGamebook(Story("journal"));
        Take(gb, "Go to the market");
        GamebookState old(gb.Story().StateToJson(), nullptr);  // as saves were written before
        files->Save(old, Gamebook::SAVE_NAME);
    }
    Restart();
    Gamebook& gb = NewGamebook(Story("journal"));
    EXPECT_EQ(gb.LastRestore().outcome, RestoreOutcome::Loads);
    gb.ContinueStory();
    EXPECT_EQ(Choices(gb.Story()), "Buy bread|");
    EXPECT_FALSE(gb.Journal().complete);
    EXPECT_TRUE(gb.GetCurrentGamebookState()->identity);  // the next save has one
}

TEST_F(SaveReplayTest, AStateTheRuntimeRefusesIsDamageNotAStoryUpdate) {
    // JSON, naming nothing the story lacks, but no state the runtime can take: the save is
    // set aside and the game starts afresh, without talk of an update.
    PlayToTheSea(true);
    files->Save(GamebookState(R"({"inkSaveVersion":10})", nullptr), Gamebook::SAVE_NAME);
    Gamebook& gb = NewGamebook(Story("journal"));
    EXPECT_TRUE(log().Contains("saved story state refused", engine::LogLevel::Warning));
    EXPECT_TRUE(gb.pendingNotice.empty()) << gb.pendingNotice;
    EXPECT_FALSE(gb.isCheckpointLoaded);
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));
}

TEST_F(SaveReplayTest, ADamagedIdentityIsReportedWithTheFileAndTheSaveStillLoads) {
    {
        Gamebook& gb = NewGamebook(Story("journal"));
        Take(gb, "Go to the harbor");
        auto state = gb.GetCurrentGamebookState();
        state->identity->storyHash = "not a hash";
        files->Save(*state, Gamebook::SAVE_NAME);
    }
    Restart();
    Gamebook& gb = NewGamebook(Story("journal"));
    EXPECT_TRUE(log().Contains((dir / "GamebookManager.sav").string() + ": the story identity is damaged",
                               engine::LogLevel::Warning));
    EXPECT_TRUE(log().Contains("\"not a hash\" is not a story hash"));
    gb.ContinueStory();
    EXPECT_EQ(Choices(gb.Story()), "Board a ship|Wait|");
    EXPECT_FALSE(gb.Journal().complete);
    EXPECT_FALSE(std::filesystem::exists(dir / "GamebookManager.sav.damaged"));
}

TEST_F(SaveReplayTest, TheIdentityStandsBesideTheSnapshotWhoseRecordKeepsItsMembers) {
    auto mission = std::make_shared<MissionData>();
    auto first = std::make_shared<GamebookState>("{}", mission);
    first->identity = std::make_shared<SaveIdentity>(SaveIdentity{"fnv1a64:0123456789abcdef", 7, true, {"jump a"}});
    auto second = std::make_shared<GamebookState>("{}", mission);
    second->identity = std::make_shared<SaveIdentity>(SaveIdentity{"", -3, false, {}});
    Checkpoints list;
    list.checkpoints.push_back(Checkpoint(1, "One", first, nullptr));
    list.checkpoints.push_back(Checkpoint(2, "Two", second, nullptr));
    const auto bytes = Serialize(list);

    // Readers that know nothing of identities meet the snapshot's two members only.
    const nrbf::Graph graph = nrbf::Read(bytes);
    int identities = 0;
    for (const nrbf::Node& n : graph.nodes) {
        if (n.kind != nrbf::Node::Kind::Object) continue;
        if (n.layout->name == "Kelvane.GamebookState") {
            EXPECT_EQ(n.layout->memberNames, (std::vector<std::string>{"StoryState", "MissionData"}));
        }
        identities += n.layout->name == "Kelvane.SaveIdentity";
    }
    EXPECT_EQ(identities, 2);

    const auto read = Deserialize<Checkpoints>(bytes);
    ASSERT_EQ(read->checkpoints.size(), 2u);
    ASSERT_TRUE(read->checkpoints[0].state->identity && read->checkpoints[1].state->identity);
    EXPECT_EQ(*read->checkpoints[0].state->identity, *first->identity);
    EXPECT_EQ(*read->checkpoints[1].state->identity, *second->identity);
    EXPECT_EQ(read->checkpoints[0].state->MissionData, read->checkpoints[1].state->MissionData);
}

}  // namespace
}  // namespace Kelvane::testing
