// kelvane-save dump and check on real save files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SaveTool.h"
#include "game/storage/Serialization.h"
#include "nrbf/Writer.h"
#include "RecordSamples.h"
#include "TempFolder.h"

namespace Kelvane {
namespace {

// Runs the save tool inside the test process, with string streams in place of the console, on
// files written to a temporary folder. Each run yields an exit status and the two captured texts,
// which the tests match by fragments. Status 0 means success, 1 a file that could not be used and
// 2 a wrong command line. Results go to the output stream and faults to the error stream.
struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun Tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = tools::RunSaveTool(args, out, err);
    return {status, out.str(), err.str()};
}

class SaveToolTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = (folder.path() / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed to the tool. Opening truncates, which
        // lets a test reuse one name for several saves.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    test::TempFolder folder;
};

TEST_F(SaveToolTest, CheckNamesTheRecordOfASoundFile) {
    struct Row {
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    // No mission, but an identity with two log entries, which the summary reports as "2 steps
    // logged".
    GamebookState identified("{}", nullptr);
    identified.identity = std::make_shared<SaveIdentity>(SaveIdentity{"fnv1a64:00000000000000ff", 1, true, {"jump a", "jump b"}});
    // Printed lines are counted per checkpoint, not per stored page: the last two of the 3
    // checkpoints share one page, so only 8 distinct lines exist, yet the summary says 3 * 4 = 12.
    const Row rows[] = {
        {Serialize(test::SampleCheckpoints(3, 4)),
         "sound, holds a Kelvane.Checkpoints (3 checkpoints, 12 printed lines, 0 with a story identity)"},
        {Serialize(*test::SampleState(test::SampleMission())), "holds a Kelvane.GamebookState ("},
        {Serialize(*test::SampleState(nullptr)), "no mission, no story identity)"},
        {Serialize(identified), "story fnv1a64:00000000000000ff, 2 steps logged)"},
        {Serialize(*test::SampleContent(7)), "holds a Kelvane.RenderedContent (7 printed lines)"},
        {Serialize(Settings{}), "holds a Kelvane.Settings (music on at 0.35, sound on at 1, font size 1, line height 1)"},
    };
    for (const Row& row : rows) {
        std::string path = Write("x.sav", row.bytes);
        ToolRun r = Tool({"check", path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(path + ": " ), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << r.out;
    }
}

TEST_F(SaveToolTest, BadFilesFailWithTheFileAndTheFault) {
    std::vector<std::uint8_t> good = Serialize(test::SampleCheckpoints(2, 2));
    struct Row {
        std::string path;
        const char* says;
    };
    // The first two files are written while this array is built; the third path is never created.
    // Dropping the last 3 bytes leaves a valid start, so the reader fails partway and reports an
    // offset, whereas "hi" is rejected as not being the format at all.
    const Row rows[] = {
        {Write("cut.sav", std::vector<std::uint8_t>(good.begin(), good.end() - 3)), "offset 0x"},
        {Write("text.sav", {'h', 'i'}), "not an NRBF stream"},
        {(folder.path() / "absent.sav").string(), "cannot open the file"},
    };
    for (const char* command : {"check", "dump"}) {
        for (const Row& row : rows) {
            ToolRun r = Tool({command, row.path});
            EXPECT_EQ(r.status, 1) << command << " " << row.path;
            // A failed dump must leave no partial output behind, even when the fault lies near the
            // end of the file.
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_NE(r.err.find("kelvane-save: " + row.path + ": "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        }
    }
    // A sound NRBF stream that is not one of our records.
    nrbf::Graph g;
    // The root is a bare string, so the stream itself parses and only the check for a known record
    // can refuse it.
    g.root = nrbf::Value::Ref(g.AddString("hello"));
    ToolRun r = Tool({"check", Write("string.sav", nrbf::Write(g))});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a Kelvane save"), std::string::npos) << r.err;
}

TEST_F(SaveToolTest, DumpShowsClassesMembersAndSharedObjects) {
    GamebookState state = *test::SampleState(test::SampleMission(5));
    Checkpoints c;
    c.checkpoints.emplace_back(1, "A", std::make_shared<GamebookState>(state), test::SampleContent(1));
    // Reusing both pointers makes the second checkpoint refer to the first one's objects, which is
    // what the dump must show as "$ref" instead of repeating them.
    c.checkpoints.emplace_back(2, "B", c.checkpoints[0].state, c.checkpoints[0].renderedContent);
    ToolRun r = Tool({"dump", Write("c.sav", Serialize(c))});
    ASSERT_EQ(r.status, 0) << r.err;
    // The fragments follow from the sample: 5 is the index passed to the mission, the single
    // printed line is number 0 and so has no tags, and 2 is the size of the checkpoint list.
    for (const char* part : {"\"class\": \"Kelvane.Checkpoints\"", "\"class\": \"Kelvane.Checkpoint\"", "\"label\": \"B\"",
                             "\"index\": 5", "\"tags\": null", "\"_size\": 2", "\"objects\": {", "\"state\": {\"$ref\": "}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    }
    // Members in declaration order.
    EXPECT_LT(r.out.find("\"id\": 1,"), r.out.find("\"label\": \"A\""));
    EXPECT_LT(r.out.find("\"description\""), r.out.find("\"knot\""));
}

TEST_F(SaveToolTest, UsageErrorsExitTwoAndHelpExitsZero) {
    // No command, a command without its file, an unknown command and one file too many. None of
    // the named files exist, so status 2 instead of 1 shows that the arguments are judged before a
    // file is opened.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"dump"}, {"show", "x.sav"}, {"check", "a", "b"}}) {
        ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: kelvane-save"), std::string::npos) << r.err;
    }
    ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    // Requested help goes to the output stream, while the usage text after a mistake goes to the
    // error stream.
    EXPECT_NE(help.out.find("dump FILE"), std::string::npos);
}

}  // namespace
}  // namespace Kelvane
