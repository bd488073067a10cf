/*
 * Builds and queries the node table that holds one object graph. The Add* helpers append to that
 * table; those that add a node return its index, which Value::Ref wraps so that another node or
 * the root can point to it, and Target follows such a value back. A Value keeps a primitive as 64
 * raw bits with its type beside them. The As* readers convert those bits without rejecting a wrong
 * type, so the caller must know the type first.
 */
#include "nrbf/Graph.h"

#include <bit>

namespace nrbf {

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
    }
    // Reached for a number without an enumerator, such as 4, which a cast from a stream byte can
    // produce.
    return "?";
}

std::string_view BinaryTypeName(BinaryType type) {
    switch (type) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
    }
    return "?";
}

// Accepts 1 to 16 except 4, which has no enumerator; 0, 17 (Null) and 18 (String) are refused.
// Parser::ReadPrimitiveType uses this to vet type bytes.
bool IsStorablePrimitive(PrimitiveType type) {
    auto v = static_cast<unsigned>(type);
    return v >= 1 && v <= 16 && v != 4;
}

// A linear search with exact comparison; if a name occurs twice, the first position wins.
int ClassLayout::MemberIndex(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

Value Value::Ref(NodeIndex node) {
    Value v;
    v.kind_ = Kind::Ref;
    v.node_ = node;
    return v;
}

Value Value::Raw(PrimitiveType type, std::uint64_t bits) {
    Value v;
    v.kind_ = Kind::Primitive;
    v.type_ = type;
    v.bits_ = bits;
    return v;
}

Value Value::Bool(bool b) { return Raw(PrimitiveType::Boolean, b ? 1 : 0); }
// Widening to 64 bits keeps the sign: -1 becomes all ones, the same bits the reader stores for it.
// Equality compares the raw bits, so both sources must agree.
Value Value::Int32(std::int32_t i) { return Raw(PrimitiveType::Int32, static_cast<std::uint64_t>(static_cast<std::int64_t>(i))); }
Value Value::Int64(std::int64_t i) { return Raw(PrimitiveType::Int64, static_cast<std::uint64_t>(i)); }
Value Value::UInt64(std::uint64_t u) { return Raw(PrimitiveType::UInt64, u); }
Value Value::Single(float f) { return Raw(PrimitiveType::Single, std::bit_cast<std::uint32_t>(f)); }
Value Value::Double(double d) { return Raw(PrimitiveType::Double, std::bit_cast<std::uint64_t>(d)); }

// A Single keeps its 32 IEEE bits in the low half, so it has to be decoded as a float and then
// widened; reading those bits as a double would give another number.
double Value::AsDouble() const {
    if (type_ == PrimitiveType::Single) return AsSingle();
    return std::bit_cast<double>(bits_);
}

float Value::AsSingle() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits_)); }

NodeIndex Graph::AddString(std::string text) {
    Node n;
    n.kind = Node::Kind::String;
    n.text = std::move(text);
    nodes.push_back(std::move(n));
    return static_cast<NodeIndex>(nodes.size() - 1);
}

NodeIndex Graph::AddObject(std::shared_ptr<const ClassLayout> layout, std::vector<Value> members) {
    Node n;
    n.kind = Node::Kind::Object;
    n.layout = std::move(layout);
    n.values = std::move(members);
    nodes.push_back(std::move(n));
    return static_cast<NodeIndex>(nodes.size() - 1);
}

NodeIndex Graph::AddArray(ArrayRecord record, MemberType itemType, std::vector<Value> items) {
    Node n;
    n.kind = Node::Kind::Array;
    n.arrayRecord = record;
    n.itemType = std::move(itemType);
    // Must come before the move on the next line, which empties items.
    n.lengths = {static_cast<std::int32_t>(items.size())};
    n.values = std::move(items);
    nodes.push_back(std::move(n));
    return static_cast<NodeIndex>(nodes.size() - 1);
}

Value Graph::AddDecimal(std::string text) {
    decimals.push_back(std::move(text));
    // The value carries the position of its text in decimals, so the first decimal added has bits
    // 0. Reordering that vector would break existing values.
    return Value::Raw(PrimitiveType::Decimal, decimals.size() - 1);
}

const Value* Graph::Member(NodeIndex object, std::string_view member) const {
    const Node& n = nodes[object];
    if (n.kind != Node::Kind::Object || !n.layout) return nullptr;
    int i = n.layout->MemberIndex(member);
    // AddObject does not compare the member count with the layout, so a node may hold fewer values
    // than the layout has names.
    if (i < 0 || static_cast<std::size_t>(i) >= n.values.size()) return nullptr;
    return &n.values[static_cast<std::size_t>(i)];
}

// The pointer goes into nodes, so it can dangle once another node is added.
const Node* Graph::Target(const Value& value) const {
    if (!value.IsRef() || value.node() >= nodes.size()) return nullptr;
    return &nodes[value.node()];
}

}  // namespace nrbf
