/*
 * Serializes a graph in one forward pass, appending to a single buffer. Run writes the header and
 * the root record, then empties a queue; WriteRecord picks the routine for each node's kind, and
 * WriteValue decides whether a value goes inline, becomes a reference or joins the queue. The id
 * table ties these together: a nonzero entry means the node's record is written, being written or
 * queued. Library records must come before the type byte of the record that names them, so the
 * Ensure calls precede any output of that record.
 */
#include "nrbf/Writer.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "nrbf/detail/RecordType.h"
#include "nrbf/detail/Utf8.h"

namespace nrbf {
namespace {

using namespace detail;

[[noreturn]] void Misuse(const std::string& what) { throw std::invalid_argument("nrbf::Write: " + what); }

// Good for one Run: ids, seen classes and output accumulate, and the buffer is moved out at the
// end. It keeps a reference to the graph and pointers to its layouts, so the graph must outlive it
// unchanged.
class Emitter {
public:
    explicit Emitter(const Graph& graph) : g_(graph), ids_(graph.nodes.size(), 0) {}

    std::vector<std::uint8_t> Run();

private:
    // The id is that of the object record that last spelled the class out in full; later instances
    // name it instead of repeating the member list.
    struct ClassSeen {
        std::int32_t id;
        const ClassLayout* layout;
    };

    void U8(std::uint8_t b) { out_.push_back(b); }
    // Lowest byte first, and bits above the n bytes are dropped: 0x1234 with n = 2 gives 34 12.
    void UIntN(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { UIntN(static_cast<std::uint32_t>(v), 4); }
    void Lps(const std::string& s);

    const Node& At(NodeIndex index) const;
    std::int32_t Assign(NodeIndex index);
    void EnsureLibrary(const std::string& name);
    void EnsureLibraries(const MemberType& type);
    void WriteAdditionalInfo(const MemberType& type);

    void WriteRecord(NodeIndex index, std::int32_t id);
    void WriteString(const Node& node, std::int32_t id);
    void WriteObject(const Node& node, std::int32_t id);
    void WriteArray(const Node& node, std::int32_t id);
    void WriteItems(const Node& node, const MemberType& itemType);
    void WriteValue(const MemberType& declared, const Value& value);
    void WriteRaw(PrimitiveType type, const Value& value);
    void WriteChar(std::uint32_t code);

    const Graph& g_;
    std::vector<std::uint8_t> out_;
    std::int32_t counter_ = 0;
    // One slot per node; 0 means no id yet, which works because the counter is incremented before
    // use. Inline value types are never entered here.
    std::vector<std::int32_t> ids_;
    std::unordered_map<std::string, std::int32_t> libraries_;
    std::unordered_map<std::string, ClassSeen> classes_;
    // Nodes that have an id and have been referred to, but whose records are still to be written.
    std::deque<NodeIndex> queue_;
};

// The length goes out in groups of seven bits, lowest first, with the high bit set on all but the
// last byte: 300 becomes AC 02. The loop tests at its end so that an empty string still gets its
// single 00 byte.
void Emitter::Lps(const std::string& s) {
    if (s.size() > 0x7FFFFFFFu) Misuse("string longer than 2^31-1 bytes");
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        U8(n ? (b | 0x80) : b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
}

const Node& Emitter::At(NodeIndex index) const {
    if (index >= g_.nodes.size()) Misuse("reference to node " + std::to_string(index) + " of " + std::to_string(g_.nodes.size()));
    return g_.nodes[index];
}

// Reserves an id without writing anything; repeated calls return the same one. The At call is
// there for its range check, which must come before ids_ is indexed.
std::int32_t Emitter::Assign(NodeIndex index) {
    At(index);
    if (ids_[index] == 0) ids_[index] = ++counter_;
    return ids_[index];
}

// Writes the record on the spot, so it may not be called once a record's own header has begun. An
// empty name, as system classes have, needs no record.
void Emitter::EnsureLibrary(const std::string& name) {
    if (name.empty() || libraries_.count(name)) return;
    std::int32_t id = ++counter_;
    libraries_.emplace(name, id);
    U8(kBinaryLibrary);
    I32(id);
    Lps(name);
}

void Emitter::EnsureLibraries(const MemberType& type) {
    if (type.binaryType == BinaryType::Class) {
        // Refused here because EnsureLibrary silently skips an empty name, and the lookup in
        // WriteAdditionalInfo would then fail with a different exception.
        if (type.library.empty()) Misuse("class member type '" + type.className + "' without a library");
        EnsureLibrary(type.library);
    }
}

// Expects EnsureLibraries to have run for the same type, since the library id is looked up and not
// created. Types in the default branch are fully described by their type byte.
void Emitter::WriteAdditionalInfo(const MemberType& type) {
    switch (type.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        if (!IsStorablePrimitive(type.primitive)) Misuse("primitive member type " + std::to_string(static_cast<int>(type.primitive)));
        U8(static_cast<std::uint8_t>(type.primitive));
        break;
    case BinaryType::SystemClass: Lps(type.className); break;
    case BinaryType::Class:
        Lps(type.className);
        I32(libraries_.at(type.library));
        break;
    default: break;
    }
}

// The id is passed in rather than read from ids_, because inline value types have one that is not
// stored there.
void Emitter::WriteRecord(NodeIndex index, std::int32_t id) {
    const Node& node = At(index);
    switch (node.kind) {
    case Node::Kind::String: WriteString(node, id); break;
    case Node::Kind::Object: WriteObject(node, id); break;
    case Node::Kind::Array: WriteArray(node, id); break;
    }
}

void Emitter::WriteString(const Node& node, std::int32_t id) {
    U8(kBinaryObjectString);
    I32(id);
    Lps(node.text);
}

void Emitter::WriteObject(const Node& node, std::int32_t id) {
    if (!node.layout) Misuse("object node without a class layout");
    const ClassLayout& layout = *node.layout;
    // Checked before any output; the loop at the end indexes memberTypes by value position and
    // relies on equal sizes.
    if (layout.memberTypes.size() != layout.memberNames.size() || node.values.size() != layout.memberNames.size())
        Misuse("class '" + layout.name + "': member names, types and values differ in number");
    EnsureLibrary(layout.library);
    for (const MemberType& t : layout.memberTypes) EnsureLibraries(t);

    // The separator keeps name and library apart, so that "AB" with "C" and "A" with "BC" get
    // different keys.
    std::string key = layout.name + '\n' + layout.library;
    auto seen = classes_.find(key);
    // Equal pointers settle it cheaply; otherwise names and types are compared, so separate but
    // identical layouts still share one description. If a class turns up with another layout, it
    // is written in full and replaces the entry: layouts A, B, A under one name give three full
    // records.
    bool same = seen != classes_.end() &&
                (seen->second.layout == &layout || (seen->second.layout->memberNames == layout.memberNames &&
                                                    seen->second.layout->memberTypes == layout.memberTypes));
    if (same) {
        U8(kClassWithId);
        I32(id);
        I32(seen->second.id);
    } else {
        classes_.insert_or_assign(key, ClassSeen{id, &layout});
        U8(layout.IsSystem() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
        I32(id);
        Lps(layout.name);
        I32(static_cast<std::int32_t>(layout.memberNames.size()));
        for (const std::string& m : layout.memberNames) Lps(m);
        for (const MemberType& t : layout.memberTypes) U8(static_cast<std::uint8_t>(t.binaryType));
        // A second pass, because the format puts all the type bytes first and then the details of
        // those types that have any.
        for (const MemberType& t : layout.memberTypes) WriteAdditionalInfo(t);
        if (!layout.IsSystem()) I32(libraries_.at(layout.library));
    }
    for (std::size_t i = 0; i < node.values.size(); ++i) WriteValue(layout.memberTypes[i], node.values[i]);
}

void Emitter::WriteArray(const Node& node, std::int32_t id) {
    auto length = static_cast<std::int32_t>(node.values.size());
    switch (node.arrayRecord) {
    case ArrayRecord::Object:
    case ArrayRecord::String:
        U8(node.arrayRecord == ArrayRecord::Object ? kArraySingleObject : kArraySingleString);
        I32(id);
        I32(length);
        WriteItems(node, node.arrayRecord == ArrayRecord::Object ? MemberType::Object() : MemberType::String());
        return;
    case ArrayRecord::Primitive:
        if (!IsStorablePrimitive(node.itemType.primitive)) Misuse("primitive array without an item type");
        U8(kArraySinglePrimitive);
        I32(id);
        I32(length);
        U8(static_cast<std::uint8_t>(node.itemType.primitive));
        for (const Value& v : node.values) WriteRaw(node.itemType.primitive, v);
        return;
    case ArrayRecord::Binary: break;
    }
    std::uint64_t count = 1;
    for (std::int32_t l : node.lengths) count *= static_cast<std::uint64_t>(l < 0 ? 0 : l);
    // Lengths 2 and 3 need exactly 6 values. The test for no lengths is separate because the empty
    // product is 1 and would match a one-item array.
    if (node.lengths.empty() || count != node.values.size()) Misuse("array dimensions do not match its item count");
    // Array types numbered 3 and up carry a lower bound per dimension, written after all the
    // lengths.
    bool offsets = static_cast<int>(node.arrayType) >= 3;
    if (offsets && node.lowerBounds.size() != node.lengths.size()) Misuse("offset array without its lower bounds");
    EnsureLibraries(node.itemType);
    U8(kBinaryArray);
    I32(id);
    U8(static_cast<std::uint8_t>(node.arrayType));
    I32(static_cast<std::int32_t>(node.lengths.size()));
    for (std::int32_t l : node.lengths) I32(l);
    if (offsets)
        for (std::int32_t b : node.lowerBounds) I32(b);
    U8(static_cast<std::uint8_t>(node.itemType.binaryType));
    WriteAdditionalInfo(node.itemType);
    WriteItems(node, node.itemType);
}

// Primitive items go out raw, without tags. Otherwise adjacent nulls are gathered into one record:
// three nulls become type 13 and the byte 03, while 300 need type 14 and a four-byte count.
void Emitter::WriteItems(const Node& node, const MemberType& itemType) {
    if (itemType.binaryType == BinaryType::Primitive) {
        for (const Value& v : node.values) WriteRaw(itemType.primitive, v);
        return;
    }
    std::size_t i = 0;
    while (i < node.values.size()) {
        if (!node.values[i].IsNull()) {
            WriteValue(itemType, node.values[i++]);
            continue;
        }
        std::size_t run = 0;
        while (i < node.values.size() && node.values[i].IsNull()) ++run, ++i;
        if (run == 1) {
            U8(kObjectNull);
        } else if (run < 256) {
            U8(kObjectNullMultiple256);
            U8(static_cast<std::uint8_t>(run));
        } else {
            U8(kObjectNullMultiple);
            I32(static_cast<std::int32_t>(run));
        }
    }
}

// Primitive members carry no tag because their type is already declared; everything else starts
// with a record byte. Nulls are written singly here, as runs are only formed in WriteItems.
void Emitter::WriteValue(const MemberType& declared, const Value& value) {
    if (declared.binaryType == BinaryType::Primitive) {
        WriteRaw(declared.primitive, value);
        return;
    }
    if (value.IsNull()) {
        U8(kObjectNull);
        return;
    }
    if (value.IsPrimitive()) {
        if (declared.binaryType != BinaryType::Object)
            Misuse("primitive value for a member declared " + std::string(BinaryTypeName(declared.binaryType)));
        U8(kMemberPrimitiveTyped);
        U8(static_cast<std::uint8_t>(value.type()));
        WriteRaw(value.type(), value);
        return;
    }
    const Node& target = At(value.node());
    bool isString = target.kind == Node::Kind::String;
    // Only strings fit String members, and strings fit only String or Object members. Arrays,
    // objects and class names are not told apart.
    if ((declared.binaryType == BinaryType::String) != isString && declared.binaryType != BinaryType::Object)
        Misuse("value of the wrong kind for a member declared " + std::string(BinaryTypeName(declared.binaryType)));
    // The negated fresh number is not remembered, so each use of the node is written out again in
    // full. After id 4 the next inline record gets -5.
    if (target.valueType && !isString) {
        WriteRecord(value.node(), -(++counter_));
        return;
    }
    // Must be read before Assign, which would make every node look known.
    bool known = ids_[value.node()] != 0;
    std::int32_t id = Assign(value.node());
    if (known) {
        U8(kMemberReference);
        I32(id);
    } else if (isString) {
        WriteString(target, id);
    } else {
        // Queuing instead of recursing keeps long chains of references off the call stack. The id
        // just assigned ensures the node is queued only once.
        queue_.push_back(value.node());
        U8(kMemberReference);
        I32(id);
    }
}

// Takes as many bytes as the UTF-8 form needs, with no length in front: U+00E9 becomes C3 A9.
void Emitter::WriteChar(std::uint32_t code) {
    std::string bytes;
    AppendUtf8(bytes, code);
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

// The types must match exactly; an Int32 value is refused where Int64 is declared.
void Emitter::WriteRaw(PrimitiveType type, const Value& value) {
    if (!value.IsPrimitive() || value.type() != type)
        Misuse("value does not match the declared primitive type " + std::string(PrimitiveTypeName(type)));
    std::uint64_t bits = value.bits();
    switch (type) {
    case PrimitiveType::Boolean: U8(bits ? 1 : 0); return;
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: UIntN(bits, 1); return;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: UIntN(bits, 2); return;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: UIntN(bits, 4); return;
    case PrimitiveType::Char: WriteChar(static_cast<std::uint32_t>(bits)); return;
    case PrimitiveType::Decimal:
        // For a Decimal, the bits are an index into the graph's list of decimal texts.
        if (bits >= g_.decimals.size()) Misuse("Decimal value without its text");
        Lps(g_.decimals[bits]);
        return;
    // Whatever is not listed above takes eight bytes, as Int64 and Double do; a narrower type
    // needs its own case.
    default: UIntN(bits, 8); return;
    }
}

std::vector<std::uint8_t> Emitter::Run() {
    if (g_.root.IsPrimitive()) Misuse("the root must be an object, an array or a string");
    // Assigned before anything else, which makes the root's id 1. A null root leaves 0 in the
    // header and gets no record.
    std::int32_t rootId = g_.root.IsRef() ? Assign(g_.root.node()) : 0;
    U8(kHeader);
    I32(rootId);
    I32(-1);
    I32(1);
    I32(0);
    auto drain = [this] {
        while (!queue_.empty()) {
            NodeIndex next = queue_.front();
            queue_.pop_front();
            // Writing a record may queue more nodes, so the loop tests the queue afresh each time.
            WriteRecord(next, ids_[next]);
        }
    };
    if (g_.root.IsRef()) {
        WriteRecord(g_.root.node(), rootId);
        drain();
    }
    for (const Value& extra : g_.extraObjects) {
        if (!extra.IsRef()) Misuse("an extra top-level value that is not an object");
        if (At(extra.node()).kind != Node::Kind::Object) Misuse("an extra top-level value that is not an object");
        // An extra listed twice, or reached from an earlier extra, is skipped here as well.
        if (ids_[extra.node()] != 0) continue;  // the root already reaches it
        WriteRecord(extra.node(), Assign(extra.node()));
        drain();
    }
    U8(kMessageEnd);
    return std::move(out_);
}

}  // namespace

std::vector<std::uint8_t> Write(const Graph& graph) {
    Emitter emitter(graph);
    return emitter.Run();
}

}  // namespace nrbf
