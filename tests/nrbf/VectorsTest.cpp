// Real BinaryFormatter streams, not written by us, decode to the graphs they hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "TestBytes.h"

namespace nrbf {
namespace {

using test::Bytes;

std::filesystem::path VectorDir() { return std::filesystem::path(KELVANE_SHARED_DIR) / "reference" / "nrbf-vectors"; }

// The vector whose file name ends with `suffix` (names carry their source as a prefix).
std::filesystem::path VectorFile(const std::string& suffix) {
    // With the error code, a missing directory gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(VectorDir(), ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return entry.path();
    }
    // Without a match this returns a path that does not exist, so callers can test for it, skip,
    // and show in the message which file was wanted.
    return VectorDir() / suffix;
}

// The check does not stop the test: after a failure the node is still looked up, so callers should
// pass only values that are references.
const Node& Deref(const Graph& g, const Value& v) {
    EXPECT_TRUE(v.IsRef());
    return g[v.node()];
}

// Looks up a member by name on the object that `object` refers to. The result points into the
// graph, so the graph must outlive it. A missing member is reported and answered with a static
// null, which stays valid after the return.
const Value& M(const Graph& g, const Value& object, std::string_view member) {
    const Value* v = g.Member(object.node(), member);
    EXPECT_NE(v, nullptr) << "no member " << member;
    static const Value null;
    return v ? *v : null;
}

std::string Text(const Graph& g, const Value& v) { return Deref(g, v).text; }

// Like the other Check functions, this runs twice: on the graph read from the real file, and on
// that graph after our writer and reader. Ids checked without looking at `fromVector` must
// therefore be the same both times. The signature is shared so that the table below can hold any
// of them.
void CheckEntity(const Graph& g, [[maybe_unused]] bool fromVector) {
    const Node& root = Deref(g, g.root);
    EXPECT_EQ(root.id, 1);
    EXPECT_EQ(root.layout->name, "TestData.Entity");
    EXPECT_EQ(root.layout->library, "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(root.layout->memberNames, (std::vector<std::string>{"entityName", "level", "xp"}));
    EXPECT_EQ(root.layout->memberTypes[2], MemberType::Primitive(PrimitiveType::UInt64));
    // The empty name is a string object with an id of its own, not a null.
    EXPECT_EQ(Text(g, M(g, g.root, "entityName")), "");
    EXPECT_EQ(Deref(g, M(g, g.root, "entityName")).id, 3);
    EXPECT_EQ(M(g, g.root, "level"), Value::Int32(1));
    EXPECT_EQ(M(g, g.root, "xp"), Value::UInt64(2));
}

void CheckStringArray(const Graph& g, [[maybe_unused]] bool fromVector) {
    const Node& a = Deref(g, g.root);
    ASSERT_EQ(a.kind, Node::Kind::Array);
    EXPECT_EQ(a.arrayRecord, ArrayRecord::String);
    ASSERT_EQ(a.values.size(), 9u);
    // nullptr stands for a null slot, "" for an empty string object. The difference has to survive
    // reading and writing.
    const char* expected[] = {"Hello World", "This is a test string", nullptr, "", nullptr, nullptr, nullptr, "Hello World", ""};
    for (std::size_t i = 0; i < 9; ++i) {
        if (!expected[i]) {
            EXPECT_TRUE(a.values[i].IsNull()) << i;
        } else {
            EXPECT_EQ(Text(g, a.values[i]), expected[i]) << i;
        }
    }
    // The repeated literals are the same string objects, not copies.
    EXPECT_EQ(a.values[7].node(), a.values[0].node());
    EXPECT_EQ(a.values[8].node(), a.values[3].node());
}

void CheckGameData(const Graph& g, [[maybe_unused]] bool fromVector) {
    const Value& map = M(g, g.root, "map");
    EXPECT_EQ(M(g, map, "width"), Value::Raw(PrimitiveType::UInt32, 10));
    EXPECT_EQ(M(g, map, "height"), Value::Raw(PrimitiveType::UInt32, 10));
    const Node& tiles = Deref(g, M(g, map, "tiles"));
    ASSERT_EQ(tiles.arrayRecord, ArrayRecord::Binary);
    EXPECT_EQ(tiles.arrayType, BinaryArrayType::Rectangular);
    EXPECT_EQ(tiles.lengths, (std::vector<std::int32_t>{10, 10}));
    ASSERT_EQ(tiles.values.size(), 100u);
    // The two dimensions are stored flat, row by row: tile(2, 3) is values[23]. The four corners
    // and one tile of each edge are checked below, so swapped rows and columns would show.
    auto tile = [&](int r, int c) { return tiles.values[static_cast<std::size_t>(r * 10 + c)]; };
    auto tileId = [&](int r, int c) { return M(g, tile(r, c), "tile_id").AsInt64(); };
    EXPECT_EQ(tileId(0, 0), 5);
    EXPECT_EQ(tileId(0, 9), 6);
    EXPECT_EQ(tileId(9, 0), 7);
    EXPECT_EQ(tileId(9, 9), 8);
    EXPECT_EQ(tileId(0, 4), 1);
    EXPECT_EQ(tileId(4, 0), 3);
    EXPECT_EQ(tileId(4, 9), 4);
    EXPECT_EQ(tileId(9, 4), 2);
    EXPECT_EQ(tileId(5, 5), 0);
    EXPECT_TRUE(Deref(g, tile(0, 0)).valueType);
    // Tiles are value types written in place, and such records carry negative ids.
    EXPECT_EQ(Deref(g, tile(2, 3)).id, -30);

    const Value& entities = M(g, g.root, "entities");
    EXPECT_EQ(M(g, entities, "_size"), Value::Int32(2));
    EXPECT_EQ(M(g, entities, "_version"), Value::Int32(2));
    const Node& items = Deref(g, M(g, entities, "_items"));
    // The list holds two entities, but its backing array has a capacity of four. The spare slots
    // are stored as nulls and must be kept.
    ASSERT_EQ(items.values.size(), 4u);
    EXPECT_TRUE(items.values[2].IsNull());
    EXPECT_TRUE(items.values[3].IsNull());
    // Shared objects: the list's entities are the very objects the tiles point at.
    EXPECT_EQ(items.values[0].node(), M(g, tile(2, 3), "entity").node());
    EXPECT_EQ(items.values[1].node(), M(g, tile(7, 7), "entity").node());
    EXPECT_EQ(Deref(g, items.values[0]).id, 31);
    EXPECT_EQ(Deref(g, items.values[1]).id, 86);
    EXPECT_TRUE(M(g, tile(2, 4), "entity").IsNull());
    const Value& name0 = M(g, items.values[0], "entityName");
    const Value& name1 = M(g, items.values[1], "entityName");
    // Both entities have one and the same name object.
    EXPECT_EQ(name0.node(), name1.node());
    // .NET spends two more ids than our writer before this string; only its own file says 111.
    if (fromVector) {
        EXPECT_EQ(Deref(g, name0).id, 111);
    }
    EXPECT_EQ(Deref(g, items.values[1]).layout, Deref(g, items.values[0]).layout);  // ClassWithId
}

void CheckPrimitives(const Graph& g, [[maybe_unused]] bool fromVector) {
    const Value& r = g.root;
    EXPECT_EQ(Deref(g, r).layout->name, "TestData.Primitives");
    EXPECT_EQ(M(g, r, "bool_v"), Value::Bool(true));
    EXPECT_EQ(M(g, r, "byte_v").AsUInt64(), 75u);
    EXPECT_EQ(M(g, r, "sbyte_v").AsInt64(), -39);
    EXPECT_EQ(M(g, r, "short_v").AsInt64(), -30754);
    EXPECT_EQ(M(g, r, "ushort_v").AsUInt64(), 61937u);
    EXPECT_EQ(M(g, r, "int_v").AsInt64(), -2019964829);
    EXPECT_EQ(M(g, r, "uint_v").AsUInt64(), 4082738291u);
    EXPECT_EQ(M(g, r, "long_v").AsInt64(), -9122372936854775843LL);
    EXPECT_EQ(M(g, r, "ulong_v").AsUInt64(), 17446744973709521615ULL);
    EXPECT_EQ(M(g, r, "float_v").AsSingle(), 745.01f);
    EXPECT_EQ(M(g, r, "double_v").AsDouble(), 829.0192);
    const Value& dec = M(g, r, "decimal_v");
    EXPECT_EQ(dec.type(), PrimitiveType::Decimal);
    // Decimals do not fit in the bits of a value. Those hold an index into `g.decimals`, where the
    // number is kept as text with all its digits.
    EXPECT_EQ(g.decimals.at(dec.bits()), "4310865659943.575646355933126");
    const Value& dt = M(g, r, "datetime_v");
    // A DateTime packs two things in 64 bits: the low 62 are the ticks, and the top two are the
    // kind, where 2 means local time. The mask separates them.
    EXPECT_EQ(dt.bits() & 0x3FFFFFFFFFFFFFFFull, 1010101010u);
    EXPECT_EQ(dt.bits() >> 62, 2u);
    EXPECT_EQ(M(g, r, "timespan_v"), Value::Raw(PrimitiveType::TimeSpan, 324161010));
}

void CheckPrimitiveArrays(const Graph& g, [[maybe_unused]] bool fromVector) {
    // The return type is spelled out because a lambda would otherwise return the node by copy.
    auto arr = [&](const char* member) -> const Node& { return Deref(g, M(g, g.root, member)); };
    for (const char* m : {"bools", "bytes", "sbytes", "shorts", "ushorts", "ints", "uints", "longs", "ulongs",
                          "floats", "doubles", "decimals", "datetimes", "timespans"}) {
        EXPECT_EQ(arr(m).arrayRecord, ArrayRecord::Primitive) << m;
        EXPECT_EQ(arr(m).values.size(), 5u) << m;
    }
    for (std::size_t i = 0; i < 5; ++i) {
        // A signed copy of the index, for the signed comparisons below. With i = 2 the arrays hold
        // 2, 12.827, 6.29, "102.10101010101", 1000030 ticks and a time span of 20.
        auto si = static_cast<std::int64_t>(i);
        EXPECT_EQ(arr("bools").values[i].AsBool(), i % 2 == 0);
        for (const char* m : {"bytes", "sbytes", "shorts", "ushorts", "ints", "uints", "longs", "ulongs"})
            EXPECT_EQ(arr(m).values[i].AsInt64(), si) << m;
        EXPECT_EQ(arr("floats").values[i].AsSingle(), static_cast<float>(10.827 + si));
        EXPECT_EQ(arr("doubles").values[i].AsDouble(), 8.29 - static_cast<double>(si));
        EXPECT_EQ(g.decimals.at(arr("decimals").values[i].bits()), std::to_string(100 + i) + ".10101010101");
        EXPECT_EQ(arr("datetimes").values[i].bits() & 0x3FFFFFFFFFFFFFFFull, 1000010u + 10 * i);
        EXPECT_EQ(arr("timespans").values[i].AsInt64(), 10 * si);
    }
    const ClassLayout& layout = *Deref(g, g.root).layout;
    EXPECT_EQ(layout.memberTypes[layout.MemberIndex("ints")], MemberType::PrimitiveArray(PrimitiveType::Int32));
    // The decimals are stored as a primitive array record like the others, but their member is
    // declared as a system class. The two facts are independent and the layout must keep the
    // declared one.
    EXPECT_EQ(layout.memberTypes[layout.MemberIndex("decimals")], MemberType::SystemClass("System.Decimal[]"));
}

void CheckListOfString(const Graph& g, [[maybe_unused]] bool fromVector) {
    const Node& list = Deref(g, g.root);
    EXPECT_TRUE(list.layout->IsSystem());
    // 127 bytes is the longest name whose length prefix still fits in one byte.
    EXPECT_EQ(list.layout->name.size(), 127u);
    EXPECT_EQ(M(g, g.root, "_size"), Value::Int32(2));
    const Node& items = Deref(g, M(g, g.root, "_items"));
    EXPECT_EQ(items.arrayRecord, ArrayRecord::String);
    ASSERT_EQ(items.values.size(), 4u);
    EXPECT_EQ(Text(g, items.values[0]), "Bob");
    EXPECT_EQ(Text(g, items.values[1]), "Rob");
    EXPECT_TRUE(items.values[2].IsNull() && items.values[3].IsNull());
}

void CheckComparer(const Graph& g, [[maybe_unused]] bool fromVector) {
    const Node& root = Deref(g, g.root);
    EXPECT_TRUE(root.layout->IsSystem());
    // A length of 225 needs a two-byte prefix, 0xE1 0x01. The object itself has no members, so
    // nothing follows its class record.
    EXPECT_EQ(root.layout->name.size(), 225u);
    EXPECT_TRUE(root.layout->name.starts_with("System.Collections.Generic.ObjectEqualityComparer`1[["));
    EXPECT_TRUE(root.values.empty());
}

struct VectorCase {
    // The end of a file name, as VectorFile expects it.
    const char* file;
    std::function<void(const Graph&, bool)> check;  // empty: the reader must refuse the file

    // GoogleTest finds this by argument-dependent lookup and shows the file name for the parameter
    // instead of its raw bytes.
    friend void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.file; }
};

class VectorTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(VectorTest, DecodesToTheDescribedGraph) {
    auto path = VectorFile(GetParam().file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "test vector not available: " << path;
    Bytes bytes = test::ReadAll(path);
    // A case without a check is one the reader must refuse. Offset 17 is the first record after
    // the header, so the header itself has to be accepted.
    if (!GetParam().check) {
        try {
            Read(bytes);
            ADD_FAILURE() << "accepted a remoting message as an object graph";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.Offset(), 17u) << e.what();
            EXPECT_NE(e.Fault().find("remoting method call"), std::string::npos) << e.what();
        }
        return;
    }
    Graph g = Read(bytes);
    GetParam().check(g, true);
    // What our writer makes of the graph reads back to the same graph.
    Graph again = Read(Write(g));
    // `false`, because the graph now comes from our writer, whose ids may differ from those in the
    // real file.
    GetParam().check(again, false);
}

TEST_P(VectorTest, RejectsAStrayByteAfterTheEnd) {
    auto path = VectorFile(GetParam().file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "test vector not available: " << path;
    Bytes bytes = test::ReadAll(path);
    bytes.push_back(0x00);
    try {
        Read(bytes);
        FAIL() << "accepted a trailing byte";
    } catch (const FormatError& e) {
        // The file without a check is refused before its end is reached, so the added byte is not
        // what stops the reader there. For the others the error must point at that last byte.
        if (GetParam().check) {
            EXPECT_EQ(e.Offset(), bytes.size() - 1) << e.what();
        }
    }
}

const VectorCase kVectors[] = {
    {"tvarney-entity-empty-string.bin", CheckEntity},
    {"tvarney-string-array.bin", CheckStringArray},
    {"tvarney-game-data.bin", CheckGameData},
    {"tvarney-primitives.bin", CheckPrimitives},
    {"tvarney-primitive-arrays.bin", CheckPrimitiveArrays},
    {"reitermarkus-list-of-string.bin", CheckListOfString},
    {"dotnet-runtime-generic-comparer.bin", CheckComparer},
    {"s3-method-call-request.bin", {}},  // a remoting message, not an object graph
};

// GoogleTest allows only letters, digits and underscores in test names. The extension is cut off
// and other characters are replaced, so "tvarney-game-data.bin" becomes "tvarney_game_data". Names
// must stay distinct after this.
INSTANTIATE_TEST_SUITE_P(Vectors, VectorTest, ::testing::ValuesIn(kVectors), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// Where our writer mimics .NET (ids, capacity, record order) its bytes equal the real ones.
TEST(VectorBytes, WriterReproducesBinaryFormatterOutput) {
    // Only files that must come back byte for byte are listed. The game data vector cannot be
    // among them, since its name string has id 111 only in the original file.
    for (const char* file : {"reitermarkus-list-of-string.bin", "tvarney-entity-empty-string.bin",
                             "tvarney-string-array.bin", "tvarney-primitives.bin"}) {
        auto path = VectorFile(file);
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "test vector not available: " << path;
        Bytes bytes = test::ReadAll(path);
        EXPECT_EQ(Write(Read(bytes)), bytes) << file;
    }
}

}  // namespace
}  // namespace nrbf
