#pragma once
// The object model of one MS-NRBF stream: strings, class instances and arrays held in a
// table of nodes, and values that are null, a primitive or a reference to a node. Nodes
// refer to each other by index, so shared objects and cycles need no ownership tricks:
// the Graph owns everything.
//
// The reader (nrbf/Reader.h) returns a Graph; the writer (nrbf/Writer.h) writes one.
// Build a graph by hand with the Add* helpers:
//   nrbf::Graph g;
//   auto layout = std::make_shared<nrbf::ClassLayout>(...);
//   auto name = g.AddString("Bob");
//   g.root = nrbf::Value::Ref(g.AddObject(layout, {nrbf::Value::Ref(name)}));

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

enum class PrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8,
    Int64 = 9, SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14,
    UInt32 = 15, UInt64 = 16, Null = 17, String = 18,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4,
    ObjectArray = 5, StringArray = 6, PrimitiveArray = 7,
};

// The item layout of a BinaryArray record.
enum class BinaryArrayType : std::uint8_t {
    Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4,
    RectangularOffset = 5,
};

// Which array record a node came from (or is to be written as).
enum class ArrayRecord : std::uint8_t { Object, String, Primitive, Binary };

// "Int32", "Boolean", ...; "?" for a value outside the enumeration.
std::string_view PrimitiveTypeName(PrimitiveType type);
std::string_view BinaryTypeName(BinaryType type);
// True for the primitive types that may be stored untyped (not Null, not String).
bool IsStorablePrimitive(PrimitiveType type);

// The declared type of a member or of array items.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class: the library's name

    static MemberType Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }
    static MemberType PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }
    static MemberType SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}}; }
    static MemberType Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
    }
    bool operator==(const MemberType&) const = default;
};

// A class as its first record describes it; later instances (ClassWithId) share it.
struct ClassLayout {
    std::string name;                      // "Kelvane.Line", "System.Collections.Generic.List`1[[...]]"
    std::string library;                   // empty: the system library (mscorlib)
    std::vector<std::string> memberNames;  // in stream order
    std::vector<MemberType> memberTypes;   // one per member
    bool typesInStream = true;             // false: a ClassWithMembers record without types

    bool IsSystem() const { return library.empty(); }
    // Index of the member or -1.
    int MemberIndex(std::string_view member) const;
};

using NodeIndex = std::uint32_t;

class Value {
public:
    enum class Kind : std::uint8_t { Null, Primitive, Ref };

    Value() = default;
    static Value Null() { return {}; }
    static Value Ref(NodeIndex node);
    static Value Bool(bool v);
    static Value Int32(std::int32_t v);
    static Value Int64(std::int64_t v);
    static Value UInt64(std::uint64_t v);
    static Value Single(float v);
    static Value Double(double v);
    // The raw bits of any primitive: integers sign- or zero-extended to 64 bits, floating
    // point as their IEEE bits, Char as its code point, TimeSpan and DateTime as stored.
    // Decimal values keep an index into Graph::decimals.
    static Value Raw(PrimitiveType type, std::uint64_t bits);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsRef() const { return kind_ == Kind::Ref; }
    bool IsPrimitive() const { return kind_ == Kind::Primitive; }
    PrimitiveType type() const { return type_; }
    NodeIndex node() const { return node_; }
    std::uint64_t bits() const { return bits_; }

    bool AsBool() const { return bits_ != 0; }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits_); }
    std::uint64_t AsUInt64() const { return bits_; }
    // Single and Double values as double.
    double AsDouble() const;
    float AsSingle() const;

    bool operator==(const Value&) const = default;

private:
    Kind kind_ = Kind::Null;
    PrimitiveType type_ = PrimitiveType::Null;
    NodeIndex node_ = 0;
    std::uint64_t bits_ = 0;
};

struct Node {
    enum class Kind : std::uint8_t { String, Object, Array };

    Kind kind = Kind::String;
    std::int32_t id = 0;        // object id in the stream (negative: inline value type)
    std::size_t offset = 0;     // where its record starts in the stream read
    bool valueType = false;     // written inline where used, never shared

    std::string text;                           // String
    std::shared_ptr<const ClassLayout> layout;  // Object

    ArrayRecord arrayRecord = ArrayRecord::Object;  // Array
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<std::int32_t> lengths;              // one per dimension
    std::vector<std::int32_t> lowerBounds;          // only for the *Offset types
    MemberType itemType;                            // Primitive record: Primitive + type

    std::vector<Value> values;  // Object: members in layout order; Array: items, last index fastest
};

class Graph {
public:
    std::vector<Node> nodes;
    std::vector<std::string> decimals;  // texts of Decimal values
    Value root;
    // Class objects written after everything the root reaches although the root does not
    // reach them (a record about the root that its readers need not know). The reader
    // keeps every object of a stream, so they come back as nodes the root does not reach.
    std::vector<Value> extraObjects;
    std::size_t streamBytes = 0;  // size of the stream it was read from; 0 when built by hand

    const Node& operator[](NodeIndex index) const { return nodes[index]; }
    Node& operator[](NodeIndex index) { return nodes[index]; }

    NodeIndex AddString(std::string text);
    NodeIndex AddObject(std::shared_ptr<const ClassLayout> layout, std::vector<Value> members);
    // A single-dimension array of the given record kind; for ArrayRecord::Binary the
    // items are of itemType, for ArrayRecord::Primitive itemType is Primitive(type).
    NodeIndex AddArray(ArrayRecord record, MemberType itemType, std::vector<Value> items);
    Value AddDecimal(std::string text);

    // The value of a member of an Object node, or nullptr when it has no such member.
    const Value* Member(NodeIndex object, std::string_view member) const;
    // Node of a Ref value, or nullptr for null and primitives.
    const Node* Target(const Value& value) const;
};

}  // namespace nrbf
