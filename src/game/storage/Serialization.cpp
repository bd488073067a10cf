/*
 * Turns the game's records into an nrbf object graph and back. On the way out, Serialize calls
 * ToGraph, where a Builder adds nodes depth first, and nrbf::Write makes the bytes. On the way in,
 * ReadGraph parses the bytes and FromGraph lets a Mapper check the nodes against our layouts
 * before copying them into records. Both directions keep track of shared objects, so one mission
 * or snapshot with several owners is still one object after a save and load. Faults in the data
 * surface as nrbf::FormatError, and a root of another known record class as WrongRecordError.
 */
#include "game/storage/Serialization.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "game/storage/detail/Layouts.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace Kelvane {

using nrbf::Graph;
using nrbf::Node;
using nrbf::NodeIndex;
using nrbf::Value;
using namespace detail;

// The base class is initialised first, so the message is built from both names before the members
// below move them away.
WrongRecordError::WrongRecordError(std::string expected, std::string found, const std::string& source)
    : std::runtime_error((source.empty() ? "" : source + ": ") + "the file holds a " + found + ", not a " + expected),
      expected_(std::move(expected)), found_(std::move(found)) {}

// These names are what FromGraph expects at the root of a file. SaveIdentity has no entry because
// it is not read as a root: it travels beside a snapshot.
template <> std::string_view RecordClassName<GamebookState>() { return kGamebookState; }
template <> std::string_view RecordClassName<MissionData>() { return kMissionData; }
template <> std::string_view RecordClassName<Checkpoints>() { return kCheckpoints; }
template <> std::string_view RecordClassName<Checkpoint>() { return kCheckpoint; }
template <> std::string_view RecordClassName<RenderedContent>() { return kRenderedContent; }
template <> std::string_view RecordClassName<Line>() { return kLine; }
template <> std::string_view RecordClassName<Settings>() { return kSettings; }

// The length test comes first: 8 characters of prefix and 16 digits make 24. Only lower-case hex
// passes, so the same hash written with "A" to "F" is refused.
bool IsStoryHash(std::string_view text) {
    constexpr std::string_view prefix = "fnv1a64:";
    if (text.size() != prefix.size() + 16 || !text.starts_with(prefix)) return false;
    return text.substr(prefix.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

namespace {

// --- Writing -------------------------------------------------------------------------

class Builder {
public:
    Graph graph;

    // An empty text is still written as a string object, not as null; Mapper::Text reads either
    // one as empty.
    Value Text(const std::string& text) { return Value::Ref(graph.AddString(text)); }

    // Values are positional in this and the other overloads: they must stand in the order of the
    // layout's member names, because a reader finds a value by the index of its member. Swapping
    // two texts here would still write a well-formed file with the wrong contents.
    Value Of(const MissionData& m) {
        return Object(Layout(kMissionData),
                      {Text(m.description), Text(m.rewards), Text(m.energy), Text(m.time), Text(m.difficulty),
                       Value::Int32(m.index), Value::Int32(m.totalLevels), Text(m.objective),
                       Value::Int32(m.maxItems), Text(m.knot)});
    }
    // The snapshot's node has to exist before its identity is written, since the identity refers
    // to it. Under a checkpoint this runs once per shared snapshot, so the identity is also added
    // once. identityFault is not stored: a snapshot whose identity was dropped on loading is saved
    // again without one.
    Value Of(const GamebookState& s) {
        Value state = Object(Layout(kGamebookState), {Text(s.StoryState), Shared(s.MissionData)});
        // Beside the snapshot, not inside it: its own record keeps exactly its members.
        if (s.identity) graph.extraObjects.push_back(Of(*s.identity, state));
        return state;
    }
    // The first member points back at the snapshot; Mapper::IndexIdentities uses it to pair the
    // two again.
    Value Of(const SaveIdentity& id, Value state) {
        std::vector<Value> entries;
        entries.reserve(id.journal.size());
        for (const std::string& e : id.journal) entries.push_back(Text(e));
        return Object(Layout(kSaveIdentity), {state, Text(id.storyHash), Value::Int32(id.seed), Value::Bool(id.complete),
                                              List(kStringListClass, std::move(entries))});
    }
    Value Of(const Line& line) {
        // Stays null when the line has no tags, while an engaged but empty vector becomes a real
        // list of size 0. ReadLine keeps the two apart.
        Value tags;
        if (line.tags) {
            std::vector<Value> items;
            items.reserve(line.tags->size());
            for (const std::string& t : *line.tags) items.push_back(Text(t));
            tags = List(kStringListClass, std::move(items));
        }
        return Object(Layout(kLine), {Text(line.text), tags});
    }
    Value Of(const RenderedContent& c) {
        std::vector<Value> lines;
        lines.reserve(c.PrintedLines.size());
        for (const Line& l : c.PrintedLines) lines.push_back(Of(l));
        return Object(Layout(kRenderedContent), {List(kLineListClass, std::move(lines))});
    }
    // State and content go through Shared, so two checkpoints holding the same pointer refer to
    // one node. Two equal but separate objects are still written twice.
    Value Of(const Checkpoint& c) {
        return Object(Layout(kCheckpoint), {Value::Int32(c.id), Text(c.label), Shared(c.state), Shared(c.renderedContent)});
    }
    Value Of(const Checkpoints& c) {
        std::vector<Value> items;
        items.reserve(c.checkpoints.size());
        for (const Checkpoint& cp : c.checkpoints) items.push_back(Of(cp));
        return Object(Layout(kCheckpoints), {List(kCheckpointListClass, std::move(items))});
    }
    // Writes the later, optional settings as well, so a file from here holds all 15 members even
    // if it was loaded from an older one with fewer.
    Value Of(const Settings& s) {
        return Object(Layout(kSettings),
                      {Value::Bool(s.musicValue), Value::Single(s.musicVolume), Value::Bool(s.soundValue),
                       Value::Single(s.soundVolume), Value::Int32(s.fontSizeValue), Value::Int32(s.lineHeightValue),
                       Value::Int32(s.fontStyleValue), Value::Int32(s.difficultyValue), Value::Int32(s.revealSpeedValue),
                       Value::Bool(s.autoAdvanceValue), Value::Bool(s.highContrastValue), Value::Int32(s.uiScaleValue),
                       Value::Bool(s.speechValue), Value::Int32(s.speechRateValue), Value::Int32(s.speechVoiceValue)});
    }

private:
    Value Object(const std::shared_ptr<const nrbf::ClassLayout>& layout, std::vector<Value> members) {
        return Value::Ref(graph.AddObject(layout, std::move(members)));
    }

    // One node per object, however many owners it has.
    template <class T>
    Value Shared(const std::shared_ptr<T>& p) {
        if (!p) return Value::Null();
        SharedKey key{&typeid(T), p.get()};
        auto it = shared_.find(key);
        if (it != shared_.end()) return Value::Ref(it->second);
        // The node's index is known only once Of has returned, so the entry is made afterwards.
        // That would recurse without end on a cycle, but none of these record types can point back
        // to itself through its members.
        Value v = Of(*p);
        shared_.emplace(key, v.node());
        return v;
    }

    // The standard list: capacity as the list grows it (4, then doubling), padding null.
    Value List(std::string_view listClass, std::vector<Value> items) {
        // The count must be taken before the padding is added. Five items, for example, give an
        // array of 8 slots with three nulls at the end, and 5 is written both as the size and as
        // the version.
        std::size_t size = items.size();
        items.resize(ListCapacity(size));
        const ListShape& shape = ShapeOfList(listClass);
        NodeIndex array = graph.AddArray(shape.arrayRecord, shape.itemType, std::move(items));
        auto n = static_cast<std::int32_t>(size);
        return Object(shape.layout, {Value::Ref(array), Value::Int32(n), Value::Int32(n)});
    }

    // By type as well as address: an object and its first member share an address.
    using SharedKey = std::pair<const std::type_info*, const void*>;
    // Raw addresses serve as keys because the record passed to ToGraph stays alive for the whole
    // build, so no address can be reused by another object meanwhile.
    std::map<SharedKey, NodeIndex> shared_;
};

// --- Reading -------------------------------------------------------------------------

// A string referenced many times is stored once but becomes one copy per reference in
// the records, so a small file could otherwise ask for gigabytes. Legitimate sharing (a
// tag on many lines) stays far below this: each reference costs at least five bytes.
constexpr std::size_t kTextPerStreamByte = 8;
constexpr std::size_t kTextSlack = 1 << 20;

// The limit grows with the file: a stream of 1,000 bytes allows 8 * 1,000 + 1,048,576 = 1,056,576
// bytes of text. The fixed part keeps small files with well-shared strings loadable.
std::size_t TextBudget(const Graph& g) {
    std::size_t size = g.streamBytes;
    if (size == 0)
        for (const Node& n : g.nodes) size += n.text.size();  // built by hand: its own text
    return kTextPerStreamByte * size + kTextSlack;
}

// Reads one graph, which must outlive it. Nodes go through Record before a Read method sees them,
// so those methods can take the required members for granted and check just the types of the
// values. The text budget and the memo maps span the whole read, so a second root should get a
// Mapper of its own.
class Mapper {
public:
    // The identities are indexed in the constructor body, when all the maps already exist, and
    // before any snapshot can be read.
    explicit Mapper(const Graph& graph) : g_(graph), textLeft_(TextBudget(graph)) { IndexIdentities(); }

    MissionData ReadMission(const Node& n);
    GamebookState ReadState(const Node& n);
    Line ReadLine(const Node& n);
    RenderedContent ReadContent(const Node& n);
    Checkpoint ReadCheckpoint(const Node& n);
    Checkpoints ReadCheckpoints(const Node& n);
    Settings ReadSettings(const Node& n);

    // The Object node a value refers to, checked to be of our class `cls` with exactly
    // its members; nullptr for null.
    const Node* Record(const Value& v, std::string_view cls, std::string_view where);

private:
    void IndexIdentities();
    SaveIdentity ReadIdentity(NodeIndex identity);
    [[noreturn]] void Fail(const Node& at, const std::string& fault) const { throw nrbf::FormatError(at.offset, fault); }
    const Value& M(const Node& n, std::string_view member) const;
    bool Has(const Node& n, std::string_view member) const { return n.layout->MemberIndex(member) >= 0; }
    std::string Text(const Node& owner, std::string_view member);
    std::int32_t Int(const Node& owner, std::string_view member);
    bool Bool(const Node& owner, std::string_view member);
    float Single(const Node& owner, std::string_view member);
    float Volume(const Node& owner, std::string_view member);
    // The items in use of a standard list of `listClass`; nullopt for a null list.
    std::optional<std::vector<Value>> List(const Node& owner, std::string_view member, std::string_view listClass);
    std::string Where(const Node& n, std::string_view member) const { return n.layout->name + "." + std::string(member); }

    template <class T, class ReadFn>
    std::shared_ptr<T> Shared(const Value& v, std::string_view cls, std::string_view where,
                              std::unordered_map<NodeIndex, std::shared_ptr<T>>& memo, ReadFn read) {
        // The class is checked before the memo is consulted, so every reference is validated,
        // including repeated ones. The first reference builds the object and later ones get the
        // same pointer, which restores the sharing that Builder::Shared wrote.
        const Node* n = Record(v, cls, where);
        if (!n) return nullptr;
        auto it = memo.find(v.node());
        if (it != memo.end()) return it->second;
        auto p = std::make_shared<T>((this->*read)(*n));
        memo.emplace(v.node(), p);
        return p;
    }

    // Counts text copied out of the graph against the budget; throws past it.
    const std::string& Materialise(const Node& owner, const Node& string);

    const Graph& g_;
    // Bytes of text that may still be copied out; it starts at TextBudget and only falls.
    std::size_t textLeft_;
    std::unordered_map<NodeIndex, std::shared_ptr<MissionData>> missions_;
    std::unordered_map<NodeIndex, std::shared_ptr<GamebookState>> states_;
    std::unordered_map<NodeIndex, std::shared_ptr<RenderedContent>> contents_;
    std::unordered_map<NodeIndex, NodeIndex> identities_;  // snapshot node -> its identity record
};

// Identity records stand beside the snapshots they describe, unreached from the root.
// One that names no snapshot is ignored: that snapshot loads as an old save would.
void Mapper::IndexIdentities() {
    for (NodeIndex i = 0; i < g_.nodes.size(); ++i) {
        const Node& n = g_.nodes[i];
        // These nodes have not been through Record yet, so a missing member is skipped here
        // instead of being assumed present. The full check waits for ReadIdentity, where a fault
        // can be charged to the one snapshot concerned.
        if (n.kind != Node::Kind::Object || n.layout->IsSystem() || n.layout->name != kSaveIdentity) continue;
        const int member = n.layout->MemberIndex("state");
        if (member < 0) continue;
        const Value& state = n.values[static_cast<std::size_t>(member)];
        // emplace keeps the first entry, so if two identities name the same snapshot, the one with
        // the lower node index is used.
        if (state.IsRef()) identities_.emplace(state.node(), i);
    }
}

// Throws FormatError on any fault, which ReadState catches. The "state" member is deliberately
// left unread: it leads back to the snapshot being built, and following it would loop.
SaveIdentity Mapper::ReadIdentity(NodeIndex index) {
    const Node* n = Record(Value::Ref(index), kSaveIdentity, "identity");
    SaveIdentity id;
    id.storyHash = Text(*n, "storyHash");
    // An empty hash is accepted as "unknown". The quoted text is cut to 40 characters so that a
    // damaged value cannot flood the message.
    if (!id.storyHash.empty() && !IsStoryHash(id.storyHash))
        Fail(*n, "Kelvane.SaveIdentity.storyHash: \"" + id.storyHash.substr(0, 40) + "\" is not a story hash");
    id.seed = Int(*n, "seed");
    id.complete = Bool(*n, "complete");
    auto entries = List(*n, "journal", kStringListClass);
    if (entries) {
        id.journal.reserve(entries->size());
        for (const Value& v : *entries) {
            const Node* e = g_.Target(v);
            // A null entry is a fault here, although a null text member reads as empty: a journal
            // with a step silently blanked could not be replayed faithfully.
            if (!e || e->kind != Node::Kind::String) Fail(*n, "Kelvane.SaveIdentity.journal: an entry that is not a string");
            id.journal.push_back(Materialise(*n, *e));
        }
    }
    return id;
}

// The gatekeeper for all records of ours. It compares members by name, so their order in the file
// does not matter, and a null reference is passed back as nullptr for the caller to accept or
// refuse.
const Node* Mapper::Record(const Value& v, std::string_view cls, std::string_view where) {
    if (v.IsNull()) return nullptr;
    const Node* n = g_.Target(v);
    // A primitive has no node and therefore no offset to report, hence the 0.
    if (!n) throw nrbf::FormatError(0, std::string(where) + ": a primitive where a " + std::string(cls) + " belongs");
    if (n->kind != Node::Kind::Object) Fail(*n, std::string(where) + ": not a " + std::string(cls) + " object");
    const nrbf::ClassLayout& layout = *n->layout;
    if (layout.name != cls || layout.IsSystem())
        Fail(*n, std::string(where) + ": class '" + layout.name + "' where " + std::string(cls) + " belongs");
    const nrbf::ClassLayout& ours = *Layout(cls);
    // A record may have been written before its optional members were added.
    const std::size_t required = RequiredMembers(cls);
    // The count is tested first to give a plain message; when some members are optional it names a
    // range, as in "expected <required> to <all>".
    if (layout.memberNames.size() < required || layout.memberNames.size() > ours.memberNames.size())
        Fail(*n, layout.name + " has " + std::to_string(layout.memberNames.size()) + " members, expected " +
                     (required == ours.memberNames.size() ? "" : std::to_string(required) + " to ") +
                     std::to_string(ours.memberNames.size()));
    // The required members are the first ones in our layout, so a new optional member has to be
    // appended at the end. Put in the middle, it would push a required name past the limit and
    // older files would be judged by the wrong list.
    for (std::size_t i = 0; i < ours.memberNames.size(); ++i) {
        const std::string& m = ours.memberNames[i];
        if (layout.MemberIndex(m) >= 0) continue;
        if (i < required) Fail(*n, layout.name + " lacks the member '" + m + "'");
    }
    // Each member present is one of ours (a count within range could still hide a stranger).
    for (const std::string& m : layout.memberNames)
        if (ours.MemberIndex(m) < 0) Fail(*n, layout.name + " has the unknown member '" + m + "'");
    return n;
}

// The member must exist: an index of -1 would turn into a huge subscript. Record guarantees this
// for required members, Has for optional ones, and the loop in List for the list's own fields.
const Value& Mapper::M(const Node& n, std::string_view member) const {
    return n.values[static_cast<std::size_t>(n.layout->MemberIndex(member))];
}

std::string Mapper::Text(const Node& owner, std::string_view member) {
    const Value& v = M(owner, member);
    // Null and empty text are not told apart in the records.
    if (v.IsNull()) return {};
    const Node* s = g_.Target(v);
    if (!s || s->kind != Node::Kind::String) Fail(owner, Where(owner, member) + ": not a string");
    return Materialise(owner, *s);
}

// Charges the text once per reference, not once per stored string: a tag of 100 bytes on 50 lines
// costs 5,000. It returns the graph's own string, and the caller makes the copy that was paid for.
const std::string& Mapper::Materialise(const Node& owner, const Node& string) {
    // Comparing before subtracting keeps the unsigned counter from wrapping round. The message
    // computes the budget afresh because textLeft_ has already shrunk.
    if (string.text.size() > textLeft_)
        Fail(owner, "the shared strings expand to more than " + std::to_string(TextBudget(g_)) +
                        " bytes of text, out of proportion to the file");
    textLeft_ -= string.text.size();
    return string.text;
}

// The stored type must match exactly; an Int64 is refused even if its value would fit. That is why
// the narrowing cast loses nothing.
std::int32_t Mapper::Int(const Node& owner, std::string_view member) {
    const Value& v = M(owner, member);
    if (!v.IsPrimitive() || v.type() != nrbf::PrimitiveType::Int32) Fail(owner, Where(owner, member) + ": not an Int32");
    return static_cast<std::int32_t>(v.AsInt64());
}

bool Mapper::Bool(const Node& owner, std::string_view member) {
    const Value& v = M(owner, member);
    if (!v.IsPrimitive() || v.type() != nrbf::PrimitiveType::Boolean) Fail(owner, Where(owner, member) + ": not a Boolean");
    return v.AsBool();
}

float Mapper::Single(const Node& owner, std::string_view member) {
    const Value& v = M(owner, member);
    if (!v.IsPrimitive() || v.type() != nrbf::PrimitiveType::Single) Fail(owner, Where(owner, member) + ": not a Single");
    return v.AsSingle();
}

std::optional<std::vector<Value>> Mapper::List(const Node& owner, std::string_view member, std::string_view listClass) {
    const Value& v = M(owner, member);
    std::string where = Where(owner, member);
    if (v.IsNull()) return std::nullopt;
    const Node* list = g_.Target(v);
    // The list's class name is compared through OurListClass, so a list of checkpoints cannot
    // stand in for a list of lines. The list must also be a system class, the opposite of what
    // Record asks of our own.
    if (!list || list->kind != Node::Kind::Object || !list->layout->IsSystem() || OurListClass(list->layout->name) != listClass)
        Fail(list ? *list : owner, where + ": not a " + std::string(listClass));
    const nrbf::ClassLayout& layout = *list->layout;
    for (const char* m : {"_items", "_size", "_version"})
        if (layout.MemberIndex(m) < 0) Fail(*list, where + ": list without '" + m + "'");
    const Value& sizeValue = M(*list, "_size");
    if (!sizeValue.IsPrimitive() || sizeValue.type() != nrbf::PrimitiveType::Int32) Fail(*list, where + "._size: not an Int32");
    std::int64_t size = sizeValue.AsInt64();
    const Value& itemsValue = M(*list, "_items");
    // A null array is tolerated for an empty list; with any other size it falls through to the
    // fault below.
    if (itemsValue.IsNull() && size == 0) return std::vector<Value>{};
    const Node* items = g_.Target(itemsValue);
    if (!items || items->kind != Node::Kind::Array || items->lengths.size() != 1)
        Fail(*list, where + "._items: not a one-dimensional array");
    // Negative sizes are ruled out before the cast to unsigned. The bound matters because the copy
    // below runs to begin() + size, which must stay inside the array.
    if (size < 0 || static_cast<std::uint64_t>(size) > items->values.size())
        Fail(*list, where + ": _size " + std::to_string(size) + " outside the " + std::to_string(items->values.size()) +
                        " items of _items");
    // Drops the padding: 8 slots with _size 5 give the first five values. Nulls among those five
    // are kept for the caller to judge.
    return std::vector<Value>(items->values.begin(), items->values.begin() + size);
}

// A volume goes straight to the mixer: a damaged file must not hand it NaN or 1e30.
float Mapper::Volume(const Node& owner, std::string_view member) {
    float v = Single(owner, member);
    // Needed besides the clamp, which would let NaN through because every comparison with it is
    // false. Infinity is refused too, whereas finite values are pulled into range: 1.5 becomes 1
    // and -0.2 becomes 0.
    if (!std::isfinite(v)) Fail(owner, Where(owner, member) + ": not a finite number");
    return std::clamp(v, 0.0f, 1.0f);
}

// The arguments may be evaluated in any order, so with several damaged members it is not fixed
// which one the error names.
MissionData Mapper::ReadMission(const Node& n) {
    return MissionData(Text(n, "description"), Text(n, "rewards"), Text(n, "energy"), Text(n, "time"),
                       Text(n, "difficulty"), Int(n, "index"), Int(n, "totalLevels"), Text(n, "objective"),
                       Int(n, "maxItems"), Text(n, "knot"));
}

GamebookState Mapper::ReadState(const Node& n) {
    GamebookState s;
    s.StoryState = Text(n, "StoryState");
    s.MissionData = Shared(M(n, "MissionData"), kMissionData, Where(n, "MissionData"), missions_, &Mapper::ReadMission);
    // Recovers the node's index from its address, the key under which IndexIdentities filed the
    // identity. So n must be a reference into g_.nodes; a copy of the node would give a
    // meaningless index.
    const auto index = static_cast<NodeIndex>(&n - g_.nodes.data());
    if (auto it = identities_.find(index); it != identities_.end()) {
        // A damaged identity costs only the replay, never the snapshot.
        try {
            s.identity = std::make_shared<SaveIdentity>(ReadIdentity(it->second));
        } catch (const nrbf::FormatError& e) {
            s.identityFault = e.what();
        }
    }
    return s;
}

Line Mapper::ReadLine(const Node& n) {
    Line line;
    line.text = Text(n, "text");
    auto items = List(n, "tags", kStringListClass);
    if (items) {
        // Engages the optional even for an empty list, so that "no tags" and "an empty list of
        // tags" survive a round trip as different values.
        line.tags.emplace();
        line.tags->reserve(items->size());
        for (const Value& v : *items) {
            const Node* s = g_.Target(v);
            if (!s || s->kind != Node::Kind::String) Fail(n, Where(n, "tags") + ": a tag that is not a string");
            line.tags->push_back(Materialise(n, *s));
        }
    }
    return line;
}

RenderedContent Mapper::ReadContent(const Node& n) {
    RenderedContent c;
    auto items = List(n, "PrintedLines", kLineListClass);
    // A null list reads as a page without lines, but a null line within a list is a fault.
    if (!items) return c;
    c.PrintedLines.reserve(items->size());
    for (const Value& v : *items) {
        // Lines are held by value and are not memoised: a line node referenced twice becomes two
        // copies, and its text is charged twice.
        const Node* line = Record(v, kLine, Where(n, "PrintedLines"));
        if (!line) Fail(n, Where(n, "PrintedLines") + ": a null line");
        c.PrintedLines.push_back(ReadLine(*line));
    }
    return c;
}

Checkpoint Mapper::ReadCheckpoint(const Node& n) {
    Checkpoint c;
    c.id = Int(n, "id");
    c.label = Text(n, "label");
    // The memo maps belong to the Mapper, so checkpoints that shared a snapshot or a page share it
    // again, and different snapshots can still share one mission.
    c.state = Shared(M(n, "state"), kGamebookState, Where(n, "state"), states_, &Mapper::ReadState);
    c.renderedContent = Shared(M(n, "renderedContent"), kRenderedContent, Where(n, "renderedContent"), contents_,
                               &Mapper::ReadContent);
    return c;
}

Checkpoints Mapper::ReadCheckpoints(const Node& n) {
    Checkpoints c;
    auto items = List(n, "checkpoints", kCheckpointListClass);
    if (!items) return c;
    c.checkpoints.reserve(items->size());
    for (const Value& v : *items) {
        const Node* cp = Record(v, kCheckpoint, Where(n, "checkpoints"));
        if (!cp) Fail(n, Where(n, "checkpoints") + ": a null checkpoint");
        c.checkpoints.push_back(ReadCheckpoint(*cp));
    }
    return c;
}

// The first eight members are read without asking, so they must be among the required ones in the
// layout. Any member added later needs a Has test here and a default in Settings.
Settings Mapper::ReadSettings(const Node& n) {
    Settings s;
    s.musicValue = Bool(n, "musicValue");
    s.musicVolume = Volume(n, "musicVolume");
    s.soundValue = Bool(n, "soundValue");
    s.soundVolume = Volume(n, "soundVolume");
    s.fontSizeValue = Int(n, "fontSizeValue");
    s.lineHeightValue = Int(n, "lineHeightValue");
    s.fontStyleValue = Int(n, "fontStyleValue");
    s.difficultyValue = Int(n, "difficultyValue");
    // Later additions: absent from older files, which keep the defaults.
    if (Has(n, "revealSpeedValue")) s.revealSpeedValue = Int(n, "revealSpeedValue");
    if (Has(n, "autoAdvanceValue")) s.autoAdvanceValue = Bool(n, "autoAdvanceValue");
    if (Has(n, "highContrastValue")) s.highContrastValue = Bool(n, "highContrastValue");
    if (Has(n, "uiScaleValue")) s.uiScaleValue = Int(n, "uiScaleValue");
    if (Has(n, "speechValue")) s.speechValue = Bool(n, "speechValue");
    if (Has(n, "speechRateValue")) s.speechRateValue = Int(n, "speechRateValue");
    if (Has(n, "speechVoiceValue")) s.speechVoiceValue = Int(n, "speechVoiceValue");
    return s;
}

// Lets FromGraph pick the Mapper method by record type. The primary template has no body, so a
// type without a specialisation fails to build instead of misbehaving at run time.
template <class T>
T ReadRoot(Mapper& mapper, const Node& n);
template <> GamebookState ReadRoot(Mapper& m, const Node& n) { return m.ReadState(n); }
template <> MissionData ReadRoot(Mapper& m, const Node& n) { return m.ReadMission(n); }
template <> Checkpoints ReadRoot(Mapper& m, const Node& n) { return m.ReadCheckpoints(n); }
template <> Checkpoint ReadRoot(Mapper& m, const Node& n) { return m.ReadCheckpoint(n); }
template <> RenderedContent ReadRoot(Mapper& m, const Node& n) { return m.ReadContent(n); }
template <> Line ReadRoot(Mapper& m, const Node& n) { return m.ReadLine(n); }
template <> Settings ReadRoot(Mapper& m, const Node& n) { return m.ReadSettings(n); }

}  // namespace

template <class T>
nrbf::Graph ToGraph(const T& record) {
    Builder b;
    b.graph.root = b.Of(record);
    // The move is spelled out because a member of a local object is not moved implicitly; without
    // it the whole graph would be copied.
    return std::move(b.graph);
}

// Parses the stream without deciding which record it holds; the checks against a wanted type come
// in FromGraph.
nrbf::Graph ReadGraph(std::span<const std::uint8_t> bytes) {
    nrbf::ReadOptions options;
    options.untypedMembers = UntypedMembers;
    return nrbf::Read(bytes, options);
}

// Gives an empty name when the root is null or is not an object, so callers need no separate test.
std::string RootClassName(const nrbf::Graph& graph) {
    const Node* root = graph.Target(graph.root);
    return root && root->kind == Node::Kind::Object ? root->layout->name : std::string();
}

template <class T>
std::shared_ptr<T> FromGraph(const nrbf::Graph& graph) {
    if (graph.root.IsNull()) return nullptr;
    const Node* root = graph.Target(graph.root);
    std::string_view wanted = RecordClassName<T>();
    // Only another of our own record classes counts as the wrong record. A root of an unknown or
    // system class, or one that is no object, goes on to Mapper::Record and ends as a FormatError.
    if (root && root->kind == Node::Kind::Object && root->layout->name != wanted && !root->layout->IsSystem() &&
        IsRecordClass(root->layout->name))
        throw WrongRecordError(std::string(wanted), root->layout->name);
    Mapper mapper(graph);
    // Cannot be null here, since a null root has already returned.
    const Node* n = mapper.Record(graph.root, wanted, "root");
    return std::make_shared<T>(ReadRoot<T>(mapper, *n));
}

template <class T>
std::vector<std::uint8_t> Serialize(const T& record) {
    return nrbf::Write(ToGraph(record));
}

// The templates are defined in this source file, so each type used elsewhere must be instantiated
// here. A new record also needs an Of overload in Builder and specialisations of RecordClassName
// and ReadRoot.
#define KELVANE_RECORD(T)                                                  \
    template nrbf::Graph ToGraph<T>(const T&);                             \
    template std::shared_ptr<T> FromGraph<T>(const nrbf::Graph&);          \
    template std::vector<std::uint8_t> Serialize<T>(const T&);
KELVANE_RECORD(GamebookState)
KELVANE_RECORD(MissionData)
KELVANE_RECORD(Checkpoints)
KELVANE_RECORD(Checkpoint)
KELVANE_RECORD(RenderedContent)
KELVANE_RECORD(Line)
KELVANE_RECORD(Settings)
#undef KELVANE_RECORD

}  // namespace Kelvane
