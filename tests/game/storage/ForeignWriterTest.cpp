// Saves written by another .NET program: its module has another name or version, which
// appears in the library record and inside the type argument of every generic list.
// Our classes load whatever module they name; other classes stay refused.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "game/storage/FileManager.h"
#include "game/storage/detail/Layouts.h"
#include "nrbf/Writer.h"
#include "RecordSamples.h"
#include "TempFolder.h"

namespace Kelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using nrbf::ClassLayout;
using nrbf::MemberType;

constexpr const char* kOurs = "Kelvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr const char* kMscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

struct Writer {
    std::string module;       // replaces our library name everywhere
    std::string stringsFrom;  // replaces mscorlib in List<string>
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Rename(const std::string& name, const Writer& w) {
    return Replace(Replace(name, kOurs, w.module), kMscorlib, w.stringsFrom);
}

MemberType Rename(MemberType t, const Writer& w) {
    t.className = Rename(t.className, w);
    if (!t.library.empty()) t.library = Rename(t.library, w);
    return t;
}

// The bytes that writer would produce for `record`: the same records, ids and values as
// ours, with its own module and string library in every class, list and array type.
template <class T>
Bytes WrittenBy(const T& record, const Writer& w) {
    nrbf::Graph g = ReadGraph(Serialize(record));
    std::map<const ClassLayout*, std::shared_ptr<const ClassLayout>> renamed;
    for (nrbf::Node& n : g.nodes) {
        n.itemType = Rename(n.itemType, w);
        if (!n.layout) continue;
        auto& slot = renamed[n.layout.get()];
        if (!slot) {
            auto copy = std::make_shared<ClassLayout>(*n.layout);
            copy->name = Rename(copy->name, w);
            if (!copy->library.empty()) copy->library = Rename(copy->library, w);
            for (MemberType& t : copy->memberTypes) t = Rename(t, w);
            slot = copy;
        }
        n.layout = slot;
    }
    return nrbf::Write(g);
}

void WriteFile(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

const Writer kWriters[] = {
    {"KelvaneStory, Version=2.4.1.0, Culture=neutral, PublicKeyToken=null", kMscorlib},
    {"Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", kMscorlib},
    {"Kelvane, Version=1.3.0.0, Culture=neutral, PublicKeyToken=3f2a9c0d11e04b7a", kMscorlib},
    // .NET Core names the core library of System.String.
    {"Kelvane.Desktop, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
     "System.Private.CoreLib, Version=8.0.0.0, Culture=neutral, PublicKeyToken=7cec85d7bea7798e"},
};

struct RecordRow {
    const char* save;
    std::function<Bytes(const Writer&)> write;
    // Loads the save through the game's file manager and checks it equals the original.
    std::function<void(const FileManager&)> check;
};

std::vector<RecordRow> RecordRows() {
    static const Checkpoints checkpoints = test::SampleCheckpoints(3, 4);
    static const auto content = test::SampleContent(7);
    static const auto state = test::SampleState(test::SampleMission());
    static const Line line("Alarm!", std::vector<std::string>{"CLASS: alert", ""});
    return {
        {"Checkpoints", [](const Writer& w) { return WrittenBy(checkpoints, w); },
         [](const FileManager& f) {
             auto r = f.Load<Checkpoints>("Checkpoints");
             ASSERT_TRUE(r);
             ASSERT_EQ(r->checkpoints.size(), checkpoints.checkpoints.size());
             for (std::size_t i = 0; i < checkpoints.checkpoints.size(); ++i) {
                 const Checkpoint &got = r->checkpoints[i], &want = checkpoints.checkpoints[i];
                 EXPECT_EQ(got.id, want.id);
                 EXPECT_EQ(got.label, want.label);
                 ASSERT_TRUE(got.state && got.renderedContent);
                 EXPECT_EQ(got.state->StoryState, want.state->StoryState);
                 EXPECT_EQ(static_cast<bool>(got.state->MissionData), static_cast<bool>(want.state->MissionData));
                 EXPECT_EQ(*got.renderedContent, *want.renderedContent);
             }
             // Still shared as written: the last two checkpoints show one page.
             EXPECT_EQ(r->checkpoints[1].renderedContent, r->checkpoints[2].renderedContent);
         }},
        {"PrintedLines", [](const Writer& w) { return WrittenBy(*content, w); },
         [](const FileManager& f) {
             auto r = f.Load<RenderedContent>("PrintedLines");
             ASSERT_TRUE(r);
             EXPECT_EQ(*r, *content);
         }},
        {"GamebookManager", [](const Writer& w) { return WrittenBy(*state, w); },
         [](const FileManager& f) {
             auto r = f.Load<GamebookState>("GamebookManager");
             ASSERT_TRUE(r && r->MissionData);
             EXPECT_EQ(r->StoryState, state->StoryState);
             EXPECT_EQ(*r->MissionData, *state->MissionData);
         }},
        {"Line", [](const Writer& w) { return WrittenBy(line, w); },
         [](const FileManager& f) {
             auto r = f.Load<Line>("Line");
             ASSERT_TRUE(r);
             EXPECT_EQ(*r, line);
         }},
    };
}

TEST(ForeignWriter, OurRecordsLoadWhateverModuleTheyName) {
    for (const Writer& w : kWriters) {
        for (const RecordRow& row : RecordRows()) {
            SCOPED_TRACE(std::string(row.save) + " written by " + w.module + " / " + w.stringsFrom);
            test::TempFolder folder;
            engine::Log log(false);
            FileManager files(folder.path(), log);
            const Bytes bytes = row.write(w);
            // The writer's names are really in the file, not ours.
            const std::string text(bytes.begin(), bytes.end());
            ASSERT_NE(text.find(w.module), std::string::npos);
            if (text.find("List`1") != std::string::npos) {
                ASSERT_EQ(text.find(kOurs), std::string::npos);
            }
            WriteFile(files.PathOf(row.save), bytes);
            row.check(files);
            EXPECT_FALSE(log.Contains("Failed")) << log.lines().back().text;
        }
    }
}

// The list names we accept, and near misses that name another class or are malformed.
TEST(ForeignWriter, ListClassNamesAreMatchedByItemClassOnly) {
    struct Row {
        std::string name;
        std::string_view ours;
    };
    const std::string list = "System.Collections.Generic.List`1[[";
    const Row rows[] = {
        {list + "Kelvane.Line, Other, Version=9.9.9.9, Culture=neutral, PublicKeyToken=null]]", detail::kLineListClass},
        {list + "Kelvane.Checkpoint, A]]", detail::kCheckpointListClass},
        {list + "Kelvane.Line]]", detail::kLineListClass},
        {list + "System.String, System.Private.CoreLib, Version=8.0.0.0]]", detail::kStringListClass},
        {detail::kLineListClass, detail::kLineListClass},
        {list + "Kelvane.Lines, Kelvane]]", {}},
        {list + "Kelvane.GamebookState, Kelvane]]", {}},
        {list + "System.Int32, mscorlib]]", {}},
        {list + "Kelvane.Line, ]]", {}},
        {list + "Kelvane.Line, A]],[[Kelvane.Line, A]]", {}},
        {"System.Collections.Generic.Stack`1[[Kelvane.Line, Kelvane]]", {}},
        {list + "Kelvane.Line, Kelvane]", {}},
        {"Kelvane.Line", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(detail::OurListClass(row.name), row.ours) << row.name;
}

// A list of another class where our list belongs is refused with the offending name.
TEST(ForeignWriter, ListOfAnotherClassIsStillRefused) {
    const Writer w{"Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", kMscorlib};
    Bytes bytes = WrittenBy(*test::SampleContent(2), w);
    std::string text(bytes.begin(), bytes.end());
    // Same length, so every length prefix stays right: Kelvane.Line -> Kelvane.Lime.
    const std::string from = "[[Kelvane.Line,", to = "[[Kelvane.Lime,";
    ASSERT_NE(text.find(from), std::string::npos);
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    try {
        Deserialize<RenderedContent>(bytes);
        FAIL() << "a list of Kelvane.Lime loaded as printed lines";
    } catch (const nrbf::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Kelvane.RenderedContent.PrintedLines: not a"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace Kelvane
