// The preference store: typed values across runs, defaults, damaged files (reported by
// name, treated as empty, replaced by the next write) and failed writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>

#include "TestSupport.h"
#include "engine/core/AppData.h"
#include "engine/core/Errors.h"
#include "engine/core/PreferenceStore.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::PreferenceStore;
using enginetest::ScratchDir;

// Binary mode keeps newlines untranslated: the damaged rows are compared byte for byte and their
// faults give byte offsets. The stream closes when the function returns, so the content is in the
// file before a store opens it.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as "<absent>" instead of an empty string, so the "Empty" row can tell a
// file of zero bytes from one that is gone.
std::string ReadBytes(const std::filesystem::path& path) { return engine::ReadFileIfExists(path).value_or("<absent>"); }

class PreferenceStoreTest : public ::testing::Test {
protected:
    ScratchDir dir;
    Log log{false};
    std::filesystem::path file = dir / "preferences.json";
};

TEST_F(PreferenceStoreTest, ValuesOfEachTypeSurviveANewStore) {
    {
        // The scope ends the first store before the second one opens, so what the second returns
        // has to come from the file.
        PreferenceStore store(file, log);
        // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an
        // int and negating it would give a wider type.
        EXPECT_TRUE(store.SetInt("energy", -2147483647 - 1));
        // 0.1f has no exact binary form, and the check below compares for equality, so the file
        // must hold enough digits to restore the same float.
        EXPECT_TRUE(store.SetFloat("volume", 0.1f));
        EXPECT_TRUE(store.SetString("language", "bg"));
        // The text is itself JSON, with quotes, a backslash followed by n, a real newline, a tab
        // and non-ASCII letters, so escaping that is done twice or skipped once would change it.
        EXPECT_TRUE(store.SetString("achievements", "{\"a\":\"да\\n\"}\n\t"));
        // JSON numbers cannot express NaN or infinity, so these two values test that the format
        // has its own way to keep them. NaN is unequal to itself, hence isnan on reading.
        EXPECT_TRUE(store.SetFloat("nan", std::nanf("")));
        EXPECT_TRUE(store.SetFloat("inf", -INFINITY));
    }
    PreferenceStore again(file, log);
    EXPECT_EQ(again.GetInt("energy"), -2147483647 - 1);
    EXPECT_EQ(again.GetFloat("volume"), 0.1f);
    EXPECT_EQ(again.GetString("language"), "bg");
    EXPECT_EQ(again.GetString("achievements"), "{\"a\":\"да\\n\"}\n\t");
    EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
    EXPECT_EQ(again.GetFloat("inf"), -INFINITY);
    EXPECT_FALSE(again.loadedDamagedFile());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferenceStoreTest, AbsentKeysAndOtherTypesReadTheDefault) {
    PreferenceStore store(file, log);
    EXPECT_TRUE(log.lines().empty()) << "an absent file is not a fault";
    EXPECT_EQ(store.GetInt("tips", 2), 2);
    EXPECT_EQ(store.GetString("language"), "");
    store.SetString("galleryItemID", "7");
    // The stored text "7" is not converted: a getter of another type gives its default, 1 here,
    // although HasKey reports the key as present.
    EXPECT_EQ(store.GetInt("galleryItemID", 1), 1);
    EXPECT_EQ(store.GetFloat("galleryItemID", 0.5f), 0.5f);
    EXPECT_TRUE(store.HasKey("galleryItemID"));
    store.SetInt("galleryItemID", 7);  // a new type replaces the old value
    EXPECT_EQ(store.GetInt("galleryItemID", 1), 7);
    EXPECT_EQ(store.GetString("galleryItemID", "x"), "x");
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllAreWrittenAtOnce) {
    PreferenceStore store(file, log);
    store.SetInt("energy", 3);
    store.SetInt("tips", 1);
    store.DeleteKey("energy");
    // A temporary second store reads the file while the first is still open, so the result shows
    // what DeleteKey wrote and not what the first store holds in memory.
    EXPECT_EQ(PreferenceStore(file, log).Keys(), (std::vector<std::string>{"tips"}));
    store.DeleteAll();
    EXPECT_TRUE(PreferenceStore(file, log).Keys().empty());
}

TEST_F(PreferenceStoreTest, InvalidUtf8IsStoredAsReplacementCharactersSoTheFileStaysReadable) {
    PreferenceStore store(file, log);
    // The literal is split because a hex escape takes in the hex digits that follow it: without
    // the break, \xFF and B would join into one escape. The explicit length covers the five bytes
    // A, FF, B, C0, AF.
    store.SetString("name", std::string("A\xFF" "B\xC0\xAF", 5));
    PreferenceStore again(file, log);
    EXPECT_FALSE(again.loadedDamagedFile());
    // One replacement character (EF BF BD) stands for each bad byte: FF gives one, and C0 AF gives
    // two, since C0 cannot begin a valid sequence and AF cannot stand alone.
    EXPECT_EQ(again.GetString("name"), "A\xEF\xBF\xBD" "B\xEF\xBF\xBD\xEF\xBF\xBD");
}

struct DamagedRow {
    const char* name;
    std::string bytes;
    std::string fault;  // the part of the log line between the parentheses
};

// Offsets count bytes from zero: in "TrailingGarbage" the last closing brace is byte 27, the space
// 28 and the stray x 29; in "Truncated" offset 46 is the end of the input. 2147483648 is one above
// the largest 32-bit integer, and 1e39 exceeds the float maximum of about 3.4e38.
const DamagedRow DAMAGED_ROWS[] = {
    {"Empty", "", "offset 0: The document is empty."},
    {"Truncated", R"({"version": 1, "values": {"energy": {"int": 3})", "offset 46: Missing a comma or '}' after an object member."},
    {"NotAnObject", "[1, 2]", "the top level is not an object"},
    {"NoVersion", R"({"values": {}})", "version: missing or not an integer"},
    {"FutureVersion", R"({"version": 2, "values": {}})", "version: unsupported version 2"},
    {"ValuesNotAnObject", R"({"version": 1, "values": []})", "values: missing or not an object"},
    {"IntTooLarge", R"({"version": 1, "values": {"energy": {"int": 2147483648}}})", "values.energy.int: not a 32-bit integer"},
    {"IntWithFraction", R"({"version": 1, "values": {"energy": {"int": 1.5}}})", "values.energy.int: not a 32-bit integer"},
    {"FloatAsText", R"({"version": 1, "values": {"v": {"float": "0.5"}}})", "values.v.float: not a number"},
    {"FloatOutOfRange", R"({"version": 1, "values": {"v": {"float": 1e39}}})", "values.v.float: out of the float range"},
    {"UnknownType", R"({"version": 1, "values": {"v": {"bool": true}}})", "values.v: unknown value type \"bool\""},
    {"TwoTypes", R"({"version": 1, "values": {"v": {"int": 1, "text": "x"}}})",
     "values.v: a value must be an object with one member: \"int\", \"float\" or \"text\""},
    {"RepeatedKey", R"({"version": 1, "values": {"v": {"int": 1}, "v": {"int": 2}}})", "values.v: key repeated"},
    {"BadUtf8", "{\"version\": 1, \"values\": {\"v\": {\"text\": \"\xC3\x28\"}}}", "offset 41: Invalid encoding in string."},
    {"LoneSurrogateEscape", R"({"version": 1, "values": {"v": {"text": "\udc00"}}})", "values.v.text: not valid UTF-8"},
    {"LoneSurrogateInKey", R"({"version": 1, "values": {"\udfff": {"int": 1}}})",
     "values.\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD: key is not valid UTF-8"},
    {"TrailingGarbage", R"({"version": 1, "values": {}} x)", "offset 29: The document root must not be followed by other values."},
};

class PreferenceDamagedTest : public ::testing::TestWithParam<DamagedRow> {
protected:
    ScratchDir dir;
    Log log{false};
    std::filesystem::path file = dir / "preferences.json";
};

TEST_P(PreferenceDamagedTest, IsReportedByNameTreatedAsEmptyAndReplacedByTheNextWrite) {
    const DamagedRow& row = GetParam();
    WriteBytes(file, row.bytes);
    // A second name for the damaged file shows whether the write replaces the file (the
    // link keeps the old bytes) or rewrites it in place (the link would change too).
    const std::filesystem::path link = dir / "old-link";
    std::filesystem::create_hard_link(file, link);

    PreferenceStore store(file, log);
    EXPECT_TRUE(store.loadedDamagedFile());
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(store.GetInt("energy", 9), 9);
    EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{
                               {LogLevel::Warning, "Preference file '" + file.string() + "' is damaged (" + row.fault +
                                                       "); using defaults"}}));
    EXPECT_EQ(ReadBytes(std::filesystem::path(file.string() + ".damaged")), row.bytes);
    EXPECT_EQ(ReadBytes(file), row.bytes) << "the file stays until the next write";

    EXPECT_TRUE(store.SetInt("energy", 4));
    EXPECT_EQ(ReadBytes(link), row.bytes);
    PreferenceStore again(file, log);
    EXPECT_FALSE(again.loadedDamagedFile());
    EXPECT_EQ(again.GetInt("energy"), 4);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left over: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Files, PreferenceDamagedTest, ::testing::ValuesIn(DAMAGED_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, UnreadableFileIsReportedLikeADamagedOne) {
    // A folder at this path makes the read fail for any user, whereas removed permission bits
    // would not stop root.
    std::filesystem::create_directory(file);  // a folder where the file should be
    PreferenceStore store(file, log);
    EXPECT_TRUE(store.loadedDamagedFile());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].text, "Preference file '" + file.string() + "' is damaged (read: is a folder); using defaults");
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedKeepsTheValueAndTheNextWriteRetries) {
    // A regular file stands where the store needs a parent folder, so creating that folder fails.
    const std::filesystem::path blocker = dir / "blocker";
    WriteBytes(blocker, "a file, not a folder");
    const std::filesystem::path blocked = blocker / "preferences.json";
    PreferenceStore store(blocked, log);
    EXPECT_FALSE(store.SetInt("energy", 5));
    EXPECT_EQ(store.GetInt("energy"), 5);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Could not save preferences: create folder '" + blocker.string() + "'"),
              std::string::npos)
        << log.Texts(LogLevel::Error)[0];

    std::filesystem::remove(blocker);
    // A save writes the whole map, not just the changed key, so setting tips also stores the
    // energy value that failed earlier; the store creates the missing folder itself.
    EXPECT_TRUE(store.SetInt("tips", 0));
    EXPECT_EQ(PreferenceStore(blocked, log).GetInt("energy"), 5) << "the earlier value was written by the retry";
}

// A write killed before its rename leaves "preferences.json.tmp<pid>"; opening the store
// removes the stale ones of that naming, leaves a fresh one (a write under way in another
// process) and every other file alone, and still reads the real file.
TEST_F(PreferenceStoreTest, StaleTemporaryFilesOfInterruptedWritesAreRemovedOnOpen) {
    { PreferenceStore(file, log).SetString("language", "ru"); }
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Row {
        const char* name;
        bool old;
        bool removed;
    };
    // To be removed, a file must be old and have the store's own file name, then .tmp, then
    // nothing but digits. The other rows fail on one point or more: too fresh, no digits, a letter
    // after the digits, another base name, an unrelated name.
    const Row rows[] = {
        {"preferences.json.tmp4242", true, true},
        {"preferences.json.tmp1", true, true},
        {"preferences.json.tmp77", false, false},
        {"preferences.json.tmp", true, false},
        {"preferences.json.tmp12a", true, false},
        {"other.json.tmp4242", true, false},
        {"GamebookManager.sav", true, false},
    };
    for (const Row& row : rows) {
        WriteBytes(dir / row.name, "{\"version\": 1, \"values\": {\"language\"");
        // Set after writing, since the write itself would update the time.
        if (row.old) std::filesystem::last_write_time(dir / row.name, old);
    }
    // A separate log, so the final count covers this opening alone: two lines for the two removed
    // files and none for those left.
    Log openLog(false);
    PreferenceStore store(file, openLog);
    EXPECT_EQ(store.GetString("language"), "ru");
    std::size_t removed = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(std::filesystem::exists(dir / row.name), !row.removed) << row.name;
        if (!row.removed) continue;
        ++removed;
        EXPECT_TRUE(openLog.Contains("Removed " + (dir / row.name).string() + ", left by an interrupted write", LogLevel::Info))
            << row.name;
    }
    EXPECT_EQ(openLog.lines().size(), removed);
}

TEST(PreferenceFormatTest, SerializeThenParseGivesTheSameMap) {
    // The explicit length keeps the text after the embedded zero byte; a plain literal would end
    // at x.
    const engine::PreferenceMap values{
        {"a", std::int32_t{1}}, {"b", 2.5f}, {"c", std::string("x\0y", 3)}, {"", std::string()}, {"é", -0.0f}};
    const engine::PreferenceMap back = engine::ParsePreferences(engine::SerializePreferences(values));
    EXPECT_EQ(back, values);
    // -0.0f equals 0.0f, so the map comparison would miss a lost sign.
    EXPECT_TRUE(std::signbit(std::get<float>(back.at("é"))));
}

TEST(PreferenceFormatTest, ParseErrorCarriesThePathAndThePlace) {
    try {
        engine::ParsePreferences(R"({"version": 1, "values": {"k": 3}})", "/data/p.json");
        FAIL() << "no LoadError";
    } catch (const engine::LoadError& e) {
        EXPECT_EQ(e.path(), "/data/p.json");
        EXPECT_EQ(e.place(), "values.k");
        EXPECT_STREQ(e.what(),
                     "'/data/p.json': values.k: a value must be an object with one member: \"int\", \"float\" or \"text\"");
    }
}

}  // namespace
