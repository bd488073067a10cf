// The save records as NRBF graphs: layout, round trips, sharing, and what the reader refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/storage/Serialization.h"
#include "game/storage/detail/Layouts.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "RecordSamples.h"

namespace Kelvane {
namespace {

using nrbf::Graph;
using nrbf::MemberType;
using nrbf::PrimitiveType;

// Works only for a graph whose root is a reference, not the null root of an empty graph. The
// result points into g, so g must outlive it.
const nrbf::Node& Root(const Graph& g) { return g[g.root.node()]; }

// Reading our bytes and writing the graph again gives the same bytes: the reader saw
// every record, id, type and value that the writer put there.
template <class T>
Graph RoundTripGraph(const T& record) {
    std::vector<std::uint8_t> bytes = Serialize(record);
    Graph g = ReadGraph(bytes);
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
    // that returns a Graph can't do. A mismatch is recorded and the caller's own checks still run.
    EXPECT_EQ(nrbf::Write(g), bytes);
    return g;
}

// Each row serializes a record whose root object is of the class under test, then compares the
// root's class layout with the literal names and types. The lists are compared in order, so
// moving, renaming or retyping a member fails here even when both reader and writer follow the
// change.
TEST(Serialization, ClassRecordsNameOurClassesMembersAndTypes) {
    struct Row {
        std::string cls;
        Graph graph;
        std::vector<std::string> members;
        // Parallel to members: types[i] is the declared type of members[i].
        std::vector<MemberType> types;
    };
    const std::string lib = LIBRARY_NAME;
    const MemberType text = MemberType::String(), i32 = MemberType::Primitive(PrimitiveType::Int32);
    std::vector<Row> rows;
    rows.push_back({"Kelvane.GamebookState", RoundTripGraph(*test::SampleState(test::SampleMission())),
                    {"StoryState", "MissionData"}, {text, MemberType::Class("Kelvane.MissionData", lib)}});
    rows.push_back({"Kelvane.MissionData", RoundTripGraph(*test::SampleMission()),
                    {"description", "rewards", "energy", "time", "difficulty", "index", "totalLevels", "objective", "maxItems", "knot"},
                    {text, text, text, text, text, i32, i32, text, i32, text}});
    // The list members are declared as system classes, which carry no library name, while our own
    // classes are declared together with LIBRARY_NAME.
    rows.push_back({"Kelvane.Checkpoints", RoundTripGraph(test::SampleCheckpoints(2, 2)), {"checkpoints"},
                    {MemberType::SystemClass(detail::kCheckpointListClass)}});
    // The checkpoint is an element of a temporary, which lives until the end of the full
    // expression, so the reference is still valid while RoundTripGraph serializes it.
    rows.push_back({"Kelvane.Checkpoint", RoundTripGraph(test::SampleCheckpoints(1, 1).checkpoints[0]),
                    {"id", "label", "state", "renderedContent"},
                    {i32, text, MemberType::Class("Kelvane.GamebookState", lib), MemberType::Class("Kelvane.RenderedContent", lib)}});
    rows.push_back({"Kelvane.RenderedContent", RoundTripGraph(*test::SampleContent(3)), {"PrintedLines"},
                    {MemberType::SystemClass(detail::kLineListClass)}});
    rows.push_back({"Kelvane.Line", RoundTripGraph(Line("x", std::vector<std::string>{"a"})), {"text", "tags"},
                    {text, MemberType::SystemClass(detail::kStringListClass)}});
    // Default values are enough here because only names, types and their order are compared. The
    // eight members up to difficultyValue are required on reading; the seven after it may be
    // absent, as the test of older settings below shows.
    rows.push_back({"Kelvane.Settings", RoundTripGraph(Settings{}),
                    {"musicValue", "musicVolume", "soundValue", "soundVolume", "fontSizeValue", "lineHeightValue", "fontStyleValue",
                     "difficultyValue", "revealSpeedValue", "autoAdvanceValue", "highContrastValue", "uiScaleValue",
                     "speechValue", "speechRateValue", "speechVoiceValue"},
                    {MemberType::Primitive(PrimitiveType::Boolean), MemberType::Primitive(PrimitiveType::Single),
                     MemberType::Primitive(PrimitiveType::Boolean), MemberType::Primitive(PrimitiveType::Single), i32, i32, i32, i32,
                     i32, MemberType::Primitive(PrimitiveType::Boolean), MemberType::Primitive(PrimitiveType::Boolean), i32,
                     MemberType::Primitive(PrimitiveType::Boolean), i32, i32}});
    for (const Row& row : rows) {
        const nrbf::ClassLayout& layout = *Root(row.graph).layout;
        EXPECT_EQ(layout.name, row.cls);
        EXPECT_EQ(layout.library, lib) << row.cls;
        // The writer puts the member types into the class record. Records without them are also
        // readable, but this pins the form that we write.
        EXPECT_TRUE(layout.typesInStream) << row.cls;
        EXPECT_EQ(layout.memberNames, row.members) << row.cls;
        EXPECT_EQ(layout.memberTypes, row.types) << row.cls;
        EXPECT_EQ(Root(row.graph).id, 1) << row.cls;
    }
}

// Follows one list from the member to its List object and on to the backing array. Five lines give
// _size 5 over an array of 8, so slots 5, 6 and 7 are null padding and a reader must go by _size,
// not by the array's length.
TEST(Serialization, ListsAreStandardGenericListsWithCapacityPadding) {
    Graph g = RoundTripGraph(*test::SampleContent(5));
    const nrbf::Value* list = g.Member(g.root.node(), "PrintedLines");
    // Fatal, because the next line follows the reference.
    ASSERT_TRUE(list && list->IsRef());
    const nrbf::Node& l = g[list->node()];
    EXPECT_TRUE(l.layout->IsSystem());
    EXPECT_EQ(l.layout->memberNames, (std::vector<std::string>{"_items", "_size", "_version"}));
    EXPECT_EQ(*g.Member(list->node(), "_size"), nrbf::Value::Int32(5));
    const nrbf::Node& items = g[g.Member(list->node(), "_items")->node()];
    EXPECT_EQ(items.arrayRecord, nrbf::ArrayRecord::Binary);
    EXPECT_EQ(items.itemType, MemberType::Class("Kelvane.Line", LIBRARY_NAME));
    // Fatal, because the loop below indexes up to slot 7.
    ASSERT_EQ(items.values.size(), 8u);
    for (std::size_t i = 5; i < 8; ++i) EXPECT_TRUE(items.values[i].IsNull());
    // Later lines reuse the first Line's class record.
    EXPECT_EQ(g[items.values[1].node()].layout, g[items.values[0].node()].layout);

    // A tag list is an ArraySingleString under List<string>.
    const nrbf::Value* tags = g.Member(items.values[1].node(), "tags");
    const nrbf::Node& tagItems = g[g.Member(tags->node(), "_items")->node()];
    EXPECT_EQ(tagItems.arrayRecord, nrbf::ArrayRecord::String);
    EXPECT_EQ(tagItems.values.size(), 4u);
    // The capacities double from 4 until the count fits, and an empty list gets no slots: 4 stays
    // at 4, 5 needs 8, and 200 passes 128 and lands on 256.
    EXPECT_EQ(detail::ListCapacity(0), 0u);
    EXPECT_EQ(detail::ListCapacity(4), 4u);
    EXPECT_EQ(detail::ListCapacity(5), 8u);
    EXPECT_EQ(detail::ListCapacity(200), 256u);
}

// Compares contents through dereferenced pointers and sharing through the pointers themselves.
// Both are needed: a reader that made a separate copy for each reference would pass the content
// checks and fail the pointer ones.
TEST(Serialization, RecordsRoundTripWithValuesAndSharing) {
    Checkpoints saved = test::SampleCheckpoints(4, 6);
    auto back = Deserialize<Checkpoints>(Serialize(saved));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->checkpoints.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Checkpoint& a = saved.checkpoints[i];
        const Checkpoint& b = back->checkpoints[i];
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.label, a.label);
        EXPECT_EQ(b.state->StoryState, a.state->StoryState);
        // Compares presence only. The pointers can't be compared directly, since the read record
        // has its own objects, and both must be known to be set before the contents are compared
        // below.
        EXPECT_EQ(static_cast<bool>(b.state->MissionData), static_cast<bool>(a.state->MissionData));
        if (a.state->MissionData) {
            EXPECT_EQ(*b.state->MissionData, *a.state->MissionData);
        }
        EXPECT_EQ(*b.renderedContent, *a.renderedContent);
    }
    // Checkpoints 1 and 3 share one mission record; 2 and 3 share one page.
    EXPECT_EQ(back->checkpoints[1].state->MissionData, back->checkpoints[3].state->MissionData);
    // The states stay two objects although they hold the same mission, so sharing is kept at the
    // level where it was and not spread to the owner.
    EXPECT_NE(back->checkpoints[1].state, back->checkpoints[3].state);
    EXPECT_EQ(back->checkpoints[2].renderedContent, back->checkpoints[3].renderedContent);
    EXPECT_NE(back->checkpoints[1].renderedContent, back->checkpoints[2].renderedContent);

    // Exact equality holds for 0.1f because the volume is stored as a single and never goes
    // through text or double. The difficulty of -7 also comes back unchanged: reading the record
    // doesn't check the range of that index.
    Settings s;
    s.musicValue = false;
    s.musicVolume = 0.1f;
    s.lineHeightValue = 2;
    s.difficultyValue = -7;
    EXPECT_EQ(*Deserialize<Settings>(Serialize(s)), s);
    EXPECT_EQ(*Deserialize<Settings>(Serialize(Settings{})), Settings{});

    // A state with nothing set: the text comes back as an empty string and the missing mission as
    // a null pointer, neither as an error.
    GamebookState empty;
    auto e = Deserialize<GamebookState>(Serialize(empty));
    EXPECT_EQ(e->StoryState, "");
    EXPECT_EQ(e->MissionData, nullptr);
}

TEST(Serialization, LineWithoutTagsIsStoredWithNullTags) {
    RenderedContent c;
    // Three cases that must stay apart: no tag list, a list with no tags, and a list whose first
    // tag is an empty string.
    c.PrintedLines = {Line("no tags"), Line("empty tags", std::vector<std::string>{}), Line("", std::vector<std::string>{"", "x"})};
    std::vector<std::uint8_t> bytes = Serialize(c);
    Graph g = ReadGraph(bytes);
    const nrbf::Value* list = g.Member(g.root.node(), "PrintedLines");
    const nrbf::Node& items = g[g.Member(list->node(), "_items")->node()];
    // The difference is visible in the graph: a missing list is a null member, an empty one is a
    // reference to a list object. On reading they become nullopt and an empty vector, so merging
    // the two would break the equality at the end.
    EXPECT_TRUE(g.Member(items.values[0].node(), "tags")->IsNull());
    EXPECT_TRUE(g.Member(items.values[1].node(), "tags")->IsRef());
    auto back = Deserialize<RenderedContent>(bytes);
    EXPECT_EQ(back->PrintedLines[0].tags, std::nullopt);
    EXPECT_EQ(back->PrintedLines[1].tags, std::vector<std::string>{});
    EXPECT_EQ(*back, c);
}

// Streams written differently from ours, as other valid writers may: strings shared by
// reference, ClassWithMembers without types, system class records without types.
TEST(Serialization, AcceptsOtherValidEncodings) {
    // The variants are made by editing a graph that we wrote ourselves and writing it again, so
    // that each differs from our encoding in just the point under test.
    Graph g = ReadGraph(Serialize(*test::SampleMission()));
    // Make every text member refer to one string object.
    nrbf::NodeIndex first = g.Member(g.root.node(), "description")->node();
    for (const char* m : {"rewards", "energy", "time", "difficulty", "objective", "knot"}) {
        // Values are stored by position, so the member's name has to be turned into an index
        // through the layout first.
        int i = Root(g).layout->MemberIndex(m);
        g[g.root.node()].values[static_cast<std::size_t>(i)] = nrbf::Value::Ref(first);
    }
    auto shared = Deserialize<MissionData>(nrbf::Write(g));
    // Now every text member reads as the description's text, the knot included. The index isn't a
    // text member and keeps its own value.
    EXPECT_EQ(shared->knot, "SECURE THE RELAY");
    EXPECT_EQ(shared->index, 2);

    // Members in another order are matched by name.
    Graph reordered = ReadGraph(Serialize(*test::SampleMission()));
    // The change is made on a copy of the layout, because layouts are held by shared pointer and
    // several nodes may use the same one. Names, types and values are three parallel sequences:
    // all three must be reversed, or a value would end up under another member's name and type.
    auto layout = std::make_shared<nrbf::ClassLayout>(*Root(reordered).layout);
    std::reverse(layout->memberNames.begin(), layout->memberNames.end());
    std::reverse(layout->memberTypes.begin(), layout->memberTypes.end());
    std::reverse(reordered[reordered.root.node()].values.begin(), reordered[reordered.root.node()].values.end());
    reordered[reordered.root.node()].layout = layout;
    EXPECT_EQ(*Deserialize<MissionData>(nrbf::Write(reordered)), *test::SampleMission());

    // Tag lists as a BinaryArray of String, line lists as object[].
    RenderedContent content = *test::SampleContent(4);
    Graph arrays = ReadGraph(Serialize(content));
    for (nrbf::Node& n : arrays.nodes) {
        if (n.kind != nrbf::Node::Kind::Array) continue;
        // String arrays change only their record kind and keep their item type; the remaining
        // arrays become object[], so the item type has to change with the record kind.
        if (n.arrayRecord == nrbf::ArrayRecord::String) {
            n.arrayRecord = nrbf::ArrayRecord::Binary;
        } else {
            n.arrayRecord = nrbf::ArrayRecord::Object;
            n.itemType = MemberType::Object();
        }
    }
    std::vector<std::uint8_t> rewritten = nrbf::Write(arrays);
    // Makes sure that the rewrite had an effect. Without it, the read below could pass on our
    // usual bytes and prove nothing.
    EXPECT_NE(rewritten, Serialize(content));
    EXPECT_EQ(*Deserialize<RenderedContent>(rewritten), content);

    // Settings as ClassWithMembers (record 3): names, library id, then raw values.
    std::vector<std::uint8_t> untyped = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
    auto put = [&](std::initializer_list<std::uint8_t> b) { untyped.insert(untyped.end(), b); };
    // A string is its length followed by its bytes. One length byte is enough only up to 127; NRBF
    // continues a longer length in further bytes, so this helper can't write longer names.
    auto lps = [&](const std::string& s) {
        untyped.push_back(static_cast<std::uint8_t>(s.size()));
        untyped.insert(untyped.end(), s.begin(), s.end());
    };
    std::string lib = LIBRARY_NAME;
    put({12, 2, 0, 0, 0});
    lps(lib);
    put({3, 1, 0, 0, 0});
    lps("Kelvane.Settings");
    // The member count, which must match the number of names put below.
    put({8, 0, 0, 0});
    // The sound switch comes before the music switch here, the reverse of the order that we write,
    // so the reader must again go by name. The seven optional members are left out.
    for (const char* m : {"soundValue", "musicValue", "musicVolume", "soundVolume", "fontSizeValue", "lineHeightValue",
                          "fontStyleValue", "difficultyValue"})
        lps(m);
    put({2, 0, 0, 0});
    // One value for each name above, in the same order, with no types in front. The reader has to
    // know from the member's name how many bytes to take: a wrong width for one member would shift
    // all those after it, which the checks below would show.
    put({0, 1, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 11});
    auto s = Deserialize<Settings>(untyped);
    EXPECT_FALSE(s->soundValue);
    EXPECT_TRUE(s->musicValue);
    EXPECT_EQ(s->musicVolume, 0.5f);
    EXPECT_EQ(s->soundVolume, 0.25f);
    EXPECT_EQ(s->lineHeightValue, 2);
    EXPECT_EQ(s->difficultyValue, 5);
}

// Graphs that decode as NRBF but are not our records.
TEST(Serialization, RefusesGraphsThatAreNotOurRecords) {
    using Mutate = std::function<void(Graph&)>;
    // Returns a changed copy and leaves the graph alone. Lines share one layout, so changing it in
    // place would reach every node that uses it; the caller decides which nodes get the copy.
    auto layoutWith = [](const Graph& g, nrbf::NodeIndex n, auto change) {
        auto copy = std::make_shared<nrbf::ClassLayout>(*g[n].layout);
        change(*copy);
        return copy;
    };
    // Finds the list by the member's name, so it must be called before any change to that name.
    auto firstList = [](Graph& g) -> nrbf::NodeIndex {
        return g.Member(g.root.node(), "PrintedLines")->node();
    };
    struct Row {
        const char* name;
        Mutate mutate;
        // A part of the expected message. It ties each refusal to its own cause, so a graph turned
        // down for some other reason still fails the test.
        const char* fault;
    };
    const Row rows[] = {
        {"size_past_items", [&](Graph& g) {
             // Slot 1 of a list is _size, after _items. Three lines sit in an array of 4, so 9
             // would read past its end.
             nrbf::NodeIndex l = firstList(g);
             g[l].values[1] = nrbf::Value::Int32(9);
         }, "_size 9 outside the 4 items"},
        {"negative_size", [&](Graph& g) { g[firstList(g)].values[1] = nrbf::Value::Int32(-1); }, "_size -1"},
        {"unknown_root_class", [&](Graph& g) {
             g[g.root.node()].layout = layoutWith(g, g.root.node(), [](nrbf::ClassLayout& l) { l.name = "Kelvane.Evil"; });
         }, "class 'Kelvane.Evil'"},
        {"system_class_named_like_ours", [&](Graph& g) {
             // Without a library the class counts as a system class. The name still matches ours,
             // so this shows that the name alone isn't enough.
             g[g.root.node()].layout = layoutWith(g, g.root.node(), [](nrbf::ClassLayout& l) { l.library.clear(); });
         }, "class 'Kelvane.RenderedContent' where"},
        {"renamed_member", [&](Graph& g) {
             g[g.root.node()].layout = layoutWith(g, g.root.node(), [](nrbf::ClassLayout& l) { l.memberNames[0] = "Lines"; });
         }, "lacks the member 'PrintedLines'"},
        {"list_of_wrong_items", [&](Graph& g) {
             nrbf::NodeIndex l = firstList(g);
             g[l].layout = layoutWith(g, l, [](nrbf::ClassLayout& x) { x.name = detail::kStringListClass; });
         }, "not a System.Collections.Generic.List`1[[Kelvane.Line"},
        {"null_line", [&](Graph& g) {
             // Slot 0 lies within _size, where null is refused. Null in the padding after _size is
             // normal.
             nrbf::NodeIndex items = g.Member(firstList(g), "_items")->node();
             g[items].values[0] = nrbf::Value::Null();
         }, "a null line"},
        {"string_as_line", [&](Graph& g) {
             nrbf::NodeIndex items = g.Member(firstList(g), "_items")->node();
             g[items].arrayRecord = nrbf::ArrayRecord::Object;  // object[] may hold a string
             // Since C++17 the right side of an assignment is evaluated first, so AddString has
             // finished adding its node before g[items] is looked up.
             g[items].values[0] = nrbf::Value::Ref(g.AddString("x"));
         }, "not a Kelvane.Line object"},
        {"int_text", [&](Graph& g) {
             nrbf::NodeIndex items = g.Member(firstList(g), "_items")->node();
             nrbf::NodeIndex line = g[items].values[0].node();
             auto layout = layoutWith(g, line, [](nrbf::ClassLayout& l) { l.memberTypes[0] = MemberType::Primitive(PrimitiveType::Int32); });
             // Every line gets the new layout and an integer in slot 0, the text. Changing one
             // line only would leave the lines with differing layouts for a class whose record
             // they share, and a declared type must match the value stored under it.
             for (auto& n : g.nodes)
                 if (n.layout && n.layout->name == "Kelvane.Line") {
                     n.layout = layout;
                     n.values[0] = nrbf::Value::Int32(1);
                 }
         }, "Kelvane.Line.text: not a string"},
    };
    const std::vector<std::uint8_t> good = Serialize(*test::SampleContent(3));
    for (const Row& row : rows) {
        // Parsed anew for each row, so that one row's damage doesn't carry over to the next.
        Graph g = ReadGraph(good);
        row.mutate(g);
        // Outside the try block on purpose: the damaged graph must still be writable NRBF. An
        // exception from the writer then fails the test and can't pass for a refusal by the
        // reader.
        std::vector<std::uint8_t> bytes = nrbf::Write(g);
        try {
            Deserialize<RenderedContent>(bytes);
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const nrbf::FormatError& e) {
            EXPECT_NE(e.Fault().find(row.fault), std::string::npos) << row.name << ": " << e.what();
        }
    }
}

TEST(Serialization, SettingsVolumesAreClampedAndMustBeNumbers) {
    struct Row {
        float stored;
        float read;  // NaN: refused
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Finite values outside 0..1 are moved to the nearer end: 3 reads as 1, -0.5 as 0 and 1e30 as
    // 1. The infinities are refused like NaN, although they too could be clamped.
    const Row rows[] = {{0.35f, 0.35f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {-0.5f, 0.0f}, {1e30f, 1.0f}, {nan, nan}, {inf, nan}, {-inf, nan}};
    for (const Row& row : rows) {
        Settings s;
        s.soundVolume = row.stored;
        s.musicVolume = 0.5f;
        std::vector<std::uint8_t> bytes = Serialize(s);
        // NaN is unequal even to itself, so the marker has to be tested with isnan.
        if (std::isnan(row.read)) {
            EXPECT_THROW(Deserialize<Settings>(bytes), nrbf::FormatError) << row.stored;
        } else {
            auto back = Deserialize<Settings>(bytes);
            EXPECT_EQ(back->soundVolume, row.read) << row.stored;
            // The neighbouring volume must not be touched by the clamp.
            EXPECT_EQ(back->musicVolume, 0.5f);
        }
    }
}

// Settings written before the reading-speed members existed still load, with those members
// at their defaults; a member that is neither ours nor optional is refused.
TEST(Serialization, SettingsFromBeforeTheLaterMembersLoadWithDefaults) {
    // The optional members checked against fixed numbers are stored with values other than their
    // defaults, such as a reveal speed of 3 against the default 1. A kept value and a default can
    // therefore be told apart.
    Settings stored;
    stored.musicVolume = 0.5f;
    stored.lineHeightValue = 2;
    stored.revealSpeedValue = 3;
    stored.autoAdvanceValue = true;
    stored.highContrastValue = true;
    stored.uiScaleValue = 3;
    stored.speechValue = true;
    stored.speechRateValue = 2;
    stored.speechVoiceValue = 1;
    const std::vector<std::string> speech = {"speechValue", "speechRateValue", "speechVoiceValue"};
    struct Row {
        const char* name;
        std::vector<std::string> dropped;  // members removed from the written record
        const char* renameLastTo;          // nullptr: no rename
        int revealSpeed;                   // -1: refused
        bool autoAdvance;
        bool highContrast = false;
        int uiScale = 0;
        bool speech = false;  // the speech members as stored (else the defaults)
    };
    // The rows drop ever more members from the end. Dropping everything after the difficulty makes
    // the reveal speed read as 1, while the row that still has that member reads the stored 3. The
    // volume and line height are never dropped and must survive in each accepted row.
    const Row rows[] = {
        {"current", {}, nullptr, 3, true, true, 3, true},
        {"without_speech", speech, nullptr, 3, true, true, 3},
        {"without_the_look", {"highContrastValue", "uiScaleValue", "speechValue", "speechRateValue", "speechVoiceValue"},
         nullptr, 3, true},
        {"without_auto_advance",
         {"autoAdvanceValue", "highContrastValue", "uiScaleValue", "speechValue", "speechRateValue", "speechVoiceValue"}, nullptr,
         3, false},
        {"original_eight",
         {"revealSpeedValue", "autoAdvanceValue", "highContrastValue", "uiScaleValue", "speechValue", "speechRateValue",
          "speechVoiceValue"},
         nullptr, 1, false},
        {"missing_required", {"difficultyValue"}, nullptr, -1, false},
        {"stranger_member", {}, "speechRate", -1, false},
    };
    for (const Row& row : rows) {
        Graph g = ReadGraph(Serialize(stored));
        nrbf::Node& root = g[g.root.node()];
        auto layout = std::make_shared<nrbf::ClassLayout>(*root.layout);
        for (const std::string& member : row.dropped) {
            // Looked up again for every member, since each erase moves the later ones down by one.
            const int i = layout->MemberIndex(member);
            // Fatal, because a negative index would erase in front of the first element.
            ASSERT_GE(i, 0) << member;
            // Name, type and value leave together, which keeps the three sequences aligned.
            layout->memberNames.erase(layout->memberNames.begin() + i);
            layout->memberTypes.erase(layout->memberTypes.begin() + i);
            root.values.erase(root.values.begin() + i);
        }
        // With nothing dropped, the last member is speechVoiceValue. Its absence alone would be
        // accepted, as the rows above show, so the refusal comes from the unknown name.
        if (row.renameLastTo) layout->memberNames.back() = row.renameLastTo;
        root.layout = layout;
        const std::vector<std::uint8_t> bytes = nrbf::Write(g);
        if (row.revealSpeed < 0) {
            EXPECT_THROW(Deserialize<Settings>(bytes), nrbf::FormatError) << row.name;
            continue;
        }
        auto back = Deserialize<Settings>(bytes);
        ASSERT_TRUE(back) << row.name;
        EXPECT_EQ(back->musicVolume, 0.5f) << row.name;
        EXPECT_EQ(back->lineHeightValue, 2) << row.name;
        EXPECT_EQ(back->revealSpeedValue, row.revealSpeed) << row.name;
        EXPECT_EQ(back->autoAdvanceValue, row.autoAdvance) << row.name;
        EXPECT_EQ(back->highContrastValue, row.highContrast) << row.name;
        EXPECT_EQ(back->uiScaleValue, row.uiScale) << row.name;
        // The speech defaults are taken from a new record and not spelled out, so this test
        // doesn't pin their values.
        const Settings defaults;
        EXPECT_EQ(back->speechValue, row.speech ? true : defaults.speechValue) << row.name;
        EXPECT_EQ(back->speechRateValue, row.speech ? 2 : defaults.speechRateValue) << row.name;
        EXPECT_EQ(back->speechVoiceValue, row.speech ? 1 : defaults.speechVoiceValue) << row.name;
    }
}

// Three outcomes to keep apart: a readable file of another class throws an error that names both
// classes, a null root gives a null pointer without an error, and RootClassName tells the class
// without building the record.
TEST(Serialization, AnotherRecordIsAWrongRecordAndAnEmptyRootIsNull) {
    std::vector<std::uint8_t> settings = Serialize(Settings{});
    try {
        Deserialize<GamebookState>(settings);
        FAIL() << "a settings file read as a snapshot";
    } catch (const WrongRecordError& e) {
        EXPECT_EQ(e.found(), "Kelvane.Settings");
        EXPECT_EQ(e.expected(), "Kelvane.GamebookState");
    }
    // A new graph has no root object, and it can still be written and read back.
    Graph empty;
    EXPECT_EQ(Deserialize<Settings>(nrbf::Write(empty)), nullptr);
    EXPECT_EQ(RootClassName(ReadGraph(settings)), "Kelvane.Settings");
}

}  // namespace
}  // namespace Kelvane
