// The JSON dump shows classes, members in order, values, and shared objects by id.
#include <gtest/gtest.h>

#include "nrbf/Json.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace nrbf {
namespace {

// A layout whose `left` and `right` are of its own class, so trees, shared nodes and rings can all
// be built from it. `v` is declared as Object and may therefore hold a Bool, a Single or an Int32.
// Names and types are matched by position and must stay equally long.
std::shared_ptr<ClassLayout> PairLayout() {
    auto l = std::make_shared<ClassLayout>();
    l->name = "Kelvane.Pair";
    l->library = "Kelvane";
    l->memberNames = {"label", "left", "right", "v"};
    l->memberTypes = {MemberType::String(), MemberType::Class("Kelvane.Pair", "Kelvane"),
                      MemberType::Class("Kelvane.Pair", "Kelvane"), MemberType::Object()};
    return l;
}

TEST(Json, MarksSharedObjectsAndKeepsMemberOrder) {
    Graph g;
    auto l = PairLayout();
    // The label holds a quote and a newline to exercise escaping. 0.35f is really about
    // 0.34999999, yet the dump must print the short form 0.35.
    NodeIndex leaf = g.AddObject(l, {Value::Ref(g.AddString("le\"af\n")), Value::Null(), Value::Null(), Value::Single(0.35f)});
    // The leaf is used twice, so both places must show a reference and the leaf itself must appear
    // once under `objects`. It was added before the root, but after writing and reading the root
    // has id 1.
    NodeIndex root = g.AddObject(l, {Value::Null(), Value::Ref(leaf), Value::Ref(leaf), Value::Bool(true)});
    g.root = Value::Ref(root);
    Graph read = Read(Write(g));
    EXPECT_EQ(ToJson(read),
              "{\"root\": {\"class\": \"Kelvane.Pair\", \"library\": \"Kelvane\", \"id\": 1, \"members\": {\n"
              "    \"label\": null,\n"
              "    \"left\": {\"$ref\": \"3\"},\n"
              "    \"right\": {\"$ref\": \"3\"},\n"
              "    \"v\": true\n"
              "  }},\n"
              "  \"objects\": {\n"
              "    \"3\": {\"class\": \"Kelvane.Pair\", \"library\": \"Kelvane\", \"id\": 3, \"members\": {\n"
              "      \"label\": \"le\\\"af\\n\",\n"
              "      \"left\": null,\n"
              "      \"right\": null,\n"
              "      \"v\": 0.35\n"
              "    }}\n"
              "  }\n"
              "}\n");
}

TEST(Json, ObjectsBesideTheRootAreShownUnderOthers) {
    Graph g;
    auto l = PairLayout();
    NodeIndex root = g.AddObject(l, {Value::Null(), Value::Null(), Value::Null(), Value::Bool(false)});
    NodeIndex note = g.AddObject(l, {Value::Null(), Value::Ref(root), Value::Null(), Value::Int32(4)});
    g.root = Value::Ref(root);
    // The note points at the root but nothing points at the note. A walk from the root would miss
    // it, so it has to be listed here to be written and shown.
    g.extraObjects = {Value::Ref(note)};
    const std::string json = ToJson(Read(Write(g)));
    EXPECT_NE(json.find("\"others\": [\n    {\"class\": \"Kelvane.Pair\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"v\": 4"), std::string::npos) << json;
    // The root, reached from the other object too, is shown once and referred to.
    EXPECT_NE(json.find("\"left\": {\"$ref\": \"1\"}"), std::string::npos) << json;
}

TEST(Json, CyclesAndDeepChainsAreFlattenedNotRecursed) {
    Graph g;
    auto l = PairLayout();
    const int depth = 20000;
    // Node i points at i + 1, and the modulo closes the ring: node 19999 points at 0. Most targets
    // do not exist yet when they are named, which relies on indices being given out in order from
    // 0.
    for (int i = 0; i < depth; ++i)
        g.AddObject(l, {Value::Null(), Value::Ref(static_cast<NodeIndex>((i + 1) % depth)), Value::Null(), Value::Int32(i)});
    g.root = Value::Ref(0);
    // This graph skips Write and Read, so ids are set by hand. Node 0 gets id 1, the one the
    // closing link must show.
    for (NodeIndex i = 0; i < depth; ++i) g[i].id = static_cast<std::int32_t>(i + 1);
    std::string json = ToJson(g);
    EXPECT_NE(json.find("\"$ref\": \"1\""), std::string::npos);  // the cycle back to the root
    EXPECT_NE(json.find("\"v\": 19999"), std::string::npos);
}

}  // namespace
}  // namespace nrbf
