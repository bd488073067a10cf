/*
 * Parses an NRBF byte stream into a Graph in one forward pass, followed by a step that fills in
 * references. Run checks the header and then takes records until the end record; ReadObjectRecord
 * dispatches each object, and ReadValue calls it again for objects nested in members or items.
 * Nodes are appended as their records start, so an outer object comes before its contents.
 * References are noted as fixups and set by Resolve, since an id may be defined later than it is
 * used. Malformed input ends the read through Fail with the offset of the fault.
 */
#include "nrbf/Reader.h"

#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "nrbf/detail/Cursor.h"
#include "nrbf/detail/RecordType.h"
#include "nrbf/detail/Utf8.h"

namespace nrbf {
namespace {

using namespace detail;

// Checked before the dimension vectors are sized from the rank.
constexpr std::int32_t kMaxRank = 32;

std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

// The records that define an object and so yield a node. ReadObjectRecord must be given one of
// these tags, because its default branch takes whatever is left as a single-dimension array.
bool IsObjectRecord(std::uint8_t tag) {
    switch (tag) {
    case kClassWithId: case kSystemClassWithMembers: case kClassWithMembers:
    case kSystemClassWithMembersAndTypes: case kClassWithMembersAndTypes:
    case kBinaryObjectString: case kBinaryArray: case kArraySinglePrimitive:
    case kArraySingleObject: case kArraySingleString:
        return true;
    default:
        return false;
    }
}

bool IsArrayType(BinaryType t) {
    return t == BinaryType::ObjectArray || t == BinaryType::StringArray || t == BinaryType::PrimitiveArray;
}

// Takes an optional minus sign, at least one digit and, after a point, at least one more: "-12.50"
// passes, while "", ".5", "5.", "+1" and "1e3" fail.
bool IsDecimalText(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (digits == 0) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t frac = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++frac;
        if (frac == 0) return false;
    }
    return i == s.size();
}

// Holds the state of a single read. Run moves the graph out at the end, so a Parser cannot be used
// again, and after a failure its contents are incomplete.
class Parser : private Cursor {
public:
    Parser(std::span<const std::uint8_t> data, const ReadOptions& options)
        : Cursor(data), options_(options), slotBudget_(data.size()) {}

    Graph Run();

private:
    // A reference still to be set: values[slot] of node is to point to the object with this id.
    // The offset is that of the reference record, so that an unknown id can be reported where it
    // was used.
    struct Fixup {
        NodeIndex node;
        std::uint32_t slot;
        std::int32_t id;
        std::size_t offset;
    };

    void ReadHeader();
    void ReadLibrary();
    const std::string& LibraryName(std::int32_t id, std::size_t at) const;
    NodeIndex ReadObjectRecord(std::uint8_t tag, std::size_t at);
    NodeIndex NewNode(Node::Kind kind, std::int32_t id, std::size_t at);
    NodeIndex ReadString(std::size_t at);
    NodeIndex ReadClass(std::uint8_t tag, std::size_t at);
    NodeIndex ReadClassWithId(std::size_t at);
    void ReadMemberTypes(ClassLayout& layout);
    MemberType ReadAdditionalInfo(BinaryType type);
    PrimitiveType ReadPrimitiveType(const char* what);
    void ReadMemberValues(NodeIndex node, const ClassLayout& layout);
    NodeIndex ReadSingleArray(std::uint8_t tag, std::size_t at);
    NodeIndex ReadBinaryArray(std::size_t at);
    void TakeSlots(std::uint64_t count, std::size_t at);
    void ReadItems(NodeIndex node, const MemberType& itemType, std::uint64_t count);
    Value ReadValue(const MemberType& declared, NodeIndex owner, std::uint32_t slot);
    Value ReadRaw(PrimitiveType type);
    Value ReadChar();
    void Resolve(Graph& graph) const;

    // Held by reference, so the options must outlive the parser.
    const ReadOptions& options_;
    // Array items that may still be declared, over all arrays together; starts at the stream's
    // size in bytes and is lowered by TakeSlots.
    std::uint64_t slotBudget_;
    // Object records currently open, one inside the other.
    int depth_ = 0;
    std::int32_t rootId_ = 0;
    Graph graph_;
    // Negative ids belong to inline value types and are left out, so no reference can find them.
    std::unordered_map<std::int32_t, NodeIndex> objects_;                             // positive ids
    // Keyed by the object id of the record that described the class, negative ids included,
    // because ClassWithId names its layout by that id.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> classes_;   // every class record
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<Fixup> fixups_;
};

void Parser::ReadHeader() {
    if (data_.empty()) Fail(0, "empty stream");
    if (data_[0] != kHeader) Fail(0, "not an NRBF stream: first byte " + Hex(data_[0]) + ", expected the header record 0x0");
    // One tag byte and four 32-bit integers: 1 + 4 * 4 = 17.
    Need(17, "header record");
    ++pos_;
    rootId_ = I32("root id");
    I32("header id");  // ignored by design of the format
    std::size_t at = pos_;
    std::int32_t major = I32("major version");
    std::int32_t minor = I32("minor version");
    if (major != 1 || minor != 0)
        Fail(at, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
}

void Parser::ReadLibrary() {
    // The caller has already consumed the tag byte, so the record starts one byte back.
    std::size_t at = pos_ - 1;
    std::int32_t id = I32("library id");
    std::string name = Lps("library name");
    if (id == 0) Fail(at, "library id 0");
    // A second definition is refused, since emplace would keep the first name and silently drop
    // the new one.
    if (!libraries_.emplace(id, std::move(name)).second) Fail(at, "library id " + std::to_string(id) + " defined twice");
}

const std::string& Parser::LibraryName(std::int32_t id, std::size_t at) const {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) Fail(at, "library id " + std::to_string(id) + " is used before any library record defines it");
    return it->second;
}

// Appends an empty node and registers its id; the caller fills in the rest. Callers keep the
// returned index and not a reference, because reading nested records grows the node table and may
// move its elements.
NodeIndex Parser::NewNode(Node::Kind kind, std::int32_t id, std::size_t at) {
    if (id == 0) Fail(at, "object id 0");
    Node n;
    n.kind = kind;
    n.id = id;
    n.offset = at;
    // The sign of the id alone marks an inline value type. Such ids are not entered in objects_,
    // so they are not checked for duplicates there.
    n.valueType = id < 0;
    graph_.nodes.push_back(std::move(n));
    auto index = static_cast<NodeIndex>(graph_.nodes.size() - 1);
    if (id > 0 && !objects_.emplace(id, index).second) Fail(at, "object id " + std::to_string(id) + " defined twice");
    return index;
}

NodeIndex Parser::ReadObjectRecord(std::uint8_t tag, std::size_t at) {
    // Each nested object adds several stack frames, so the limit guards the call stack. With
    // maxDepth 2, an object inside a top-level object is read and a third level fails.
    if (++depth_ > options_.maxDepth) Fail(at, "records nested deeper than " + std::to_string(options_.maxDepth));
    NodeIndex node;
    switch (tag) {
    case kBinaryObjectString: node = ReadString(at); break;
    case kClassWithId: node = ReadClassWithId(at); break;
    case kSystemClassWithMembers: case kClassWithMembers:
    case kSystemClassWithMembersAndTypes: case kClassWithMembersAndTypes: node = ReadClass(tag, at); break;
    case kBinaryArray: node = ReadBinaryArray(at); break;
    // Only the three ArraySingle* tags get here, given that the caller tested the tag with
    // IsObjectRecord.
    default: node = ReadSingleArray(tag, at); break;
    }
    --depth_;
    return node;
}

NodeIndex Parser::ReadString(std::size_t at) {
    std::int32_t id = I32("string id");
    std::string text = Lps("string");
    NodeIndex node = NewNode(Node::Kind::String, id, at);
    graph_.nodes[node].text = std::move(text);
    return node;
}

PrimitiveType Parser::ReadPrimitiveType(const char* what) {
    // Taken before the byte is read, so that the error points at the type byte itself.
    std::size_t at = pos_;
    auto t = static_cast<PrimitiveType>(U8(what));
    if (!IsStorablePrimitive(t)) Fail(at, std::string(what) + " " + std::to_string(static_cast<int>(t)) + " is not a primitive type");
    return t;
}

MemberType Parser::ReadAdditionalInfo(BinaryType type) {
    MemberType m;
    m.binaryType = type;
    switch (type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: m.primitive = ReadPrimitiveType("member primitive type"); break;
    case BinaryType::SystemClass: m.className = Lps("system class name"); break;
    case BinaryType::Class: {
        m.className = Lps("class name");
        std::size_t at = pos_;
        // The library must already be defined: the name is copied into the type at once, with no
        // later fixup as there is for objects.
        m.library = LibraryName(I32("library id"), at);
        break;
    }
    default: break;
    }
    return m;
}

// The stream holds one type byte for each member first and then the extra details of those members
// that have any. Two passes are therefore needed: for an Int32 and a String member the bytes are
// 0, 1 and then a single 8 for Int32.
void Parser::ReadMemberTypes(ClassLayout& layout) {
    std::size_t count = layout.memberNames.size();
    Need(count, "member types");
    std::vector<BinaryType> kinds(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = pos_;
        std::uint8_t b = U8("member type");
        if (b > 7) Fail(at, "member '" + layout.memberNames[i] + "' has unknown binary type " + std::to_string(b));
        kinds[i] = static_cast<BinaryType>(b);
    }
    layout.memberTypes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) layout.memberTypes.push_back(ReadAdditionalInfo(kinds[i]));
}

NodeIndex Parser::ReadClass(std::uint8_t tag, std::size_t at) {
    auto layout = std::make_shared<ClassLayout>();
    std::int32_t id = I32("object id");
    layout->name = Lps("class name");
    if (layout->name.empty()) Fail(at, "class record without a class name");
    std::int32_t members = Count("member count", 1);
    layout->memberNames.reserve(static_cast<std::size_t>(members));
    for (std::int32_t i = 0; i < members; ++i) layout->memberNames.push_back(Lps("member name"));

    bool typed = tag == kClassWithMembersAndTypes || tag == kSystemClassWithMembersAndTypes;
    // The member types precede the class's own library id in the record, so these two steps cannot
    // be swapped.
    if (typed) ReadMemberTypes(*layout);
    if (tag == kClassWithMembersAndTypes || tag == kClassWithMembers) {
        std::size_t libAt = pos_;
        layout->library = LibraryName(I32("library id"), libAt);
    }
    if (!typed) {
        layout->typesInStream = false;
        // The record names its members but not their types, so the caller's hook may supply them.
        if (options_.untypedMembers) layout->memberTypes = options_.untypedMembers(layout->name, layout->memberNames);
        // With no hook, or an answer of the wrong length, each member becomes Object, the
        // declaration under which ReadValue takes strings, boxed primitives, classes and arrays
        // alike. ReadMemberValues relies on one type per name.
        if (layout->memberTypes.size() != layout->memberNames.size())
            layout->memberTypes.assign(layout->memberNames.size(), MemberType::Object());
    }
    NodeIndex node = NewNode(Node::Kind::Object, id, at);
    // Registered before the members are read, because a member may hold another instance of the
    // same class as a ClassWithId record naming this id.
    if (!classes_.emplace(id, layout).second) Fail(at, "class id " + std::to_string(id) + " defined twice");
    graph_.nodes[node].layout = layout;
    ReadMemberValues(node, *layout);
    return node;
}

NodeIndex Parser::ReadClassWithId(std::size_t at) {
    std::int32_t id = I32("object id");
    std::size_t metaAt = pos_;
    std::int32_t metadataId = I32("metadata id");
    auto it = classes_.find(metadataId);
    if (it == classes_.end()) Fail(metaAt, "metadata id " + std::to_string(metadataId) + " names no earlier class record");
    // Copies the pointer so that this instance shares the layout; nested class records may add to
    // classes_ while the members are read.
    std::shared_ptr<const ClassLayout> layout = it->second;
    NodeIndex node = NewNode(Node::Kind::Object, id, at);
    graph_.nodes[node].layout = layout;
    ReadMemberValues(node, *layout);
    return node;
}

// Collects the values in a local vector and stores them at the end. Reading a member may append
// nodes and move the table, so the node is looked up by index again afterwards. Until then the
// node's own values stay empty, which is why references wait for Resolve.
void Parser::ReadMemberValues(NodeIndex node, const ClassLayout& layout) {
    std::vector<Value> values;
    values.reserve(layout.memberNames.size());
    for (std::size_t i = 0; i < layout.memberNames.size(); ++i)
        values.push_back(ReadValue(layout.memberTypes[i], node, static_cast<std::uint32_t>(i)));
    graph_.nodes[node].values = std::move(values);
}

// Limits what ReadItems reserves. A count must fit both the bytes left and the shared budget: in a
// stream of 100 bytes, an array of 60 items leaves a budget of 40, so a nested array of 60 fails
// even if 60 bytes remain.
void Parser::TakeSlots(std::uint64_t count, std::size_t at) {
    if (count > Remaining() || count > slotBudget_)
        Fail(at, "array of " + std::to_string(count) + " items cannot be encoded in the " + std::to_string(Remaining()) +
                     " bytes left");
    slotBudget_ -= count;
}

NodeIndex Parser::ReadSingleArray(std::uint8_t tag, std::size_t at) {
    std::int32_t id = I32("array id");
    std::size_t lengthAt = pos_;
    std::int32_t length = I32("array length");
    if (length < 0) Fail(lengthAt, "array length is negative (" + std::to_string(length) + ")");
    MemberType itemType = tag == kArraySingleString ? MemberType::String() : MemberType::Object();
    ArrayRecord record = tag == kArraySingleString ? ArrayRecord::String : ArrayRecord::Object;
    if (tag == kArraySinglePrimitive) {
        itemType = MemberType::Primitive(ReadPrimitiveType("array item type"));
        record = ArrayRecord::Primitive;
        // Multiplied in 64 bits, so a length near 2^31 cannot wrap round and pass the test below.
        std::uint64_t bytes = static_cast<std::uint64_t>(length) * MinPrimitiveSize(static_cast<std::uint8_t>(itemType.primitive));
        if (bytes > Remaining())
            Fail(lengthAt, "array of " + std::to_string(length) + " " + std::string(PrimitiveTypeName(itemType.primitive)) +
                               " values runs past the end (" + std::to_string(Remaining()) + " bytes left)");
    }
    TakeSlots(static_cast<std::uint64_t>(length), lengthAt);
    NodeIndex node = NewNode(Node::Kind::Array, id, at);
    // This reference is good only until ReadItems, which can append nodes and move the table. For
    // the same reason ReadItems gets the local itemType and not n.itemType, which could dangle
    // halfway through the items.
    Node& n = graph_.nodes[node];
    n.arrayRecord = record;
    n.itemType = itemType;
    n.lengths = {length};
    ReadItems(node, itemType, static_cast<std::uint64_t>(length));
    return node;
}

NodeIndex Parser::ReadBinaryArray(std::size_t at) {
    std::int32_t id = I32("array id");
    std::size_t typeAt = pos_;
    std::uint8_t type = U8("array type");
    if (type > 5) Fail(typeAt, "unknown binary array type " + std::to_string(type));
    std::size_t rankAt = pos_;
    std::int32_t rank = I32("array rank");
    if (rank < 1 || rank > kMaxRank) Fail(rankAt, "array rank " + std::to_string(rank) + " is outside 1.." + std::to_string(kMaxRank));
    // Types 3 to 5 are the *Offset forms, which carry a lower bound for each dimension after the
    // lengths, hence 8 bytes per dimension instead of 4.
    bool offsets = type >= 3;
    Need(static_cast<std::uint64_t>(rank) * (offsets ? 8 : 4), "array dimensions");
    std::vector<std::int32_t> lengths(static_cast<std::size_t>(rank)), lowerBounds;
    std::uint64_t count = 1;
    for (auto& l : lengths) {
        std::size_t lAt = pos_;
        l = I32("array length");
        if (l < 0) Fail(lAt, "array length is negative (" + std::to_string(l) + ")");
        // Cannot overflow: the product so far and the new length are both below 2^31, so the
        // result stays below 2^62 and is checked before the next step. Lengths 3 and 4 give 12
        // items; a length of 0 makes the count 0 for good.
        count *= static_cast<std::uint64_t>(l);
        if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            Fail(lAt, "array dimensions multiply past 2^31 items");
    }
    if (offsets) {
        lowerBounds.resize(static_cast<std::size_t>(rank));
        for (auto& b : lowerBounds) b = I32("array lower bound");
    }
    std::size_t itemAt = pos_;
    std::uint8_t item = U8("array item type");
    if (item > 7) Fail(itemAt, "unknown array item binary type " + std::to_string(item));
    MemberType itemType = ReadAdditionalInfo(static_cast<BinaryType>(item));
    // For primitive items the smallest encoded size of one item gives a tighter bound than the
    // item count alone.
    std::uint64_t minBytes = itemType.binaryType == BinaryType::Primitive
                                 ? MinPrimitiveSize(static_cast<std::uint8_t>(itemType.primitive)) : 1;
    if (count * minBytes > Remaining())
        Fail(rankAt, "array of " + std::to_string(count) + " items runs past the end (" + std::to_string(Remaining()) + " bytes left)");
    TakeSlots(count, rankAt);
    NodeIndex node = NewNode(Node::Kind::Array, id, at);
    Node& n = graph_.nodes[node];
    n.arrayRecord = ArrayRecord::Binary;
    n.arrayType = static_cast<BinaryArrayType>(type);
    n.lengths = std::move(lengths);
    n.lowerBounds = std::move(lowerBounds);
    n.itemType = itemType;
    ReadItems(node, itemType, count);
    return node;
}

// Reads the items into a local vector and stores it last, as ReadMemberValues does. Primitive
// items follow one another without tags; others are records, where one record may stand for a run
// of nulls.
void Parser::ReadItems(NodeIndex node, const MemberType& itemType, std::uint64_t count) {
    std::vector<Value> items;
    items.reserve(static_cast<std::size_t>(count));
    if (itemType.binaryType == BinaryType::Primitive) {
        for (std::uint64_t i = 0; i < count; ++i) items.push_back(ReadRaw(itemType.primitive));
    } else {
        while (items.size() < count) {
            // Only peeks, since ReadValue must find the tag still unread when this is not a null
            // run.
            std::uint8_t tag = PeekU8();
            if (tag == kObjectNullMultiple256 || tag == kObjectNullMultiple) {
                std::size_t at = pos_++;
                // The 32-bit count is taken as unsigned, so a negative one turns into at least
                // 2^31 and fails the range test below; -1 becomes 4294967295.
                std::uint64_t run = tag == kObjectNullMultiple256 ? U8("null count") : static_cast<std::uint32_t>(I32("null count"));
                // With 5 items declared and 2 read, a run of 3 completes the array and a run of 4
                // is refused.
                if (run == 0 || run > count - items.size())
                    Fail(at, "null run of " + std::to_string(static_cast<std::int64_t>(run)) + " does not fit the " +
                                 std::to_string(count - items.size()) + " items left in the array");
                // New elements are default values, and a default Value is null.
                items.resize(items.size() + static_cast<std::size_t>(run));
            } else {
                // The current size is the position this value will take, nulls from earlier runs
                // included, and so the slot a fixup has to name.
                items.push_back(ReadValue(itemType, node, static_cast<std::uint32_t>(items.size())));
            }
        }
    }
    graph_.nodes[node].values = std::move(items);
}

// Reads one member or item and checks its record against the declared type. The caller must store
// the result at values[slot] of owner, because Resolve later overwrites that place when the value
// is a reference.
Value Parser::ReadValue(const MemberType& declared, NodeIndex owner, std::uint32_t slot) {
    if (declared.binaryType == BinaryType::Primitive) return ReadRaw(declared.primitive);
    std::size_t at = pos_;
    std::uint8_t tag = U8("member value");
    // Library records may stand directly before the value that needs them; they yield no value, so
    // reading goes on to the next tag.
    while (tag == kBinaryLibrary) {
        ReadLibrary();
        at = pos_;
        tag = U8("member value");
    }
    bool isString = declared.binaryType == BinaryType::String;
    bool isObject = declared.binaryType == BinaryType::Object;
    switch (tag) {
    case kObjectNull: return Value::Null();
    case kMemberReference: {
        std::int32_t id = I32("reference id");
        if (id <= 0) Fail(at, "reference to id " + std::to_string(id) + " (ids referenced must be positive)");
        fixups_.push_back({owner, slot, id, at});
        // A placeholder that keeps the slot occupied; index 0 means nothing here and is replaced
        // in Resolve.
        return Value::Ref(0);
    }
    case kMemberPrimitiveTyped:
        // A primitive with its own type byte fits only a member declared as Object; one declared
        // as Primitive was read without a tag at the top.
        if (!isObject) Fail(at, "boxed primitive where a " + std::string(BinaryTypeName(declared.binaryType)) + " was declared");
        return ReadRaw(ReadPrimitiveType("boxed primitive type"));
    case kObjectNullMultiple256:
    case kObjectNullMultiple: Fail(at, "null run outside an array");
    default: break;
    }
    if (!IsObjectRecord(tag)) Fail(at, "unexpected record type " + std::to_string(tag) + " where a value was expected");
    if (isString && tag != kBinaryObjectString)
        Fail(at, "record type " + std::to_string(tag) + " where a string was declared");
    if (!isString && !isObject && tag == kBinaryObjectString)
        Fail(at, "a string where a " + std::string(BinaryTypeName(declared.binaryType)) + " was declared");
    // An array member takes any of the four array records here; the item type is not compared with
    // the declaration.
    if (IsArrayType(declared.binaryType) && tag != kBinaryArray && tag != kArraySingleObject &&
        tag != kArraySinglePrimitive && tag != kArraySingleString)
        Fail(at, "record type " + std::to_string(tag) + " where an array was declared");
    return Value::Ref(ReadObjectRecord(tag, at));
}

// A Char is stored as UTF-8 without a length, so its first byte tells how many bytes to take. The
// bytes E2 82 AC give a length of 3 and the code point 0x20AC.
Value Parser::ReadChar() {
    std::size_t at = pos_;
    Need(1, "Char");
    std::size_t len = 1;
    std::uint8_t b0 = data_[pos_];
    if (b0 >= 0xF0) len = 4;
    else if (b0 >= 0xE0) len = 3;
    else if (b0 >= 0xC0) len = 2;
    Need(len, "Char");
    std::uint32_t code = 0;
    std::string_view bytes(reinterpret_cast<const char*>(data_.data() + pos_), len);
    // Also catches first bytes that cannot start a character, which the length choice above does
    // not rule out.
    if (Utf8Sequence(bytes, code) != len) Fail(at, "Char is not one UTF-8 character");
    pos_ += len;
    return Value::Raw(PrimitiveType::Char, code);
}

Value Parser::ReadRaw(PrimitiveType type) {
    std::size_t at = pos_;
    switch (type) {
    case PrimitiveType::Boolean: {
        std::uint8_t b = U8("Boolean");
        if (b > 1) Fail(at, "Boolean byte " + std::to_string(b) + " is neither 0 nor 1");
        return Value::Bool(b != 0);
    }
    case PrimitiveType::Byte: return Value::Raw(type, UIntN(1, "Byte"));
    // The cast to the signed 8-bit type comes before widening, so that the byte 0xFF becomes -1 in
    // all 64 bits and AsInt64 returns -1; as a Byte it stays 255. Int16 and Int32 follow the same
    // pattern.
    case PrimitiveType::SByte: return Value::Raw(type, static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(UIntN(1, "SByte")))));
    case PrimitiveType::Int16: return Value::Raw(type, static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(UIntN(2, "Int16")))));
    case PrimitiveType::UInt16: return Value::Raw(type, UIntN(2, "UInt16"));
    case PrimitiveType::Int32: return Value::Raw(type, static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(UIntN(4, "Int32")))));
    case PrimitiveType::UInt32: return Value::Raw(type, UIntN(4, "UInt32"));
    case PrimitiveType::Single: return Value::Raw(type, UIntN(4, "Single"));
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan: return Value::Raw(type, UIntN(8, "8-byte primitive"));
    case PrimitiveType::DateTime: {
        std::uint64_t v = UIntN(8, "DateTime");
        // The top two bits hold the kind, of which 0, 1 and 2 are accepted.
        if ((v >> 62) == 3) Fail(at, "DateTime with undefined kind 3");
        return Value::Raw(type, v);
    }
    case PrimitiveType::Char: return ReadChar();
    case PrimitiveType::Decimal: {
        std::string text = Lps("Decimal");
        if (!IsDecimalText(text)) Fail(at, "Decimal text '" + text + "' is not a decimal number");
        // The text goes into the graph's decimals table and the value holds its index there.
        return graph_.AddDecimal(std::move(text));
    }
    default: break;
    }
    Fail(at, "primitive type " + std::to_string(static_cast<int>(type)) + " cannot be stored");
}

// Runs after the last record, when all ids are known and each node has its values in place, so
// node and slot can be indexed directly. Forward references, shared objects and cycles are handled
// alike.
void Parser::Resolve(Graph& graph) const {
    for (const Fixup& f : fixups_) {
        auto it = objects_.find(f.id);
        if (it == objects_.end()) Fail(f.offset, "reference to object id " + std::to_string(f.id) + ", which the stream never defines");
        graph.nodes[f.node].values[f.slot] = Value::Ref(it->second);
    }
    // The root id follows the header's tag byte, hence offset 1 in the errors here.
    if (rootId_ == 0) {
        // Only an empty graph may say "no root"; ids are never 0 otherwise.
        if (!graph.nodes.empty()) Fail(1, "root id 0 in a stream that holds objects");
        graph.root = Value::Null();
        return;
    }
    // A negative root id fails here as well, since objects_ holds positive ids alone.
    auto it = objects_.find(rootId_);
    if (it == objects_.end()) Fail(1, "root id " + std::to_string(rootId_) + " names no object in the stream");
    graph.root = Value::Ref(it->second);
}

Graph Parser::Run() {
    ReadHeader();
    for (;;) {
        // Running out of bytes is an error at this point: only the end record closes a stream.
        if (Remaining() == 0) Fail(pos_, "stream ends before the end record");
        std::size_t at = pos_;
        std::uint8_t tag = data_[pos_++];
        if (tag == kMessageEnd) break;
        if (tag == kBinaryLibrary) { ReadLibrary(); continue; }
        if (tag == kMethodCall || tag == kMethodReturn)
            Fail(at, "remoting method call/return record: not an object graph");
        if (!IsObjectRecord(tag)) Fail(at, "unexpected record type " + std::to_string(tag) + " at top level");
        NodeIndex node = ReadObjectRecord(tag, at);
        // Negative ids mark value types, which are written inside their owner and cannot stand
        // alone.
        if (graph_.nodes[node].id < 0) Fail(at, "top-level record with negative id " + std::to_string(graph_.nodes[node].id));
    }
    if (Remaining() != 0) Fail(pos_, std::to_string(Remaining()) + " bytes after the end record");
    // Must come before the graph is moved out, as it writes to the nodes and sets the root.
    Resolve(graph_);
    graph_.streamBytes = data_.size();
    return std::move(graph_);
}

}  // namespace

Graph Read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    Parser parser(bytes, options);
    return parser.Run();
}

}  // namespace nrbf
