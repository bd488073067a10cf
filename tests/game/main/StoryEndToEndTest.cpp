// The whole game played by the autoplay in each language, as a player would from the
// first screen: the intro, the story page, the map's missions and their battles, the
// secrets, and an ending. The first language also tours the side windows. The ending is
// read from the saved game: the stitch of the evaluation that the story visited.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/KelvaneRun.h"
#include "engine/core/Log.h"
#include "game/storage/FileManager.h"
#include "game/storage/GamebookState.h"
#include "ink/Story.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;
using test_support::KELVANE;

// Reads the bytes unchanged. A file that can't be opened gives an empty string, not an error,
// which EvaluationStitches then turns into an empty list.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stitches of the knot "evaluation" in a compiled story: its possible endings.
std::vector<std::string> EvaluationStitches(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    std::vector<std::string> names;
    if (doc.HasParseError() || !doc.HasMember("root") || !doc["root"].IsArray()) return names;
    const rapidjson::Value& root = doc["root"];
    // Compiled ink stores a container as an array whose last element is an object holding its
    // named children, so the knots are at the end of root and not among its content.
    const rapidjson::Value& knots = root[root.Size() - 1];
    if (!knots.IsObject() || !knots.HasMember("evaluation")) return names;
    const rapidjson::Value& evaluation = knots["evaluation"];
    // The same layout one level down: the last element of the knot holds its stitches by name.
    const rapidjson::Value& named = evaluation[evaluation.Size() - 1];
    if (!named.IsObject()) return names;
    // Keys that begin with # are ink's own data about the container, such as its count flags, and
    // not stitches.
    for (auto it = named.MemberBegin(); it != named.MemberEnd(); ++it)
        if (it->name.GetString()[0] != '#') names.push_back(it->name.GetString());
    return names;
}

// Totals for one transcript. Each number counts the lines that record such an event, and stop is
// the reason given for the end of the run.
struct Counts {
    int choices = 0, missions = 0, battles = 0, leads = 0, windows = 0, checkpoints = 0, checkpointLoads = 0;
    std::string stop;
};

// Reads one JSON object per line. A line that doesn't parse fails the test but is then passed
// over, so the rest is still counted.
Counts Count(const fs::path& transcript) {
    Counts c;
    std::ifstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        rapidjson::Document doc;
        doc.Parse(line.c_str(), line.size());
        EXPECT_FALSE(doc.HasParseError()) << line;
        if (doc.HasParseError() || !doc.IsObject()) continue;
        // Each test adds 0 or 1. An offer counts only if the same line also has a pick, so choices
        // that were shown but not taken are left out.
        c.choices += doc.HasMember("choices") && doc.HasMember("pick");
        c.missions += doc.HasMember("map") && doc.HasMember("pick");
        c.leads += doc.HasMember("secrets") && doc.HasMember("pick");
        c.battles += doc.HasMember("battle");
        c.windows += doc.HasMember("window");
        c.checkpoints += doc.HasMember("checkpoint");
        c.checkpointLoads += doc.HasMember("checkpoint_load");
        // A later stop replaces an earlier one.
        if (doc.HasMember("stop") && doc["stop"].IsString()) c.stop = doc["stop"].GetString();
    }
    return c;
}

class StoryEndToEndTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // GoogleTest still calls TearDown after a skip here, with dir not yet set.
        if (!fs::exists(KELVANE)) GTEST_SKIP() << KELVANE << " is not built";
        // The language and the process id keep runs side by side out of each other's folder: "en"
        // in process 4242 gets kelvane_e2e_en4242.
        dir = fs::path(::testing::TempDir()) / ("kelvane_e2e_" + std::string(GetParam()) + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(StoryEndToEndTest, PlaysFromTheIntroToAnEnding) {
    const std::string lang = GetParam();
    const fs::path story = fs::path(KELVANE_ASSETS_DIR) / "story" / (lang + ".json");
    if (!fs::exists(story)) GTEST_SKIP() << story << " is not built";
    const bool tour = lang == "en";
    // The seed is fixed, and the data folder is the one opened again below to find the saved game.
    const test_support::RunResult run =
        test_support::RunKelvane("--headless --lang " + lang + " --seed 7 --autoplay 100000 --data-dir " +
                                 (dir / "data").string() + " --transcript " + (dir / "t.jsonl").string() +
                                 (tour ? " --tour --shots " + (dir / "shots").string() : ""));
    // Without a normal exit the transcript and the save can't be relied on, so the test stops
    // here.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Counts c = Count(dir / "t.jsonl");
    // The exit code does not tell why the autoplay stopped; the transcript does.
    EXPECT_EQ(c.stop, "end") << run.output;
    EXPECT_GE(c.missions, 1) << "a mission was chosen on the map";
    EXPECT_GE(c.battles, 2) << "the tutorial and the map's mission were fought";
    EXPECT_GE(c.checkpoints, 1) << "the story stores checkpoints";
    EXPECT_EQ(c.checkpointLoads, tour ? 1 : 0) << "a tour goes back to the first checkpoint once";
    if (tour) {
        EXPECT_EQ(c.windows, 8);
        for (const char* shot : {"panel", "character_sheet", "secrets", "map", "map_zoomed", "checkpoints", "gallery", "illustration"})
            EXPECT_TRUE(fs::exists(dir / "shots" / (std::string(shot) + ".png"))) << shot;
    }

    engine::Log log(false);
    FileManager files(dir / "data", log);
    const std::shared_ptr<GamebookState> saved = files.Load<GamebookState>("GamebookManager");
    ASSERT_NE(saved, nullptr) << "the game is saved at the end";
    ink::Story played(Slurp(story));
    // The visit counts come from the loaded state, while the paths come from the compiled story,
    // so both must be of the same language.
    played.LoadStateJson(saved->StoryState);
    // Every ending passes the hearing and ends in the coda; the stitch visited besides
    // those is the ending (the_end when the game was lost).
    std::string ending;
    // If more than one ending stitch was visited, the last one in the list is reported.
    for (const std::string& stitch : EvaluationStitches(Slurp(story)))
        if (played.VisitCountAtPathString("evaluation." + stitch) > 0 && stitch != "hearing" && stitch != "coda")
            ending = stitch;
    // Looked at only when no ending stitch was found, so a visit to the_end never replaces a more
    // exact name.
    if (ending.empty() && played.VisitCountAtPathString("the_end") > 0) ending = "the_end";
    EXPECT_FALSE(ending.empty()) << "no ending was visited";
    std::printf("[ %s ] %d choices, %d missions, %d battle levels, %d leads; ending: %s\n", lang.c_str(), c.choices,
                c.missions, c.battles, c.leads, ending.c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, StoryEndToEndTest, ::testing::Values("en", "bg", "ru"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace Kelvane
