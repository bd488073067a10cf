// The settings manager with real files in a temporary data folder.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "TempFolder.h"
#include "engine/core/World.h"
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

// Start and Stop stand for one run of the game over a folder that lasts for the whole test.
// Calling them in turn shows what one run leaves on disk for the next.
class SettingsManagerTest : public ::testing::Test {
protected:
    // Instance is static and would otherwise carry a pointer from one test into the next.
    void SetUp() override { SettingsManager::Instance = nullptr; }
    void TearDown() override {
        Stop();
        SettingsManager::Instance = nullptr;
    }
    // A fresh run: world, files and the manager on a persistent object; one frame.
    SettingsManager& Start() {
        engine::WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        // Needs the world's log, so the world is made first; the file manager is then provided as
        // a service before the settings manager is added.
        files = std::make_unique<FileManager>(folder.path(), world->log());
        world->services().Provide(*files);
        manager = &world->CreateObject("Settings").AddComponent<SettingsManager>();
        applied.clear();
        // Subscribed before the first step, because the settings are applied during it and a later
        // subscriber would miss that.
        subscription = manager->SettingsApplied.Subscribe([this](const Settings& s) { applied.push_back(s); });
        world->Step(1.0 / 60);
        return *manager;
    }
    // The order matters: the world shuts down while the file manager still exists, because the
    // settings may be written at the end of a run. A second call does no harm. The manager pointer
    // isn't cleared and must not be used until the next Start.
    void Stop() {
        subscription = {};
        if (world) world->Shutdown();
        world.reset();
        files.reset();
    }
    void WriteFile(const std::string& bytes) {
        // Replaces any earlier content. The stream is a temporary that closes at the end of the
        // statement, so the bytes are in the file before the next run reads it.
        std::ofstream(folder.path() / "settings.sav", std::ios::binary) << bytes;
    }

    // Declared first and so destroyed last, after the world and the file manager that work in it.
    test::TempFolder folder;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<FileManager> files;
    // Not owned: the component belongs to an object in the world.
    SettingsManager* manager = nullptr;
    engine::Subscription subscription;
    std::vector<Settings> applied;
};

TEST_F(SettingsManagerTest, FirstRunUsesTheDefaultsQuietlyAndAppliesThemOnStart) {
    SettingsManager& m = Start();
    EXPECT_EQ(*m.Settings(), Settings{});
    EXPECT_EQ(m.Settings(), m.SettingsDefault());  // the defaults record itself
    EXPECT_FALSE(m.IsFileCorrupted());
    EXPECT_TRUE(world->log().Texts(engine::LogLevel::Warning).empty());
    EXPECT_TRUE(world->log().Contains("File settings not found (", engine::LogLevel::Info));
    // Fatal, because applied[0] is read next. Exactly one notice is expected for the first frame.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied[0].musicValue);
    EXPECT_FLOAT_EQ(applied[0].musicVolume, 0.35f);
    EXPECT_EQ(FontHelper::GetFontSize(), 28);
    EXPECT_FLOAT_EQ(FontHelper::GetLineHeight(), 1.5f);
}

TEST_F(SettingsManagerTest, SettingsRoundTripThroughTheFile) {
    Settings changed;
    changed.musicValue = false;
    changed.musicVolume = 0.8f;
    changed.soundVolume = 0.25f;
    changed.fontSizeValue = 0;
    changed.lineHeightValue = 0;
    changed.fontStyleValue = 1;
    // The values differ from what a first run shows: font size 0 gives 24 instead of 28, and line
    // height 0 gives 1.25 instead of 1.5. A second run that fell back to the defaults would be
    // noticed.
    Start().SetSettings(std::make_shared<Settings>(changed));
    // On disk at once: a game killed now keeps what was applied.
    EXPECT_EQ(*files->Load<Settings>("settings"), changed);
    Stop();
    SettingsManager& again = Start();
    EXPECT_EQ(*again.Settings(), changed);
    EXPECT_FALSE(again.IsFileCorrupted());
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), changed);  // applied on start, as read
    EXPECT_EQ(FontHelper::GetFontSize(), 24);
    EXPECT_FLOAT_EQ(FontHelper::GetLineHeight(), 1.25f);
}

// A damaged or out-of-range file: a warning, the defaults, the flag for the options
// window, and the file replaced by the live record at the end.
TEST_F(SettingsManagerTest, DamagedOrOutOfRangeFileGivesTheDefaultsAndAWarning) {
    struct Row {
        const char* name;
        std::function<void()> write;
        const char* said;
    };
    // The inner lambda copies set, since the parameter is gone by the time the row runs. It
    // reaches files through this, and so uses the file manager that exists at that moment.
    const auto withField = [this](auto set) {
        return [this, set] {
            Settings s;
            set(s);
            files->Save(s, "settings");
        };
    };
    const Row rows[] = {
        {"garbage", [this] { WriteFile("garbage, not a save"); }, "settings.sav"},
        {"empty", [this] { WriteFile(""); }, "settings.sav"},
        {"font size 7", withField([](Settings& s) { s.fontSizeValue = 7; }), "fontSizeValue is 7"},
        {"line height -1", withField([](Settings& s) { s.lineHeightValue = -1; }), "lineHeightValue is -1"},
        {"font style 3", withField([](Settings& s) { s.fontStyleValue = 3; }), "fontStyleValue is 3, outside 0..2"},
        {"reveal speed 4", withField([](Settings& s) { s.revealSpeedValue = 4; }), "revealSpeedValue is 4"},
        {"interface size 9", withField([](Settings& s) { s.uiScaleValue = 9; }), "uiScaleValue is 9, outside 0..3"},
        {"speech rate 3", withField([](Settings& s) { s.speechRateValue = 3; }), "speechRateValue is 3, outside 0..2"},
        {"speech voice -1", withField([](Settings& s) { s.speechVoiceValue = -1; }), "speechVoiceValue is -1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // The file is prepared with a separate log, so the world's log holds only what the
            // manager itself says. The file manager is released before the log that it was given
            // goes out of scope.
            engine::Log log(false);
            files = std::make_unique<FileManager>(folder.path(), log);
            row.write();
            files.reset();
        }
        SettingsManager& m = Start();
        EXPECT_EQ(*m.Settings(), Settings{});
        EXPECT_TRUE(m.IsFileCorrupted());
        EXPECT_TRUE(world->log().Contains(row.said, engine::LogLevel::Warning));
        EXPECT_TRUE(world->log().Contains("using the default settings", engine::LogLevel::Warning));
        // Stopping lets the live record replace the bad file, which the next start must then read
        // without raising the flag.
        Stop();
        SettingsManager& next = Start();
        EXPECT_FALSE(next.IsFileCorrupted()) << "the next start reads the replaced file";
        Stop();
    }
}

TEST_F(SettingsManagerTest, StoredExtraLargeSpacingIsKept) {
    Settings s;
    s.lineHeightValue = 2;
    {
        engine::Log log(false);
        // Written without a settings manager, as if left by an earlier run. The 2 is a valid
        // choice and must not be treated as out of range.
        FileManager(folder.path(), log).Save(s, "settings");
    }
    Start();
    EXPECT_FLOAT_EQ(FontHelper::GetLineHeight(), 2.0f);
}

TEST(FontHelperTest, SizesAndSpacingsFollowTheRecord) {
    struct Row {
        int fontSize, lineHeight;
        float size, spacing;
    };
    // The last row passes 5 for both, which no option has: the helper answers as for 0, with 24
    // and 1.25.
    for (const Row& row : {Row{1, 1, 28, 1.5f}, Row{0, 0, 24, 1.25f}, Row{1, 2, 28, 2.0f}, Row{5, 5, 24, 1.25f}}) {
        Settings s;
        s.fontSizeValue = row.fontSize;
        s.lineHeightValue = row.lineHeight;
        EXPECT_EQ(FontHelper::GetFontSize(s), row.size) << row.fontSize;
        EXPECT_FLOAT_EQ(FontHelper::GetLineHeight(s), row.spacing) << row.lineHeight;
    }
}

}  // namespace
}  // namespace Kelvane
