// The data folder rule and the atomic file write.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "TestSupport.h"
#include "engine/core/AppData.h"
#include "engine/core/Errors.h"

namespace {

using engine::DataDirSources;
using enginetest::ScratchDir;

struct DirRow {
    const char* name;
    DataDirSources sources;
    std::string expected;
};

// Sources are tried in the order command line, environment, XDG, home. The first two are used as
// they stand, even when relative, while a subfolder is added to the others. The XDG convention
// calls for absolute paths, so a relative one is skipped and the home default applies.
const DirRow DIR_ROWS[] = {
    {"CommandLineWins", {"/cli", "/env", "/xdg", "/home/u"}, "/cli"},
    {"EnvironmentNext", {"", "/env", "/xdg", "/home/u"}, "/env"},
    {"XdgDataHome", {"", "", "/xdg", "/home/u"}, "/xdg/kelvane"},
    {"RelativeXdgIsIgnored", {"", "", "rel/xdg", "/home/u"}, "/home/u/.local/share/kelvane"},
    {"HomeDefault", {"", "", "", "/home/u"}, "/home/u/.local/share/kelvane"},
    {"NothingSet", {"", "", "", ""}, "kelvane-data"},
    {"RelativeCommandLineKept", {"saves", "", "", "/home/u"}, "saves"},
};

class DataDirTest : public ::testing::TestWithParam<DirRow> {};

TEST_P(DataDirTest, FirstSetSourceWins) { EXPECT_EQ(engine::ResolveDataDir(GetParam().sources), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Sources, DataDirTest, ::testing::ValuesIn(DIR_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before setenv runs, since that may invalidate the pointer. old_ stays empty if
        // the variable was not set, which the destructor tells apart from one set to an empty
        // string.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AppDataTest, EnvironmentIsReadAndTheCommandLineOverridesIt) {
    ScopedEnv env("KELVANE_DATA_DIR", "/from/env");
    EXPECT_EQ(engine::DataDir(), "/from/env");
    EXPECT_EQ(engine::DataDir("/from/cli"), "/from/cli");
}

TEST(AppDataTest, AtomicWriteCreatesTheFolderReplacesTheFileAndLeavesNoTemporary) {
    ScratchDir dir;
    const auto file = dir / "sub/save.sav";
    engine::WriteFileAtomically(file, "first");
    // Holds a zero byte and an explicit length of 7, to show that the contents are treated as
    // bytes and not as a C string.
    engine::WriteFileAtomically(file, std::string("se\0cond", 7));
    EXPECT_EQ(engine::ReadFileIfExists(file), std::string("se\0cond", 7));
    // A temporary left beside the save would make this count 2.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "sub")) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AppDataTest, FailedWriteThrowsNamingTheFileAndKeepsWhatWasThere) {
    ScratchDir dir;
    const auto target = dir / "occupied";
    std::filesystem::create_directories(target / "inside");  // rename cannot replace a full folder
    try {
        engine::WriteFileAtomically(target, "data");
        FAIL() << "no FileError";
    } catch (const engine::FileError& e) {
        // The failure comes at the last stage, after the new contents were written elsewhere, so
        // the target has not been touched.
        EXPECT_EQ(e.operation(), "rename");
        EXPECT_EQ(e.path(), target);
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    // Counts the target alone; what it contains is not visited.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file is removed";
}

TEST(AppDataTest, ReadFileIfExistsTellsAbsentFromUnreadable) {
    ScratchDir dir;
    EXPECT_EQ(engine::ReadFileIfExists(dir / "none"), std::nullopt);
    // A folder exists but cannot be read as a file, so it is an error and not an absent value.
    EXPECT_THROW(engine::ReadFileIfExists(dir.path()), engine::FileError);
    engine::WriteFileAtomically(dir / "empty", "");
    // An empty file gives an empty string, distinct from the nullopt of a missing one.
    EXPECT_EQ(engine::ReadFileIfExists(dir / "empty"), std::string());
}

}  // namespace
