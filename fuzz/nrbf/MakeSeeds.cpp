// Writes the fuzz_nrbf seed corpus with our own writer: one file per save record and a
// few generic graphs that use the record kinds our saves do not (primitive arrays,
// multi-dimensional arrays, boxed primitives, value types, long null runs).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "game/storage/Serialization.h"
#include "nrbf/Writer.h"

namespace {

using namespace Kelvane;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::Value;

// Replaces a file of the same name; files of other names already in the directory stay as they
// are. The directory must exist, since ofstream creates the file but not its parents.
void Put(const std::filesystem::path& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes buffered bytes out while a failure can still be reported, as the destructor
    // would swallow it. A failed open also ends up here, because the stream is already in a failed
    // state.
    if (!out.flush()) throw std::runtime_error("cannot write " + (dir / name).string());
}

// A record's seed, written only if it reads back as a record of its kind: a seed the
// reader turns away teaches the fuzzer little past the first bytes. Throws
// nrbf::FormatError (or WrongRecordError) when it does not.
template <class T>
const std::vector<std::uint8_t>& Readable(const std::vector<std::uint8_t>& bytes) {
    // Called for its exceptions; the record it builds is dropped. The reference returned below is
    // to the caller's own bytes, so a temporary passed in lives just until the end of the full
    // expression, which is long enough for a surrounding Put.
    Deserialize<T>(std::span(bytes));
    return bytes;
}

RenderedContent Content(int lines) {
    RenderedContent c;
    for (int i = 0; i < lines; ++i) {
        if (i % 2) c.PrintedLines.emplace_back("Line " + std::to_string(i) + " — Ж", std::vector<std::string>{"CLASS: a", "x"});
        else c.PrintedLines.emplace_back("Plain " + std::to_string(i));
    }
    return c;
}

// Builds one graph by hand around two objects that share a layout of 15 members. Names, types and
// the values from the members lambda are matched by position, so a member added to one list must
// be added at the same place in the other two.
std::vector<std::uint8_t> Generic() {
    nrbf::Graph g;
    auto layout = std::make_shared<nrbf::ClassLayout>();
    layout->name = "Fuzz.Everything";
    layout->library = LIBRARY_NAME;
    layout->memberNames = {"b", "c", "d", "f", "i64", "u16", "dt", "ts", "dec", "boxed", "ints", "grid", "strings", "self", "inline"};
    layout->memberTypes = {MemberType::Primitive(PrimitiveType::Boolean), MemberType::Primitive(PrimitiveType::Char),
                           MemberType::Primitive(PrimitiveType::Double), MemberType::Primitive(PrimitiveType::Single),
                           MemberType::Primitive(PrimitiveType::Int64), MemberType::Primitive(PrimitiveType::UInt16),
                           MemberType::Primitive(PrimitiveType::DateTime), MemberType::Primitive(PrimitiveType::TimeSpan),
                           MemberType::Primitive(PrimitiveType::Decimal), MemberType::Object(),
                           MemberType::PrimitiveArray(PrimitiveType::Int32), MemberType::Class("Fuzz.Everything[,]", LIBRARY_NAME),
                           MemberType::StringArray(), MemberType::Class("Fuzz.Everything", LIBRARY_NAME),
                           MemberType::Class("Fuzz.Everything", LIBRARY_NAME)};
    std::vector<Value> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(Value::Int32(i * 1000 - 3));
    nrbf::NodeIndex intArray = g.AddArray(nrbf::ArrayRecord::Primitive, MemberType::Primitive(PrimitiveType::Int32), ints);
    // Slots 0 and 299 refer to the same string node and slot 1 to a long one, which leaves slots 2
    // to 298 as a run of 297 nulls, more than a one-byte count can hold.
    std::vector<Value> strings(300);
    strings[0] = Value::Ref(g.AddString("first"));
    strings[299] = strings[0];
    // The reader admits no more items than bytes left, so the long null run needs company.
    strings[1] = Value::Ref(g.AddString(std::string(320, '~')));
    nrbf::NodeIndex stringArray = g.AddArray(nrbf::ArrayRecord::String, MemberType::String(), strings);
    // Both objects start without values because the references form a cycle: the grid needs their
    // indices, and their members need the grid's. The values are filled in once all the nodes
    // exist.
    nrbf::NodeIndex root = g.AddObject(layout, {});
    nrbf::NodeIndex inner = g.AddObject(layout, {});
    nrbf::NodeIndex grid = g.AddArray(nrbf::ArrayRecord::Binary, MemberType::Class("Fuzz.Everything", LIBRARY_NAME),
                                      {Value::Ref(root), Value::Null(), Value::Null(), Value::Ref(inner), Value::Null(), Value::Null()});
    g[grid].arrayType = nrbf::BinaryArrayType::Rectangular;
    // The lengths must multiply to the number of values given above: 2 x 3 = 6.
    g[grid].lengths = {2, 3};
    auto members = [&](Value self, Value in) {
        // The order follows memberNames. Int32(7) lands in the member typed Object, which makes it
        // the boxed primitive. The DateTime puts 2 in the top two bits and the tick count in the
        // 62 below, with an unsigned literal so that the shift cannot overflow.
        return std::vector<Value>{Value::Bool(true), Value::Raw(PrimitiveType::Char, 0x416), Value::Double(-2.5),
                                  Value::Single(0.35f), Value::Int64(-1), Value::Raw(PrimitiveType::UInt16, 65535),
                                  Value::Raw(PrimitiveType::DateTime, (2ull << 62) | 1234567), Value::Raw(PrimitiveType::TimeSpan, 99),
                                  g.AddDecimal("-12.50"), Value::Int32(7), Value::Ref(intArray), Value::Ref(grid),
                                  Value::Ref(stringArray), self, in};
    };
    g[inner].valueType = true;
    // The inner object ends the nesting with two nulls, while the root refers to itself and to the
    // inner one. The right side of an assignment runs first, so the node is looked up after the
    // AddDecimal call inside members.
    g[inner].values = members(Value::Null(), Value::Null());
    g[root].values = members(Value::Ref(root), Value::Ref(inner));
    g.root = Value::Ref(root);
    std::vector<std::uint8_t> bytes = nrbf::Write(g);
    return bytes;
}

// Every member away from its default, so the seed holds each one as written.
Settings EveryMemberChanged() {
    // A member added to Settings needs a line here too, or the seed will hold its default.
    Settings settings;
    settings.musicValue = false;
    // Both volumes are exact in binary floating point, so no rounding blurs a comparison.
    settings.musicVolume = 0.5f;
    settings.soundValue = false;
    settings.soundVolume = 0.25f;
    settings.fontSizeValue = 0;
    settings.lineHeightValue = 2;
    settings.fontStyleValue = 2;
    settings.difficultyValue = 2;
    settings.revealSpeedValue = 3;
    settings.autoAdvanceValue = true;
    settings.highContrastValue = true;
    settings.uiScaleValue = 3;
    settings.speechValue = true;
    settings.speechRateValue = 2;
    settings.speechVoiceValue = 1;
    return settings;
}

// A settings record as files written before the reading options hold it: the members up
// to difficultyValue only, which the reader must still accept.
std::vector<std::uint8_t> OlderSettings(const Settings& settings) {
    nrbf::Graph g = ToGraph(settings);
    nrbf::Node& root = g[g.root.node()];
    // Works on a copy, since the layout is held through a shared pointer and cutting it in place
    // would change it for every other holder.
    auto layout = std::make_shared<nrbf::ClassLayout>(*root.layout);
    // An index plus one is a count: were the member at index 7, the first 8 would be kept. Names,
    // types and values are all cut to this length so that they still match by position.
    const int kept = layout->MemberIndex("difficultyValue") + 1;
    layout->memberNames.resize(kept);
    layout->memberTypes.resize(kept);
    root.layout = layout;
    root.values.resize(kept);
    return nrbf::Write(g);
}

// Stops at the first seed that fails to read back or to be written, by letting the exception
// through; files already written stay.
void WriteSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    auto mission = std::make_shared<MissionData>("SECURE THE RELAY", "+2", "3 FUEL", "2 DAYS", "HARD", 2, 3, "Collect cores", 4, "mission_relay");
    auto state = std::make_shared<GamebookState>(R"({"flows":{},"variablesState":{"energy":7}})", mission);
    auto content = std::make_shared<RenderedContent>(Content(5));
    Checkpoints checkpoints;
    checkpoints.checkpoints.emplace_back(1, "Docks", state, content);
    // Both checkpoints share one content object, and their two states share one mission, so the
    // seed comes from a record with shared parts as well as nested ones.
    checkpoints.checkpoints.emplace_back(2, "Bridge", std::make_shared<GamebookState>("{}", mission), content);
    const Settings settings = EveryMemberChanged();
    Put(dir, "checkpoints.sav", Readable<Checkpoints>(Serialize(checkpoints)));
    Put(dir, "gamebook-state.sav", Readable<GamebookState>(Serialize(*state)));
    // Covers the null mission, next to the state above that has one.
    Put(dir, "gamebook-state-no-mission.sav", Readable<GamebookState>(Serialize(GamebookState("{}", nullptr))));
    GamebookState identified(R"({"flows":{}})", mission);
    identified.identity = std::make_shared<SaveIdentity>(
        SaveIdentity{"fnv1a64:0123456789abcdef", 42, true, {"jump intro", "choice 1 Go on", "set energy 3"}});
    Put(dir, "gamebook-state-identity.sav", Readable<GamebookState>(Serialize(identified)));
    Put(dir, "printed-lines.sav", Readable<RenderedContent>(Serialize(*content)));
    Put(dir, "printed-lines-empty.sav", Readable<RenderedContent>(Serialize(RenderedContent{})));
    Put(dir, "settings.sav", Readable<Settings>(Serialize(settings)));
    Put(dir, "settings-older.sav", Readable<Settings>(OlderSettings(settings)));
    Put(dir, "mission.sav", Readable<MissionData>(Serialize(*mission)));
    Put(dir, "line.sav", Readable<Line>(Serialize(Line("x", std::vector<std::string>{"a", "b", "c", "d", "e"}))));
    // The last two are bare graphs rather than save records, so there is no record type to pass to
    // Readable and they are written unchecked.
    Put(dir, "empty-graph.bin", nrbf::Write(nrbf::Graph{}));
    Put(dir, "generic.bin", Generic());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_nrbf_seeds OUTPUT_DIR\n";
        return 2;
    }
    try {
        // Exit code 1 means a seed could not be made or written, as opposed to 2 for wrong
        // arguments, so a build step that runs this can tell them apart.
        WriteSeeds(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "fuzz_nrbf_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
