// Save files on disk: paths, exact log lines, atomic replacement, damaged files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>

#include "game/storage/FileManager.h"
#include "RecordSamples.h"
#include "TempFolder.h"

namespace Kelvane {
namespace {

using engine::LogLevel;
using engine::LogLine;
using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class FileManagerTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    engine::Log log{false};
    FileManager files{folder.path(), log};
};

TEST_F(FileManagerTest, SavesUnderTheNameWithTheExtensionAndLoadsBack) {
    Checkpoints saved = test::SampleCheckpoints(3, 4);
    files.Save(saved, "Checkpoints");
    EXPECT_EQ(files.PathOf("Checkpoints"), folder.path() / "Checkpoints.sav");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"Checkpoints.sav"});
    EXPECT_EQ(FileBytes(folder.path() / "Checkpoints.sav"), Serialize(saved));
    auto loaded = files.Load<Checkpoints>("Checkpoints");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->checkpoints.size(), 3u);
    ASSERT_TRUE(loaded->checkpoints[1].state->MissionData);
    EXPECT_EQ(*loaded->checkpoints[1].state->MissionData, *test::SampleMission());
    EXPECT_EQ(loaded->checkpoints[2].renderedContent->PrintedLines, saved.checkpoints[2].renderedContent->PrintedLines);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileManagerTest, SavingTwiceLeavesOnlyTheSecondContent) {
    files.Save(*test::SampleContent(50), "PrintedLines");
    RenderedContent second;
    second.PrintedLines = {Line("only this")};
    files.Save(second, "PrintedLines");
    EXPECT_EQ(*files.Load<RenderedContent>("PrintedLines"), second);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"PrintedLines.sav"});
}

// A first start has no saves yet: that is information, and each line names the file.
TEST_F(FileManagerTest, MissingFilesAreLoggedAsInformationNamingTheFile) {
    EXPECT_EQ(files.Load<GamebookState>("GamebookManager"), nullptr);
    files.Delete("GamebookManagerPreBattle");
    const std::string load = files.PathOf("GamebookManager").string();
    const std::string del = files.PathOf("GamebookManagerPreBattle").string();
    EXPECT_EQ(log.lines(),
              (std::vector<LogLine>{{LogLevel::Info, "File GamebookManager not found (" + load + ")."},
                                    {LogLevel::Info, "File GamebookManagerPreBattle not found (" + del +
                                                         "): nothing to delete."}}));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(FileManagerTest, DeleteRemovesTheFileAndOnlyLogsAFailure) {
    files.Save(Settings{}, "settings");
    files.Delete("settings");
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_TRUE(log.lines().empty());

    // A folder with content where the file should be cannot be removed.
    std::filesystem::create_directories(folder.path() / "Checkpoints.sav" / "inside");
    EXPECT_NO_THROW(files.Delete("Checkpoints"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_TRUE(log.lines()[0].text.starts_with("Failed to delete file. Reason: ")) << log.lines()[0].text;
    EXPECT_GT(log.lines()[0].text.size(), std::string("Failed to delete file. Reason: ").size());
}

TEST_F(FileManagerTest, DamagedFileIsLoggedNamedKeptAsideAndRethrown) {
    Bytes good = Serialize(test::SampleCheckpoints(2, 3));
    Bytes damaged(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    WriteBytes(files.PathOf("Checkpoints"), damaged);
    std::string path = files.PathOf("Checkpoints").string();
    try {
        files.Load<Checkpoints>("Checkpoints");
        FAIL() << "a truncated file loaded";
    } catch (const nrbf::FormatError& e) {
        EXPECT_EQ(e.Source(), path);
        EXPECT_TRUE(std::string(e.what()).starts_with(path + ": offset 0x")) << e.what();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], (LogLine{LogLevel::Info, std::string("Failed to deserialize. Reason: ") + e.what()}));
    }
    EXPECT_EQ(FileBytes(path + ".damaged"), damaged);
    EXPECT_EQ(FileBytes(path), damaged);  // the caller's next save replaces it
}

TEST_F(FileManagerTest, AnotherRecordIsAnErrorWithoutALogLine) {
    files.Save(Settings{}, "GamebookManager");
    try {
        files.Load<GamebookState>("GamebookManager");
        FAIL() << "settings loaded as a snapshot";
    } catch (const WrongRecordError& e) {
        EXPECT_NE(std::string(e.what()).find(files.PathOf("GamebookManager").string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log.lines().empty());
}

// The failure table: each caller falls back with the message TryLoad hands it.
TEST_F(FileManagerTest, TryLoadGivesCallersTheirFallback) {
    struct Row {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        bool missing;
        bool record;
        const char* error;  // part of the message, or empty
    };
    const Bytes good = Serialize(test::SampleCheckpoints(1, 2));
    const Row rows[] = {
        {"missing", [](const auto&) {}, true, false, ""},
        {"good", [&](const auto& p) { WriteBytes(p, good); }, false, true, ""},
        {"truncated", [&](const auto& p) { WriteBytes(p, Bytes(good.begin(), good.end() - 1)); }, false, false, "before the end record"},
        {"garbage", [](const auto& p) { WriteBytes(p, {'h', 'e', 'l', 'l', 'o'}); }, false, false, "not an NRBF stream"},
        {"empty_file", [](const auto& p) { WriteBytes(p, {}); }, false, false, "empty stream"},
        {"other_record", [](const auto& p) { WriteBytes(p, Serialize(Settings{})); }, false, false, "holds a Kelvane.Settings"},
        {"folder", [](const auto& p) { std::filesystem::create_directories(p); }, false, false, "is a folder"},
    };
    for (const Row& row : rows) {
        test::TempFolder dir;
        engine::Log rowLog(false);
        FileManager fm(dir.path(), rowLog);
        row.prepare(fm.PathOf("Checkpoints"));
        LoadResult<Checkpoints> r = fm.TryLoad<Checkpoints>("Checkpoints");
        EXPECT_EQ(r.missing, row.missing) << row.name;
        EXPECT_EQ(static_cast<bool>(r.record), row.record) << row.name;
        if (*row.error) {
            EXPECT_NE(r.error.find(row.error), std::string::npos) << row.name << ": " << r.error;
            EXPECT_NE(r.error.find(fm.PathOf("Checkpoints").string()), std::string::npos) << row.name << ": " << r.error;
        } else {
            EXPECT_FALSE(r.failed()) << row.name << ": " << r.error;
        }
    }
}

// A save that dies before the rename (here the serializer throws halfway through
// writing) leaves the previous save readable and no stray files.
TEST_F(FileManagerTest, InterruptedSaveKeepsThePreviousFile) {
    Checkpoints before = test::SampleCheckpoints(2, 5);
    files.Save(before, "Checkpoints");
    Bytes next = Serialize(test::SampleCheckpoints(6, 5));
    struct SerializerCrashed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    EXPECT_THROW(files.SaveWith("Checkpoints",
                                [&](ByteSink& sink) {
                                    sink.Write(std::span(next).first(next.size() / 2));
                                    throw SerializerCrashed("out of memory while serializing");
                                }),
                 SerializerCrashed);
    auto loaded = files.Load<Checkpoints>("Checkpoints");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->checkpoints.size(), 2u);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"Checkpoints.sav"});
    EXPECT_TRUE(log.lines().empty());
}

// A full disk: the process may not write past 4 KiB, like a volume that is full.
TEST_F(FileManagerTest, FullDiskKeepsThePreviousFileAndReportsTheWrite) {
    Settings old;
    old.fontSizeValue = 0;
    files.Save(old, "settings");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        files.Save(test::SampleCheckpoints(4, 20), "settings");
    } catch (const engine::FileError& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(error.starts_with("write '" + files.PathOf("settings").string() + ".tmp.")) << error;
    EXPECT_EQ(*files.Load<Settings>("settings"), old);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"settings.sav"});
}

TEST_F(FileManagerTest, FailedRenameReachesTheCallerAndLeavesNoTemporaryFile) {
    std::filesystem::create_directories(folder.path() / "PrintedLines.sav" / "x");
    try {
        files.Save(*test::SampleContent(2), "PrintedLines");
        FAIL() << "saved over a folder";
    } catch (const engine::FileError& e) {
        EXPECT_EQ(e.operation(), "rename");
        EXPECT_EQ(e.path(), files.PathOf("PrintedLines"));
    }
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"PrintedLines.sav"});
}

TEST_F(FileManagerTest, RefusesNamesThatLeaveTheFolder) {
    for (const char* name : {"", ".", "..", "../settings", "a/b", "a\\b"}) {
        EXPECT_THROW(files.Save(Settings{}, name), std::invalid_argument) << name;
        EXPECT_THROW(files.Load<Settings>(name), std::invalid_argument) << name;
    }
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(FileManagerTest, CreatesTheDataFolderOnFirstSave) {
    FileManager nested(folder.path() / "a" / "b", log);
    nested.Save(Settings{}, "settings");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "a" / "b" / "settings.sav"));
}

}  // namespace
}  // namespace Kelvane
