// The six preferences: defaults, bool reading, "{}", and what DeleteAll keeps.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/storage/LocalStorage.h"
#include "TempFolder.h"

namespace Kelvane {
namespace {

// Checks the preference wrapper against a real store backed by a file in a temporary folder. Tests
// go through the wrapper and through the raw store beneath it, so values set on one side can be
// checked on the other. The fixture's members depend on declaration order: the file path needs the
// folder, the store needs the path and the log, and the wrapper needs the store.
class LocalStorageTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    engine::Log log{false};
    std::filesystem::path file = folder.path() / engine::PreferenceStore::FILE_NAME;
    engine::PreferenceStore store{file, log};
    LocalStorage prefs{store};
};

TEST_F(LocalStorageTest, EmptyStoreReadsTheDefaults) {
    EXPECT_TRUE(prefs.showTips());
    EXPECT_FALSE(prefs.objectivesToggle());
    EXPECT_EQ(prefs.galleryItemID(), 1);
    EXPECT_EQ(prefs.energy(), 0);
    EXPECT_EQ(prefs.Language(), "");
    EXPECT_EQ(prefs.achievementsJSON(), "");
    EXPECT_TRUE(store.Keys().empty());  // reading stores nothing
}

TEST_F(LocalStorageTest, WritesStoreAtOnceUnderTheirKeys) {
    prefs.SetEnergy(12);
    prefs.SetGalleryItemID(7);
    prefs.SetShowTips(false);
    prefs.SetObjectivesToggle(true);
    prefs.SetAchievementsJSON(R"({"ACH_BATTLEFIELD":true})");
    prefs.SetLanguage("ru");
    // A second store opened on the same file sees only what has reached the disk, so each setter
    // must have saved without a separate call. The -1 fallbacks tell a missing key from a stored
    // 0.
    engine::PreferenceStore reopened(file, log);
    EXPECT_EQ(reopened.GetInt("energy", -1), 12);
    EXPECT_EQ(reopened.GetInt("galleryItemID", -1), 7);
    EXPECT_EQ(reopened.GetInt("tips", -1), 0);
    EXPECT_EQ(reopened.GetInt("objectivesToggle", -1), 1);
    EXPECT_EQ(reopened.GetString("achievements"), R"({"ACH_BATTLEFIELD":true})");
    EXPECT_EQ(reopened.GetString("language"), "ru");
    LocalStorage again(reopened);
    EXPECT_FALSE(again.showTips());
    EXPECT_TRUE(again.objectivesToggle());
}

TEST_F(LocalStorageTest, FlagsReadStoredIntegersAboveZeroAsTrue) {
    // The -1 row separates "above zero" from "not zero": a plain conversion to bool would read it
    // as true.
    const std::pair<std::int32_t, bool> rows[] = {{2, true}, {1, true}, {0, false}, {-1, false}, {1000, true}};
    for (auto [stored, expected] : rows) {
        store.SetInt(LocalStorage::TIPS, stored);
        store.SetInt(LocalStorage::OBJECTIVES_TOGGLE, stored);
        EXPECT_EQ(prefs.showTips(), expected) << stored;
        EXPECT_EQ(prefs.objectivesToggle(), expected) << stored;
    }
}

TEST_F(LocalStorageTest, EmptyAchievementsObjectReadsAsEmpty) {
    store.SetString(LocalStorage::ACHIEVEMENTS_JSON, "{}");
    EXPECT_EQ(prefs.achievementsJSON(), "");
    // Only the exact text "{}" counts as empty; with a space inside, the stored string comes back
    // unchanged.
    store.SetString(LocalStorage::ACHIEVEMENTS_JSON, "{ }");
    EXPECT_EQ(prefs.achievementsJSON(), "{ }");
}

TEST_F(LocalStorageTest, DeleteAllKeepsThePlayersValues) {
    prefs.SetEnergy(5);
    prefs.SetGalleryItemID(9);
    prefs.SetObjectivesToggle(true);
    prefs.SetLanguage("bg");
    prefs.SetAchievementsJSON(R"({"ACH_TIME_MACHINE":true})");
    store.SetString("somethingElse", "x");
    prefs.DeleteAll();
    // Vector equality also fixes the order of the keys. The unrelated key is gone too, so whatever
    // is not deliberately kept is lost.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"achievements", "language", "tips"}));
    EXPECT_EQ(store.GetInt("tips", -1), 1);  // the default 2 was read as true, written as 1
    EXPECT_EQ(prefs.Language(), "bg");
    EXPECT_EQ(prefs.achievementsJSON(), R"({"ACH_TIME_MACHINE":true})");
    EXPECT_EQ(prefs.galleryItemID(), 1);
    EXPECT_EQ(prefs.energy(), 0);
    EXPECT_FALSE(prefs.objectivesToggle());

    // A false flag has to survive as 0 instead of falling back to the default, which reads as
    // true.
    prefs.SetShowTips(false);
    store.SetString(LocalStorage::ACHIEVEMENTS_JSON, "{}");
    prefs.DeleteAll();
    EXPECT_EQ(store.GetInt("tips", -1), 0);
    // The "{}" was read as empty and written back that way; the "unset" fallback would show if the
    // key were absent.
    EXPECT_EQ(store.GetString("achievements", "unset"), "");
}

}  // namespace
}  // namespace Kelvane
