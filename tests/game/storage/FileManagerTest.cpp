// Save files on disk: paths, exact log lines, atomic replacement, damaged files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>

#include "engine/core/AppData.h"
#include "game/storage/FileManager.h"
#include "RecordSamples.h"
#include "TempFolder.h"

namespace Kelvane {
namespace {

using engine::LogLevel;
using engine::LogLine;
using Bytes = std::vector<std::uint8_t>;

// Returns the content byte for byte; a file that cannot be opened gives an empty result, not an
// error.
Bytes FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Writes straight to the path without the file manager, so a test can plant content that a save
// would never produce.
void WriteBytes(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The order of the members matters: the file manager is built last, from the folder's path and the
// log, and is destroyed first, while both still exist.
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
    // Comparing the whole set also shows that the save left no temporary file next to the result.
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"Checkpoints.sav"});
    // The file holds the serialized record and nothing more, with no header or trailer added by
    // the file manager.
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
    // The first content is much longer than the second, so a save that wrote over the old file
    // without replacing it would leave a tail of the old lines.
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
    // The whole log is compared, so an additional line would fail the test as surely as a missing
    // one.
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
    // The reason comes from the system and its wording may differ, so the test asks only that some
    // text follows the prefix.
    EXPECT_GT(log.lines()[0].text.size(), std::string("Failed to delete file. Reason: ").size());
}

TEST_F(FileManagerTest, DamagedFileIsLoggedNamedSetAsideAndRethrown) {
    Bytes good = Serialize(test::SampleCheckpoints(2, 3));
    // Half of a good stream: the beginning is valid and the data stops in the middle.
    Bytes damaged(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    WriteBytes(files.PathOf("Checkpoints"), damaged);
    std::string path = files.PathOf("Checkpoints").string();
    try {
        files.Load<Checkpoints>("Checkpoints");
        FAIL() << "a truncated file loaded";
    } catch (const nrbf::FormatError& e) {
        // The error carries the path as a value of its own, and its message begins with the path
        // and the offset where reading failed.
        EXPECT_EQ(e.Source(), path);
        EXPECT_TRUE(std::string(e.what()).starts_with(path + ": offset 0x")) << e.what();
        // The reason is logged first and the new name second, and the exception still reaches the
        // caller after both.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0], (LogLine{LogLevel::Info, std::string("Failed to deserialize. Reason: ") + e.what()}));
        EXPECT_EQ(log.lines()[1], (LogLine{LogLevel::Info, "Set the unreadable save aside as " + path + ".damaged"}));
    }
    // The bytes are moved aside exactly as they were found, so nothing of the damaged save is
    // lost.
    EXPECT_EQ(FileBytes(path + ".damaged"), damaged);
    // Out of the way: the next load finds no file instead of reporting the damage again.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(files.Load<Checkpoints>("Checkpoints"), nullptr);
    EXPECT_EQ(log.lines().back(), (LogLine{LogLevel::Info, "File Checkpoints not found (" + path + ")."}));
}

// Another of our records in the file (a settings file where the snapshot belongs) is
// unreadable as what the caller wants, so it goes aside like a damaged one instead of
// being overwritten at the next save.
TEST_F(FileManagerTest, AnotherRecordIsReportedAndSetAside) {
    // The stream itself is valid and only its class is wrong, hence WrongRecordError here where
    // the truncated file gave a FormatError.
    files.Save(Settings{}, "GamebookManager");
    const Bytes bytes = FileBytes(files.PathOf("GamebookManager"));
    const std::string path = files.PathOf("GamebookManager").string();
    try {
        files.Load<GamebookState>("GamebookManager");
        FAIL() << "settings loaded as a snapshot";
    } catch (const WrongRecordError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": the file holds a Kelvane.Settings, not a Kelvane.GamebookState");
        ASSERT_EQ(log.lines().size(), 2u);
        // This message is logged as it stands, without the "Failed to deserialize" prefix a
        // damaged stream gets.
        EXPECT_EQ(log.lines()[0], (LogLine{LogLevel::Info, e.what()}));
        EXPECT_EQ(log.lines()[1], (LogLine{LogLevel::Info, "Set the unreadable save aside as " + path + ".damaged"}));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(FileBytes(path + ".damaged"), bytes);
}

TEST_F(FileManagerTest, SetAsideThatFailsKeepsTheFileAndWarns) {
    files.Save(Settings{}, "settings");
    // A folder with content where the copy should go cannot be replaced by a rename.
    std::filesystem::create_directories(folder.path() / "settings.sav.damaged" / "inside");
    // Called directly on a good file, because only the failing rename matters here.
    files.SetAside("settings");
    EXPECT_TRUE(std::filesystem::exists(files.PathOf("settings")));
    ASSERT_EQ(log.lines().size(), 1u);
    // A warning, unlike the information line of a successful move, because the unreadable save is
    // still in place under its own name.
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.lines()[0].text.starts_with("Could not set the unreadable save " + files.PathOf("settings").string() +
                                                " aside: "))
        << log.lines()[0].text;
}

// The failure table: each caller falls back with the message TryLoad hands it.
TEST_F(FileManagerTest, TryLoadGivesCallersTheirFallback) {
    // The expected outcome of one load. A missing file is no failure: it gives neither a record
    // nor an error, and that lets a caller tell a first start from a damaged save.
    struct Row {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        bool missing;
        bool record;
        const char* error;  // part of the message, or empty
    };
    const Bytes good = Serialize(test::SampleCheckpoints(1, 2));
    // The truncated row drops a single byte, the last one, and must still be refused. The
    // other_record row is a valid stream of the wrong class, and the folder row puts a directory
    // where the file should be.
    const Row rows[] = {
        {"missing", [](const auto&) {}, true, false, ""},
        {"good", [&](const auto& p) { WriteBytes(p, good); }, false, true, ""},
        {"truncated", [&](const auto& p) { WriteBytes(p, Bytes(good.begin(), good.end() - 1)); }, false, false, "before the end record"},
        {"garbage", [](const auto& p) { WriteBytes(p, {'h', 'e', 'l', 'l', 'o'}); }, false, false, "not an NRBF stream"},
        {"empty_file", [](const auto& p) { WriteBytes(p, {}); }, false, false, "empty stream"},
        {"other_record", [](const auto& p) { WriteBytes(p, Serialize(Settings{})); }, false, false, "holds a Kelvane.Settings"},
        {"folder", [](const auto& p) { std::filesystem::create_directories(p); }, false, false, "is a folder"},
    };
    // Each row has a folder and a log of its own, so whatever one load leaves behind cannot change
    // the result of the next.
    for (const Row& row : rows) {
        test::TempFolder dir;
        engine::Log rowLog(false);
        FileManager fm(dir.path(), rowLog);
        row.prepare(fm.PathOf("Checkpoints"));
        LoadResult<Checkpoints> r = fm.TryLoad<Checkpoints>("Checkpoints");
        EXPECT_EQ(r.missing, row.missing) << row.name;
        EXPECT_EQ(static_cast<bool>(r.record), row.record) << row.name;
        // A failure has to give both the reason and the full path, so the message is of use
        // without further context.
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
    // A type local to this test, so catching it proves that the callback's own exception came
    // through SaveWith unchanged.
    struct SerializerCrashed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    EXPECT_THROW(files.SaveWith("Checkpoints",
                                [&](ByteSink& sink) {
                                    // Half of the larger record is written before the throw, so
                                    // the save is broken off with data already handed over.
                                    sink.Write(std::span(next).first(next.size() / 2));
                                    throw SerializerCrashed("out of memory while serializing");
                                }),
                 SerializerCrashed);
    auto loaded = files.Load<Checkpoints>("Checkpoints");
    ASSERT_TRUE(loaded);
    // Two checkpoints are the old save; the interrupted one had six.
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
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error instead, which is what the test needs.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
    // soft one again afterwards without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is kept and checked later, once the limit is lifted, so the test's own output is
    // not written under it.
    std::string error;
    try {
        files.Save(test::SampleCheckpoints(4, 20), "settings");
    } catch (const engine::FileError& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    // The failed write names the temporary file, not the save itself: the old file was not touched
    // at that point.
    EXPECT_TRUE(error.starts_with("write '" + files.PathOf("settings").string() + ".tmp.")) << error;
    EXPECT_EQ(*files.Load<Settings>("settings"), old);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"settings.sav"});
}

TEST_F(FileManagerTest, FailedRenameReachesTheCallerAndLeavesNoTemporaryFile) {
    // A file cannot be renamed over a directory, so the save gets as far as its last step and
    // fails there.
    std::filesystem::create_directories(folder.path() / "PrintedLines.sav" / "x");
    try {
        files.Save(*test::SampleContent(2), "PrintedLines");
        FAIL() << "saved over a folder";
    } catch (const engine::FileError& e) {
        EXPECT_EQ(e.operation(), "rename");
        // Unlike a failed write, a failed rename reports the final path and not the temporary one.
        EXPECT_EQ(e.path(), files.PathOf("PrintedLines"));
    }
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"PrintedLines.sav"});
}

TEST_F(FileManagerTest, RefusesNamesThatLeaveTheFolder) {
    // The backslash is refused too, although it is an ordinary character in file names on Linux.
    for (const char* name : {"", ".", "..", "../settings", "a/b", "a\\b"}) {
        EXPECT_THROW(files.Save(Settings{}, name), std::invalid_argument) << name;
        EXPECT_THROW(files.Load<Settings>(name), std::invalid_argument) << name;
    }
    // None of the refused calls may leave anything in the folder, not even a temporary file.
    EXPECT_TRUE(folder.Entries().empty());
}

// Sets the modification time five minutes back, which is old enough for the sweep to count the
// file as stale.
void MakeOld(const std::filesystem::path& p) {
    std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
}

// Interrupted saves leave "<name>.sav.tmp.XXXXXX" behind; a new file manager removes the
// stale ones of that naming and nothing else: not a fresh one (a save under way in
// another process), not one a writer still holds, not other files.
TEST_F(FileManagerTest, StaleTemporaryFilesOfOurNamingAreSweptAtStart) {
    const std::filesystem::path dir = folder.path();
    struct Row {
        const char* name;
        bool old;
        bool swept;
    };
    // A name is swept if something stands before ".sav.tmp." and exactly six characters follow it.
    // "abc" has three, "abcdefg" has seven, and ".sav.tmp.abcdef" has no save name in front, so
    // these stay however old they are.
    const Row rows[] = {
        {"GamebookManager.sav.tmp.a1B2c3", true, true},
        {"PrintedLines.sav.tmp.ZZZZZZ", true, true},
        {"Checkpoints.sav.tmp.x1y2z3", false, false},   // fresh: may be a save under way
        {"Checkpoints.sav.tmp.abc", true, false},       // not our naming
        {"Checkpoints.sav.tmp.abcdefg", true, false},
        {".sav.tmp.abcdef", true, false},
        {"notes.txt", true, false},
        {"Checkpoints.sav", true, false},
        {"Checkpoints.sav.damaged", true, false},
    };
    for (const Row& row : rows) {
        WriteBytes(dir / row.name, {1, 2, 3});
        // The time has to be set after the write, since writing makes the file new again.
        if (row.old) MakeOld(dir / row.name);
    }
    // One held by a writer (the lock a save takes while it fills its temporary file).
    const std::filesystem::path held = dir / "settings.sav.tmp.h0ld3r";
    WriteBytes(held, {1});
    // Old and correctly named, this file would be swept like the first two rows; the lock alone
    // keeps it.
    MakeOld(held);
    const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The lock is tied to this descriptor, which therefore stays open until the new file manager
    // has been constructed.
    engine::HoldTemporaryFile(fd);

    engine::Log startLog(false);
    // The sweep happens in the constructor. The fixture's own file manager was built before these
    // files were written, so it cannot have removed them.
    FileManager fresh(dir, startLog);
    ::close(fd);
    std::set<std::string> left = folder.Entries();
    std::size_t swept = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(left.count(row.name), row.swept ? 0u : 1u) << row.name;
        if (row.swept) {
            ++swept;
            EXPECT_TRUE(startLog.Contains("Removed " + (dir / row.name).string() + ", left by an interrupted save",
                                          LogLevel::Info))
                << row.name;
        }
    }
    EXPECT_TRUE(left.count("settings.sav.tmp.h0ld3r")) << "a held temporary file was removed";
    // One line for each removed file, two here, and none about the files that were left alone.
    EXPECT_EQ(startLog.lines().size(), swept);
}

// A save's temporary file is close-on-exec: a child started while it is open (the game
// runs none, but a library might) cannot keep it open after the rename.
TEST_F(FileManagerTest, TemporaryFileIsCloseOnExec) {
    int flags = -1;
    // The callback runs while the temporary file is open, the one moment when its descriptor can
    // be found; after the save it is closed and the name is gone.
    files.SaveWith("settings", [&](ByteSink& sink) {
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            // An entry whose link cannot be read is skipped through the error code instead of
            // throwing out of the callback and breaking off the save.
            std::error_code ec;
            std::filesystem::path target = std::filesystem::read_symlink(e.path(), ec);
            if (ec || target.filename().string().find("settings.sav.tmp.") != 0) continue;
            // Each entry in this folder is named after its descriptor, so the name converts
            // straight to the number fcntl takes.
            flags = ::fcntl(std::stoi(e.path().filename().string()), F_GETFD);
        }
        sink.Write(Serialize(Settings{}));
    });
    // The starting value -1 is no valid set of flags, so it tells a file that was not found from
    // one without the flag.
    ASSERT_NE(flags, -1) << "the temporary file was not found among the open descriptors";
    EXPECT_TRUE(flags & FD_CLOEXEC);
}

TEST_F(FileManagerTest, CreatesTheDataFolderOnFirstSave) {
    // Neither folder exists yet. Constructing the file manager must accept that, and the save has
    // to create both levels.
    FileManager nested(folder.path() / "a" / "b", log);
    nested.Save(Settings{}, "settings");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "a" / "b" / "settings.sav"));
}

}  // namespace
}  // namespace Kelvane
