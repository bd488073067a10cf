// The save gate on the lint fixture: saves taken while playing it, checked against
// changed builds of it (a knot removed, a line added), and files that are no saves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Saves.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Fixture(const std::string& name) { return Read(std::filesystem::path(LINT_FIXTURES) / (name + ".json")); }

class SaveGate : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("kelvane-saves-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        written = lint::WriteSaveCorpus(dir, Fixture("valid"), 300, 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string Broken(const std::vector<lint::SaveVerdict>& verdicts) {
        std::string out;
        for (const auto& v : verdicts)
            if (!v.loads) out += v.name + " ";
        return out;
    }
    std::filesystem::path dir;
    std::vector<std::filesystem::path> written;
};

TEST_F(SaveGate, TheCorpusHoldsEveryKindOfMomentAndLoadsInItsOwnStory) {
    std::string names;
    for (const auto& f : written) names += f.filename().string() + " ";
    for (const char* kind : {"checkpoint-", "battle-mission_f", "map-", "ending-"})
        EXPECT_NE(names.find(kind), std::string::npos) << kind << " in " << names;
    const auto verdicts = lint::CheckSaves(dir, Fixture("valid"));
    EXPECT_EQ(verdicts.size(), written.size());
    EXPECT_EQ(Broken(verdicts), "");
}

TEST_F(SaveGate, RemovingAKnotBreaksExactlyTheSavesThatStoodInIt) {
    const auto verdicts = lint::CheckSaves(dir, Fixture("renamed_knot"));  // mission_f is gone
    EXPECT_EQ(Broken(verdicts), "battle-mission_f.sav ");
    for (const auto& v : verdicts)
        if (!v.loads) {
            EXPECT_NE(v.reason.find("\"mission_f\""), std::string::npos) << v.reason;
        }
}

TEST_F(SaveGate, AddingALineBreaksNone) {
    EXPECT_EQ(Broken(lint::CheckSaves(dir, Fixture("added_text"))), "");
}

TEST_F(SaveGate, AFileThatIsNoSaveBreaksWithItsName) {
    // The first bytes of a save, then rubbish.
    const std::string torn = Read(*std::find_if(written.begin(), written.end(), [](const auto& f) {
                                 return f.filename().string().starts_with("map-");
                             })).substr(0, 40) + "garbage";
    std::ofstream(dir / "torn.sav", std::ios::binary) << torn;
    const auto verdicts = lint::CheckSaves(dir, Fixture("valid"));
    EXPECT_EQ(Broken(verdicts), "torn.sav ");
    for (const auto& v : verdicts)
        if (v.name == "torn.sav") {
            EXPECT_NE(v.reason.find("cannot be read as a save"), std::string::npos) << v.reason;
        }
}

TEST(SaveGateState, AStateNamingAVariableTheStoryLacksBreaks) {
    const std::string story = Fixture("valid");
    const auto verdict = lint::TryState("x", R"({"flows":{},"variablesState":{"no_such_variable":1}})", story);
    EXPECT_FALSE(verdict.loads);
    EXPECT_NE(verdict.reason.find("no_such_variable"), std::string::npos) << verdict.reason;
    EXPECT_FALSE(lint::TryState("y", "not json", story).loads);
}

}  // namespace
