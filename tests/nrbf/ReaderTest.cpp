// Hand-built streams for the encodings no real vector covers, and for every way a
// stream can be malformed.
#include <gtest/gtest.h>

#include "nrbf/Reader.h"
#include "TestBytes.h"

namespace nrbf {
namespace {

using test::Bytes;
using test::StreamBuilder;

// The length of 62 bytes counts towards the offset expected for `null_run_as_member` below.
const std::string kLib = "Kelvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A user class "T" with one Int32 member "n" and one Object member "o".
StreamBuilder ClassT(StreamBuilder s, std::int32_t id, std::int32_t lib = 2) {
    // Record 5 carries names, types and a library id. The type bytes are 0 for a primitive and 2
    // for Object; the 8 after them says Int32, and Object adds nothing. The caller must append the
    // values: four raw bytes for `n`, then a record for `o`. The builder is taken by value, so
    // only the returned copy holds the class.
    return s.U8(5).I32(id).Lps("T").I32(2).Lps("n").Lps("o").U8(0).U8(2).U8(8).I32(lib);
}

TEST(Reader, LengthPrefixBoundaries) {
    // Lengths on both sides of each step in prefix size. A prefix byte carries 7 bits, so 127
    // takes one byte, 128 and 16383 take two, and 16384 takes three.
    for (std::size_t length : {0u, 1u, 127u, 128u, 16383u, 16384u, 70000u}) {
        std::string text(length, 'x');
        Bytes bytes = StreamBuilder().Header().String(1, text).End().bytes;
        std::size_t prefix = length < 128 ? 1 : length < 16384 ? 2 : 3;
        // Header 17, record type 1, id 4, then prefix and text, and 1 for the end record.
        ASSERT_EQ(bytes.size(), 17 + 1 + 4 + prefix + length + 1);
        Graph g = Read(bytes);
        EXPECT_EQ(g[g.root.node()].text, text) << length;
    }
}

TEST(Reader, NonAsciiTextAndChar) {
    // Mixes characters of one, two, three and four UTF-8 bytes.
    std::string text = "Капитан \xE2\x80\x94 \xF0\x9F\x9A\x80";
    // The Char value follows its string without tag or length. Its first byte, 0xD0, announces a
    // two-byte character, and 0xD0 0x96 decodes to 0x416.
    Bytes bytes = StreamBuilder().Header().Library(2, kLib).U8(5).I32(1).Lps("C").I32(2).Lps("s").Lps("c")
                      .U8(1).U8(0).U8(3).I32(2).String(3, text).Raw({0xD0, 0x96}).End().bytes;
    Graph g = Read(bytes);
    EXPECT_EQ(g[g.Member(g.root.node(), "s")->node()].text, text);
    EXPECT_EQ(g.Member(g.root.node(), "c")->bits(), 0x416u);  // Ж
}

TEST(Reader, ClassWithoutMemberTypes) {
    // ClassWithMembers: no types in the stream. With outside knowledge the Int32 is raw...
    Bytes untypedRaw = StreamBuilder().Header().Library(2, kLib).U8(3).I32(1).Lps("T").I32(1).Lps("n").I32(2)
                           .I32(42).End().bytes;
    // The callback supplies the types the stream lacks. It answers only for class T with one
    // member and returns an empty list for everything else, meaning it knows nothing about them.
    ReadOptions options;
    options.untypedMembers = [](std::string_view cls, const std::vector<std::string>& names) {
        return cls == "T" && names.size() == 1 ? std::vector{MemberType::Primitive(PrimitiveType::Int32)}
                                               : std::vector<MemberType>{};
    };
    Graph g = Read(untypedRaw, options);
    EXPECT_EQ(*g.Member(g.root.node(), "n"), Value::Int32(42));
    EXPECT_FALSE(g[g.root.node()].layout->typesInStream);
    // ...without it every member is a tagged record, here a boxed primitive.
    Bytes untypedBoxed = StreamBuilder().Header().U8(2).I32(1).Lps("System.Boxed").I32(1).Lps("n")
                             .U8(8).U8(8).I32(42).End().bytes;
    g = Read(untypedBoxed);
    EXPECT_EQ(*g.Member(g.root.node(), "n"), Value::Int32(42));
    EXPECT_TRUE(g[g.root.node()].layout->IsSystem());
    EXPECT_THROW(Read(untypedRaw), FormatError);  // 42 read as a record tag
}

TEST(Reader, ForwardReferencesCyclesAndClassWithId) {
    // #1.o -> #3, #3.o -> #1: a cycle through a later record that reuses #1's layout.
    StreamBuilder s = ClassT(StreamBuilder().Header().Library(2, kLib), 1);
    // In order: #1.n is 7 and #1.o refers to id 3, not yet defined. Record 1 then defines object 3
    // with the layout of object 1 and without repeating names or types; its `n` is 8 and its `o`
    // refers back to 1.
    s.I32(7).Ref(3).U8(1).I32(3).I32(1).I32(8).Ref(1).End();
    Graph g = Read(s.bytes);
    NodeIndex a = g.root.node();
    NodeIndex b = g.Member(a, "o")->node();
    EXPECT_EQ(g[b].id, 3);
    EXPECT_EQ(g.Member(b, "o")->node(), a);
    EXPECT_EQ(*g.Member(b, "n"), Value::Int32(8));
    // The very same layout is shared, not an equal copy.
    EXPECT_EQ(g[a].layout, g[b].layout);
}

TEST(Reader, LibraryBetweenMemberValuesAndInlineValueTypes) {
    // The member value is a struct written in place (negative id) whose library record
    // comes just before it.
    StreamBuilder s = StreamBuilder().Header();
    // The member is declared as Object, so its value is a record of its own. That leaves room for
    // the library record, which must come before the class that names library 2.
    s.U8(4).I32(1).Lps("System.Holder").I32(1).Lps("v").U8(2);
    s.Library(2, kLib);
    s = ClassT(s, -3).I32(5).U8(10).End();
    Graph g = Read(s.bytes);
    const Node& v = g[g.Member(g.root.node(), "v")->node()];
    EXPECT_TRUE(v.valueType);
    EXPECT_EQ(v.layout->library, kLib);
    EXPECT_TRUE(g.Member(g.Member(g.root.node(), "v")->node(), "o")->IsNull());
}

TEST(Reader, NullRunsAndEveryArrayRecord) {
    StreamBuilder s = StreamBuilder().Header().U8(16).I32(1).I32(6);  // object[6]
    // Four references and a run of two nulls fill the six slots. Ids 2 to 5 are defined only by
    // the records that follow.
    s.Ref(2).Ref(3).Ref(4).Ref(5).U8(13).U8(2);
    // The slots add up to 305: "a" at 0, a run of 300 nulls at 1 to 300, a single null at 301, a
    // run of two at 302 and 303, and a reference back to "a" at 304.
    s.U8(17).I32(2).I32(305).String(6, "a").U8(14).I32(300).U8(10).U8(13).U8(2).Ref(6);  // string[305]
    s.U8(15).I32(3).I32(2).U8(7).Raw({0xFF, 0xFF, 0x02, 0x00});                            // short[2]
    s.U8(7).I32(4).U8(1).I32(1).I32(1).U8(7).U8(8);                                         // int[][1] (jagged)
    s.Ref(5);
    // Array type 3 adds a lower bound of 10 after the length of 2. The bound is kept beside the
    // values, which are still counted from 0, so "x" is at values[0].
    s.U8(7).I32(5).U8(3).I32(1).I32(2).I32(10).U8(1).String(7, "x").U8(10);                // string[10..11]
    // Arrays may not announce more items than the stream has bytes; this unreferenced
    // padding makes room for the 305.
    s.String(8, std::string(400, '.'));
    s.End();
    Graph g = Read(s.bytes);
    const Node& strings = g[g[g.root.node()].values[0].node()];
    ASSERT_EQ(strings.values.size(), 305u);
    EXPECT_EQ(g[strings.values[0].node()].text, "a");
    EXPECT_TRUE(strings.values[300].IsNull());
    EXPECT_EQ(strings.values[304].node(), strings.values[0].node());
    const Node& shorts = g[g[g.root.node()].values[1].node()];
    EXPECT_EQ(shorts.values[0].AsInt64(), -1);
    EXPECT_EQ(shorts.values[1].AsInt64(), 2);
    const Node& offset = g[g[g.root.node()].values[3].node()];
    EXPECT_EQ(offset.arrayType, BinaryArrayType::SingleOffset);
    EXPECT_EQ(offset.lowerBounds, (std::vector<std::int32_t>{10}));
    EXPECT_EQ(g[offset.values[0].node()].text, "x");
    EXPECT_EQ(g[g[g.root.node()].values[2].node()].values[0].node(), g[g.root.node()].values[3].node());
}

TEST(Reader, EmptyGraphHasNullRoot) {
    // Root id 0 with no object between header and end record stands for a null graph.
    Graph g = Read(StreamBuilder().Header(0).End().bytes);
    EXPECT_TRUE(g.root.IsNull());
}

// One malformed stream with the exact position and wording of the error it must cause. `name`
// appears only in failure messages.
struct BadStream {
    const char* name;
    Bytes bytes;
    // Where the offending item starts: a field such as a count or length prefix, or the tag of a
    // record that may not stand there. For `dimensions_overflow` it is the second length: 17 + 1 +
    // 4 + 1 + 4 + 4 = 31.
    std::size_t offset;
    const char* fault;  // a part of the message
};

// Puts the bytes after a valid header and nothing behind them. Rows that want an end record must
// spell out the 11 themselves.
Bytes Huge(std::initializer_list<std::uint8_t> tail) {
    return StreamBuilder().Header().Raw(tail).bytes;
}

std::vector<BadStream> BadStreams() {
    std::vector<BadStream> rows;
    auto add = [&](const char* name, Bytes b, std::size_t off, const char* fault) { rows.push_back({name, std::move(b), off, fault}); };
    add("empty", {}, 0, "empty stream");
    add("not_nrbf", {'P', 'K', 3, 4}, 0, "not an NRBF stream");
    add("short_header", {0, 1, 0, 0, 0}, 0, "header record needs 17 bytes");
    // The major version follows the record type, root id and header id: 1 + 4 + 4 = 9.
    add("version_2", StreamBuilder().U8(0).I32(1).I32(-1).I32(2).I32(0).End().bytes, 9, "version 2.0");
    add("no_end_record", StreamBuilder().Header().String(1, "a").bytes, 24, "ends before the end record");
    add("truncated_string", StreamBuilder().Header().U8(6).I32(1).U8(5).Raw({'a', 'b'}).bytes, 22, "length 5 runs past");
    // Four prefix bytes give 28 bits, so the fifth may add only three, at most 0x07. Here 0x08
    // would set bit 31. The next row fails because its fifth byte asks for a sixth, and
    // `huge_string` uses the largest legal prefix, so there it is the length that is refused.
    add("prefix_fifth_byte", Huge({6, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x08}), 22, "longer than 31 bits");
    add("prefix_six_bytes", Huge({6, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), 22, "longer than 31 bits");
    add("huge_string", Huge({6, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x0B}), 22, "length 2147483647 runs past");
    add("huge_member_count", Huge({4, 1, 0, 0, 0, 1, 'S', 0xFF, 0xFF, 0xFF, 0x7F}), 24, "member count 2147483647 cannot fit");
    add("negative_member_count", Huge({4, 1, 0, 0, 0, 1, 'S', 0xFF, 0xFF, 0xFF, 0xFF}), 24, "member count is negative");
    add("huge_object_array", Huge({16, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 11}), 22, "array of 2147483647 items");
    // The count is 0x10000000, or 268435456. At 8 bytes each, the values would need 2147483648
    // bytes, one more than a signed 32-bit number can hold.
    add("huge_primitive_array", Huge({15, 1, 0, 0, 0, 0x00, 0x00, 0x00, 0x10, 9, 11}), 22, "Int64 values runs past");
    add("negative_array_length", Huge({17, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 11}), 22, "length is negative");
    add("huge_rank", Huge({7, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), 23, "rank 2147483647");
    // Two dimensions of 65535 are each acceptable, but their product, 4294836225, is beyond 32-bit
    // signed range.
    add("dimensions_overflow", Huge({7, 1, 0, 0, 0, 2, 2, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}), 31, "multiply past");
    add("null_run_overflow", Huge({16, 1, 0, 0, 0, 2, 0, 0, 0, 13, 3, 11}), 26, "null run of 3");
    add("null_run_of_zero", Huge({16, 1, 0, 0, 0, 2, 0, 0, 0, 13, 0, 11}), 26, "null run of 0");
    add("dangling_reference", StreamBuilder().Header().U8(16).I32(1).I32(1).Ref(9).End().bytes, 26, "object id 9, which the stream never defines");
    add("reference_to_zero", StreamBuilder().Header().U8(16).I32(1).I32(1).Ref(0).End().bytes, 26, "reference to id 0");
    // This can only be known once all records are read, yet the error points back at the root id
    // field, right after the header's first byte.
    add("root_missing", StreamBuilder().Header(5).String(1, "a").End().bytes, 1, "root id 5 names no object");
    add("duplicate_id", StreamBuilder().Header().String(1, "a").String(1, "b").End().bytes, 24, "object id 1 defined twice");
    add("library_undefined", ClassT(StreamBuilder().Header(), 1, 7).bytes, 35, "library id 7 is used before");
    add("metadata_unknown", StreamBuilder().Header().U8(1).I32(1).I32(4).End().bytes, 22, "metadata id 4");
    add("boolean_two", StreamBuilder().Header().U8(15).I32(1).I32(1).U8(1).U8(2).End().bytes, 27, "Boolean byte 2");
    // 0xC0 0x80 spells the zero character in two bytes, an overlong form that UTF-8 forbids.
    add("bad_utf8", StreamBuilder().Header().U8(6).I32(1).U8(2).Raw({0xC0, 0x80}).End().bytes, 23, "not valid UTF-8");
    // Offset 111 is the header's 17, the library record's 68, the class record's 22 and the 4
    // bytes of `n`. A change to kLib or ClassT moves it.
    add("null_run_as_member", ClassT(StreamBuilder().Header().Library(2, kLib), 1).I32(1).U8(13).U8(1).End().bytes, 111, "null run outside an array");
    add("string_for_int_array", StreamBuilder().Header().U8(4).I32(1).Lps("S").I32(1).Lps("a").U8(7).U8(8).String(2, "x").End().bytes, 32, "a string where a PrimitiveArray");
    add("unknown_record", Huge({0x42}), 17, "unexpected record type 66");
    add("method_call", Huge({21, 0, 0, 0, 0}), 17, "remoting method call");
    add("top_level_null", Huge({10, 11}), 17, "unexpected record type 10 at top level");
    add("bad_member_type", Huge({4, 1, 0, 0, 0, 1, 'S', 1, 0, 0, 0, 1, 'a', 9}), 30, "unknown binary type 9");
    // The format uses 18 for String, which has a type code but cannot be the element type of a
    // primitive array.
    add("bad_primitive_type", Huge({15, 1, 0, 0, 0, 1, 0, 0, 0, 18}), 26, "18 is not a primitive type");
    add("bad_decimal", StreamBuilder().Header().U8(15).I32(1).I32(1).U8(5).Lps("1e5").End().bytes, 27, "not a decimal number");
    return rows;
}

// Other exception types are not caught, so they fail the test as well. An accepted stream is
// reported without stopping, so the remaining rows still run.
TEST(Reader, RejectsMalformedStreamsNamingOffsetAndFault) {
    for (const BadStream& row : BadStreams()) {
        try {
            Read(row.bytes);
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.Offset(), row.offset) << row.name << ": " << e.what();
            EXPECT_NE(e.Fault().find(row.fault), std::string::npos) << row.name << ": " << e.what();
        }
    }
}

TEST(Reader, RefusesDeepNesting) {
    // object[1] holding object[1] holding ... written in place, deeper than the limit.
    StreamBuilder s = StreamBuilder().Header();
    // Each array has one slot, and the next array record fills it in place. One null at the bottom
    // therefore completes all 100.
    for (int i = 1; i <= 100; ++i) s.U8(16).I32(i).I32(1);
    s.U8(10).End();
    try {
        Read(s.bytes);
        FAIL() << "accepted 100 nested arrays";
    } catch (const FormatError& e) {
        EXPECT_NE(e.Fault().find("nested deeper than 64"), std::string::npos) << e.what();
    }
    // With a higher limit the same bytes must be read, which shows that the depth alone was
    // refused and the stream is otherwise well formed.
    ReadOptions deep;
    deep.maxDepth = 200;
    EXPECT_NO_THROW(Read(s.bytes, deep));
}

TEST(Reader, NullRunsCannotInflateMemoryPastTheStreamSize) {
    // Each inner array claims as many items as bytes are left, filled by one null run:
    // individually plausible, together they would ask for far more than the stream holds.
    StreamBuilder s = StreamBuilder().Header().U8(16).I32(1).I32(64);
    // Each inner array costs 14 bytes: 9 for its record and 5 for the null run. All 64 make 896
    // bytes, 923 with the rest of the stream, yet they claim 38400 slots.
    for (int i = 0; i < 64; ++i) s.U8(16).I32(i + 2).I32(600).U8(14).I32(600);
    s.End();
    ASSERT_LT(s.bytes.size(), 1000u);
    try {
        Read(s.bytes);
        FAIL() << "accepted " << 64 * 600 << " slots from " << s.bytes.size() << " bytes";
    } catch (const FormatError& e) {
        EXPECT_NE(e.Fault().find("cannot be encoded"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace nrbf
