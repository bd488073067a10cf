// The writer lays records out as BinaryFormatter does, and the reader gets back the graph.
#include <gtest/gtest.h>

#include <stdexcept>

#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "TestBytes.h"

namespace nrbf {
namespace {

using test::Bytes;
using test::StreamBuilder;

// Builds small object graphs in memory, passes them to Write and checks the outcome in one of
// three ways: against bytes spelled out with StreamBuilder, by reading the bytes back and
// comparing graphs, or by expecting std::invalid_argument. A node index belongs to the Graph that
// handed it out, so after Read the tests walk from back.root instead of reusing the indexes of g.
// Children are added before their parents, because a Ref needs an index that already exists.
const std::string kLib = "Kelvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::shared_ptr<ClassLayout> NodeLayout() {
    auto l = std::make_shared<ClassLayout>();
    l->name = "Kelvane.Node";
    l->library = kLib;
    // Names and types run in parallel: the i-th name, the i-th type and the i-th value given to
    // AddObject describe the same member. The four types cover a primitive, a string, a class
    // reference and an untyped member.
    l->memberNames = {"n", "name", "next", "any"};
    l->memberTypes = {MemberType::Primitive(PrimitiveType::Int32), MemberType::String(),
                      MemberType::Class("Kelvane.Node", kLib), MemberType::Object()};
    return l;
}

TEST(Writer, DefersReferencedObjectsReusesClassesAndSharesStrings) {
    Graph g;
    auto layout = NodeLayout();
    NodeIndex name = g.AddString("shared");
    // c is reached twice, as the next of b and the any of a, and the string twice, from b and from
    // c. Nodes are added in the order c, b, a but must come out as a, b, c, since writing starts
    // at the root.
    NodeIndex c = g.AddObject(layout, {Value::Int32(3), Value::Ref(name), Value::Null(), Value::Null()});
    NodeIndex b = g.AddObject(layout, {Value::Int32(2), Value::Ref(name), Value::Ref(c), Value::Int64(-5)});
    NodeIndex a = g.AddObject(layout, {Value::Int32(1), Value::Null(), Value::Ref(b), Value::Ref(c)});
    g.root = Value::Ref(a);

    StreamBuilder e = StreamBuilder().Header().Library(2, kLib);
    // The first object of the class spells out its name, member names and member types under id 1.
    // Later objects quote that id instead.
    e.U8(5).I32(1).Lps("Kelvane.Node").I32(4).Lps("n").Lps("name").Lps("next").Lps("any")
        .Raw({0, 1, 4, 2, 8}).Lps("Kelvane.Node").I32(2).I32(2);
    e.I32(1).U8(10).Ref(3).Ref(4);                                       // a: b and c only referenced
    // Ids 3 and 4 went to b and c when a referred to them, so the string, first met here, gets 5
    // and is written in place. The boxed -5 is eight bytes, lowest first: FB, then seven FF.
    e.U8(1).I32(3).I32(1).I32(2).String(5, "shared").Ref(4).U8(8).U8(9)  // b, after a, by class id
        .Raw({0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    e.U8(1).I32(4).I32(1).I32(3).Ref(5).U8(10).U8(10);                   // c: written once, string by id
    e.End();
    Bytes bytes = Write(g);
    EXPECT_EQ(bytes, e.bytes);

    Graph back = Read(bytes);
    NodeIndex ra = back.root.node();
    NodeIndex rb = back.Member(ra, "next")->node();
    // Comparing node indexes, not contents, shows that both paths lead to one object and that Read
    // has not made two equal copies.
    EXPECT_EQ(back.Member(ra, "any")->node(), back.Member(rb, "next")->node());
    EXPECT_EQ(*back.Member(rb, "any"), Value::Int64(-5));
    EXPECT_EQ(back.Member(rb, "name")->node(), back.Member(back.Member(rb, "next")->node(), "name")->node());
}

TEST(Writer, ExtraObjectsFollowWhatTheRootReachesAndComeBackUnreached) {
    Graph g;
    auto layout = NodeLayout();
    NodeIndex root = g.AddObject(layout, {Value::Int32(1), Value::Null(), Value::Null(), Value::Null()});
    // The note points at the root but nothing points at the note, so only extraObjects brings it
    // into the stream.
    NodeIndex note = g.AddObject(layout, {Value::Int32(2), Value::Ref(g.AddString("about")), Value::Ref(root), Value::Null()});
    g.root = Value::Ref(root);
    g.extraObjects = {Value::Ref(note), Value::Ref(root)};  // the root itself is not written twice

    StreamBuilder e = StreamBuilder().Header().Library(2, kLib);
    e.U8(5).I32(1).Lps("Kelvane.Node").I32(4).Lps("n").Lps("name").Lps("next").Lps("any")
        .Raw({0, 1, 4, 2, 8}).Lps("Kelvane.Node").I32(2).I32(2);
    e.I32(1).U8(10).U8(10).U8(10);
    // The root was written under id 1, so the note gets 3, its string 4, and its next member is a
    // plain reference back to 1.
    e.U8(1).I32(3).I32(1).I32(2).String(4, "about").Ref(1).U8(10);
    e.End();
    Bytes bytes = Write(g);
    EXPECT_EQ(bytes, e.bytes);

    Graph back = Read(bytes);
    // The three nodes are the root, the note and the string "about"; a root written twice would
    // make a fourth.
    ASSERT_EQ(back.nodes.size(), 3u);
    const Node* other = nullptr;
    // Nothing in the graph leads to the note, so it is found by elimination: the string fails the
    // kind test and the root is left out by address.
    for (const Node& n : back.nodes)
        if (n.kind == Node::Kind::Object && &n != back.Target(back.root)) other = &n;
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->values[0], Value::Int32(2));
    EXPECT_EQ(other->values[2], back.root);

    // An extra object has to be a reference to an object: a bare primitive and a reference to a
    // string are both refused. The string is added to bad itself so that its index is valid there
    // and only its kind is wrong.
    Graph bad = g;
    bad.extraObjects = {Value::Int32(3)};
    EXPECT_THROW(Write(bad), std::invalid_argument);
    bad.extraObjects = {Value::Ref(bad.AddString("a string"))};
    EXPECT_THROW(Write(bad), std::invalid_argument);
}

// One null is a single byte, 2 to 255 nulls take a one-byte count, and longer runs a four-byte
// count, lowest byte first. For example 70000 is 0x00011170 and comes out as 70 11 01 00. The rows
// sit on both sides of each change of form.
TEST(Writer, NullRunEncoding) {
    struct Row {
        std::size_t nulls;
        Bytes encoded;
    };
    const Row rows[] = {
        {1, {10}},
        {2, {13, 2}},
        {255, {13, 255}},
        {256, {14, 0, 1, 0, 0}},
        {70000, {14, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Row& row : rows) {
        Graph g;
        NodeIndex s = g.AddString("x");
        // The items start out as null, so after slot 0 is set exactly row.nulls of them are left
        // as one unbroken run.
        std::vector<Value> items(row.nulls + 1);
        items[0] = Value::Ref(s);
        g.root = Value::Ref(g.AddArray(ArrayRecord::String, MemberType::String(), items));
        Bytes expected = StreamBuilder().Header().U8(17).I32(1).I32(static_cast<std::int32_t>(items.size()))
                             .String(2, "x").bytes;
        expected.insert(expected.end(), row.encoded.begin(), row.encoded.end());
        // The end mark is added by hand, because the null run had to go in after the builder's
        // bytes had been taken out.
        expected.push_back(11);
        Bytes bytes = Write(g);
        EXPECT_EQ(bytes, expected) << row.nulls;
        // The reader refuses arrays announcing more items than the stream has bytes, so
        // only the short runs can come back on their own.
        if (row.nulls <= 2) {
            Graph back = Read(bytes);
            EXPECT_EQ(back[back.root.node()].values.size(), row.nulls + 1);
        }
    }
}

TEST(Writer, BinaryArrayOfClassWithListPaddingAndValueTypes) {
    auto layout = NodeLayout();
    Graph g;
    NodeIndex inner = g.AddObject(layout, {Value::Int32(9), Value::Null(), Value::Null(), Value::Null()});
    // The flag is set on the node after AddObject and before Write. It must survive the trip, and
    // the node must come back with a negative id.
    g[inner].valueType = true;
    NodeIndex el = g.AddObject(layout, {Value::Int32(1), Value::Null(), Value::Null(), Value::Ref(inner)});
    // One element and three nulls stand for a list whose backing array is longer than its
    // contents; all four slots must come back.
    NodeIndex arr = g.AddArray(ArrayRecord::Binary, MemberType::Class("Kelvane.Node", kLib),
                               {Value::Ref(el), Value::Null(), Value::Null(), Value::Null()});
    g.root = Value::Ref(arr);
    Graph back = Read(Write(g));
    const Node& a = back[back.root.node()];
    EXPECT_EQ(a.arrayRecord, ArrayRecord::Binary);
    EXPECT_EQ(a.itemType, MemberType::Class("Kelvane.Node", kLib));
    ASSERT_EQ(a.values.size(), 4u);
    const Node& v = back[back.Member(a.values[0].node(), "any")->node()];
    EXPECT_TRUE(v.valueType);
    EXPECT_LT(v.id, 0);
    EXPECT_EQ(v.values[0], Value::Int32(9));
}

// Boxed primitives (MemberPrimitiveTyped) of every type come back with type and bits.
TEST(Writer, BoxedPrimitivesOfEveryTypeRoundTrip) {
    Graph g;
    // The values sit at the edges of their types. The four larger groups of Char take one, two,
    // three and four bytes in UTF-8, -0.0 differs from 0.0 only in its sign bit, and 1e-40f is too
    // small for a normal float. The lowest integers are written as a subtraction because the
    // literal without its minus sign would not fit the type.
    std::vector<Value> items = {
        Value::Bool(true), Value::Raw(PrimitiveType::Byte, 200), Value::Raw(PrimitiveType::SByte, static_cast<std::uint64_t>(-5)),
        Value::Raw(PrimitiveType::Char, 'A'), Value::Raw(PrimitiveType::Char, 0x416), Value::Raw(PrimitiveType::Char, 0x20AC),
        Value::Raw(PrimitiveType::Char, 0x1F680), g.AddDecimal("-79228162514264337593543950335"), Value::Double(-0.0),
        Value::Raw(PrimitiveType::Int16, static_cast<std::uint64_t>(-32768)), Value::Int32(-2147483647 - 1),
        Value::Int64(-9223372036854775807LL - 1), Value::Single(1e-40f), Value::Raw(PrimitiveType::TimeSpan, 1),
        Value::Raw(PrimitiveType::DateTime, (1ull << 62) | 637000000000000000ull), Value::Raw(PrimitiveType::UInt16, 65535),
        Value::Raw(PrimitiveType::UInt32, 4294967295u), Value::UInt64(18446744073709551615ull)};
    g.root = Value::Ref(g.AddArray(ArrayRecord::Object, MemberType::Object(), items));
    Graph back = Read(Write(g));
    const Node& a = back[back.root.node()];
    ASSERT_EQ(a.values.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(a.values[i].type(), items[i].type()) << i;
        // The bits of a decimal are only a key into the decimals of its own graph, so the entries
        // looked up are compared, not the keys.
        if (items[i].type() == PrimitiveType::Decimal) {
            EXPECT_EQ(back.decimals.at(a.values[i].bits()), g.decimals.at(items[i].bits()));
        } else {
            EXPECT_EQ(a.values[i], items[i]) << i;
        }
    }
}

TEST(Writer, RefusesGraphsThatDoNotFitTheirTypes) {
    auto layout = NodeLayout();
    struct Row {
        const char* name;
        std::vector<Value> members;
    };
    // Each row works on a copy of this graph, so the index in str stays valid in every copy and no
    // bad node carries over to the next row.
    Graph base;
    NodeIndex str = base.AddString("s");
    const Row rows[] = {
        {"int member given a string", {Value::Ref(str), Value::Null(), Value::Null(), Value::Null()}},
        {"int member given Int64", {Value::Int64(1), Value::Null(), Value::Null(), Value::Null()}},
        {"string member given a primitive", {Value::Int32(1), Value::Int32(2), Value::Null(), Value::Null()}},
        {"class member given a string", {Value::Int32(1), Value::Null(), Value::Ref(str), Value::Null()}},
        {"dangling node", {Value::Int32(1), Value::Null(), Value::Ref(99), Value::Null()}},
        {"too few members", {Value::Int32(1)}},
    };
    for (const Row& row : rows) {
        Graph g = base;
        // Building the graph stands outside EXPECT_THROW, so the refusal has to come from Write.
        // The copy holds only the string and this object, which leaves Ref(99) pointing at
        // nothing.
        g.root = Value::Ref(g.AddObject(layout, row.members));
        EXPECT_THROW(Write(g), std::invalid_argument) << row.name;
    }
}

}  // namespace
}  // namespace nrbf
