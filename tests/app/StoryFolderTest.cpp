// Where a --story run keeps its files, and what it takes from the player's folder.
#include "StoryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "WindowKeys.h"
#include "common/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/PreferenceStore.h"

namespace Kelvane {
namespace {

// Checks two steps of a --story run against expected results: StoryDataDir picks the folder from
// the options, and SeedStoryFolder fills it from the player's folder. The first is driven by a
// table of rows and only compares paths. The second works on real files in a temporary folder that
// the fixture makes before each test and removes after it.
struct FolderRow {
    const char* name;
    std::string story;
    bool watch;
    std::string dataDir;
    std::string expected;  // below the player's folder; empty: the player's folder itself
};

class StoryDataDirTest : public ::testing::TestWithParam<FolderRow> {};

TEST_P(StoryDataDirTest, ChoosesTheRunsFolder) {
    const FolderRow& row = GetParam();
    Options options;
    options.story = row.story;
    options.watch = row.watch;
    options.dataDir = row.dataDir;
    const auto dir = StoryDataDir(options, "/home/p/.local/share/kelvane");
    // An empty expected value means StoryDataDir must return nothing, which covers both a run
    // without a story and one with dataDir set.
    if (row.expected.empty()) {
        EXPECT_FALSE(dir);
    } else {
        ASSERT_TRUE(dir);
        EXPECT_EQ(*dir, std::filesystem::path("/home/p/.local/share/kelvane") / row.expected);
    }
}

// Only the file's stem names the folder: "/abs/tale.ink" gives "stories/tale", and watch swaps the
// parent to "watch". GoogleTest builds test names from the row names, so these must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, StoryDataDirTest,
    ::testing::Values(FolderRow{"the_players_own_story", "", false, "", ""},
                      FolderRow{"compiled_story", "my/tale.json", false, "", "stories/tale"},
                      FolderRow{"ink_source", "/abs/tale.ink", false, "", "stories/tale"},
                      FolderRow{"watched", "tale.ink", true, "", "watch/tale"},
                      FolderRow{"a_folder_given", "tale.json", false, "/tmp/elsewhere", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, so a
// match with non-empty text also proves that the file exists.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SeedStoryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = test_support::MakeTempFolder("story-folder");
        player_ = root_ / "player";
        story_ = player_ / "stories" / "tale";
        // Creates player_ as well, since it is a parent of story_.
        std::filesystem::create_directories(story_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
    std::filesystem::path player_, story_;
    engine::Log log_;
};

TEST_F(SeedStoryFolderTest, TakesTheLanguageWindowPlaceAndSettingsOnceAndKeepsItsOwn) {
    {
        // The block ends this store before SeedStoryFolder runs; that call gets only the player's
        // path, so it has to find the values on disk.
        engine::PreferenceStore player(player_ / engine::PreferenceStore::FILE_NAME, log_);
        player.SetString("language", "ru");
        player.SetString(WINDOW_GEOMETRY_KEY, "10,20,800,600");
        player.SetString("achievements", "{\"ACH_BATTLEFIELD\": true}");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // seeding.
    std::ofstream(player_ / "settings.sav", std::ios::binary) << "the player's settings";
    engine::PreferenceStore story(story_ / engine::PreferenceStore::FILE_NAME, log_);
    story.SetString("language", "bg");  // chosen in an earlier trial
    SeedStoryFolder(player_, story_, story, log_);
    EXPECT_EQ(story.GetString("language"), "bg") << "its own choice stays";
    EXPECT_EQ(story.GetString(WINDOW_GEOMETRY_KEY), "10,20,800,600");
    EXPECT_FALSE(story.HasKey("achievements")) << "the player's achievements are the player's";
    EXPECT_EQ(Read(story_ / "settings.sav"), "the player's settings");

    // The two files now differ, so a second seeding that copied again would bring back the
    // player's text.
    std::ofstream(story_ / "settings.sav", std::ios::binary) << "the story's settings";
    SeedStoryFolder(player_, story_, story, log_);
    EXPECT_EQ(Read(story_ / "settings.sav"), "the story's settings");
}

TEST_F(SeedStoryFolderTest, ADamagedPlayerFileIsLeftAsItIsAndTheStoryStartsWithout) {
    std::filesystem::create_directories(player_);
    // The JSON stops before the value of "values", so it cannot be parsed.
    std::ofstream(player_ / engine::PreferenceStore::FILE_NAME, std::ios::binary) << "{\"version\": 1, \"values\": ";
    engine::PreferenceStore story(story_ / engine::PreferenceStore::FILE_NAME, log_);
    SeedStoryFolder(player_, story_, story, log_);
    EXPECT_FALSE(story.HasKey("language"));
    EXPECT_EQ(Read(player_ / engine::PreferenceStore::FILE_NAME), "{\"version\": 1, \"values\": ");
    EXPECT_FALSE(std::filesystem::exists(player_ / "preferences.json.damaged")) << "nothing written beside it";
    bool warned = false;
    // One line holding the player's folder path is enough; |= keeps an earlier match.
    for (const auto& line : log_.lines()) warned |= line.text.find(player_.string()) != std::string::npos;
    EXPECT_TRUE(warned) << "the warning names the file";
    // The player has no settings.sav here, so seeding must not create one.
    EXPECT_FALSE(std::filesystem::exists(story_ / "settings.sav"));
}

}  // namespace
}  // namespace Kelvane
