// Bad stories, bad states and misuse of the API end in a StoryError with a message, never
// in a crash, a hang or a changed state.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "TestSupport.h"
#include "Transcript.h"

using namespace Kelvane::InkTest;
using Kelvane::InkTool::PlayByPickRule;
using Kelvane::InkTool::PlayResult;
using Kelvane::InkTool::TranscriptWriter;

namespace {

enum class FailsAt { Load, Play, LoadOrPlay };

struct BadStory {
    const char* name;
    const char* json;
    FailsAt failsAt;
};

// A story body around one container of content.
#define STORY(content) R"({"inkVersion":21,"root":[[)" content R"(,null],"done",null],"listDefs":{}})"

const BadStory BAD_STORIES[] = {
    {"truncated_json", R"({"inkVersion":21,"root":[["^Hi","\n")", FailsAt::Load},
    {"empty_text", "", FailsAt::Load},
    {"not_an_object", "[1,2,3]", FailsAt::Load},
    {"trailing_garbage", STORY(R"("^Hi","\n","done")") "xyz", FailsAt::Load},
    {"missing_ink_version", R"({"root":[["^Hi","\n","done",null],"done",null],"listDefs":{}})", FailsAt::Load},
    {"ink_version_too_old", R"({"inkVersion":17,"root":[["^Hi","\n","done",null],"done",null],"listDefs":{}})",
     FailsAt::Load},
    {"ink_version_too_new", R"({"inkVersion":22,"root":[["^Hi","\n","done",null],"done",null],"listDefs":{}})",
     FailsAt::Load},
    {"ink_version_not_a_number", R"({"inkVersion":"21","root":[["^Hi","\n","done",null],"done",null]})",
     FailsAt::Load},
    {"missing_root", R"({"inkVersion":21,"listDefs":{}})", FailsAt::Load},
    {"root_not_a_container", R"({"inkVersion":21,"root":5,"listDefs":{}})", FailsAt::Load},
    {"unknown_command", STORY(R"("ev","frobnicate","/ev","done")"), FailsAt::Load},
    {"unknown_object", STORY(R"({"bogus":1},"done")"), FailsAt::Load},
    {"divert_to_missing_path", STORY(R"({"->":"nowhere"})"), FailsAt::LoadOrPlay},
    {"string_minus_int", STORY(R"("ev","str","^a","/str",1,"-","out","/ev","\n","done")"), FailsAt::Play},
    {"divert_target_plus_int", R"({"inkVersion":21,"root":[["ev",1,{"^->":"x"},"+","out","/ev","done",null],"done",)"
                               R"({"x":["done",null]}],"listDefs":{}})",
     FailsAt::Play},
    {"pop_from_empty_stack", STORY(R"("ev","out","/ev","\n","done")"), FailsAt::Play},
    {"runaway_loop", R"({"inkVersion":21,"root":[[{"->":"loop"},null],"done",{"loop":[{"->":"loop"},null]}],)"
                     R"("listDefs":{}})",
     FailsAt::Play},
    // A line, then a tunnel into its own knot that never returns: the call stack grows by
    // one frame a line until the depth limit stops it.
    {"tunnels_into_itself", R"({"inkVersion":21,"root":[[{"->":"knot"},null],"done",)"
                            R"({"knot":["^Hello.","\n",{"->t->":".^"},{"#f":1}]}],"listDefs":{}})",
     FailsAt::Play},
    {"number_too_large", STORY(R"("ev",1e400,"out","/ev","\n","done")"), FailsAt::Load},
};

void PrintTo(const BadStory& bad, std::ostream* os) { *os << bad.name; }

class BadStoryTest : public testing::TestWithParam<BadStory> {};

TEST_P(BadStoryTest, FailsWithStoryError) {
    const BadStory& bad = GetParam();
    ink::StoryOptions options;
    options.stepBudget = 100'000;  // keeps the runaway loop short
    std::unique_ptr<ink::Story> story;
    try {
        story = std::make_unique<ink::Story>(bad.json, options);
    } catch (const ink::StoryError& e) {
        EXPECT_NE(bad.failsAt, FailsAt::Play) << "should load and fail when played: " << e.what();
        EXPECT_STRNE(e.what(), "");
        return;
    }
    ASSERT_NE(bad.failsAt, FailsAt::Load) << "loaded a story that should be rejected";
    TranscriptWriter out;
    int picks = 0;
    // The step budget and the call-depth limit stop a runaway story by counting, so this
    // ends on any machine however loaded; a hang would be stopped by the test's timeout.
    EXPECT_EQ(PlayByPickRule(*story, &out, picks), PlayResult::Error) << out.Lines();
    EXPECT_NE(out.errorMessage, "");
    EXPECT_NE(out.errorMessage.find("internal error"), 0u) << "not a StoryError: " << out.errorMessage;
}

INSTANTIATE_TEST_SUITE_P(Stories, BadStoryTest, testing::ValuesIn(BAD_STORIES),
                         [](const testing::TestParamInfo<BadStory>& info) { return std::string(info.param.name); });

// Misuse of the API on a good story: each call throws StoryError and leaves the story
// playable from where it was.
struct Misuse {
    const char* name;
    void (*call)(ink::Story&);
};

const Misuse MISUSES[] = {
    {"choice_index_past_end", [](ink::Story& s) { s.ChooseChoiceIndex(5); }},
    {"negative_choice_index", [](ink::Story& s) { s.ChooseChoiceIndex(-1); }},
    {"jump_to_missing_path", [](ink::Story& s) { s.ChoosePathString("no_such_knot.stitch"); }},
    {"tags_at_missing_path", [](ink::Story& s) { (void)s.TagsForContentAtPath("no_such_knot"); }},
    {"visits_at_missing_path", [](ink::Story& s) { (void)s.VisitCountAtPathString("no_such_knot"); }},
    {"get_missing_variable", [](ink::Story& s) { (void)s.GetVariable("no_such_var"); }},
    {"set_missing_variable", [](ink::Story& s) { s.SetVariable("no_such_var", 1); }},
    {"evaluate_missing_function", [](ink::Story& s) { (void)s.EvaluateFunction("no_such_function"); }},
    {"load_malformed_state", [](ink::Story& s) { s.LoadStateJson("{\"flows\":"); }},
    {"load_state_not_an_object", [](ink::Story& s) { s.LoadStateJson("[]"); }},
    {"load_state_of_wrong_version", [](ink::Story& s) { s.LoadStateJson(R"({"inkSaveVersion":1,"flows":{}})"); }},
    {"load_empty_state", [](ink::Story& s) { s.LoadStateJson(""); }},
    // Found by fuzzing: a callstack that is an array instead of an object.
    {"load_state_with_callstack_array", [](ink::Story& s) {
         s.LoadStateJson(R"({"flows":{"DEFAULT_FLOW":{"callstack":[],"currentChoices":[]}},)"
                         R"("currentFlowName":"DEFAULT_FLOW","variablesState":{},"evalStack":[],)"
                         R"("visitCounts":{},"turnIndices":{},"turnIdx":-1,"storySeed":5,)"
                         R"("previousRandom":0,"inkSaveVersion":10,"inkFormatVersion":21})");
     }},
};

void PrintTo(const Misuse& misuse, std::ostream* os) { *os << misuse.name; }

class MisuseTest : public testing::TestWithParam<Misuse> {};

TEST_P(MisuseTest, ThrowsAndKeepsState) {
    const std::string json = ReadText(std::string(INK_CASES_DIR) + "/api_functions.json");
    // Two copies at the same point; one suffers the misuse, the other does not.
    ink::Story victim(json), witness(json);
    int victimPicks = 0, witnessPicks = 0;
    ASSERT_TRUE(Kelvane::InkTool::PlayTo(victim, victimPicks, 0, -1));
    ASSERT_TRUE(Kelvane::InkTool::PlayTo(witness, witnessPicks, 0, -1));
    EXPECT_THROW(GetParam().call(victim), ink::StoryError);
    TranscriptWriter a, b;
    PlayByPickRule(victim, &a, victimPicks);
    PlayByPickRule(witness, &b, witnessPicks);
    EXPECT_EQ(DiffJsonLines(a.Lines(), b.Lines()), "");
}

INSTANTIATE_TEST_SUITE_P(Api, MisuseTest, testing::ValuesIn(MISUSES),
                         [](const testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

const char* StoryNamed(const char* name) {
    for (const auto& bad : BAD_STORIES)
        if (std::string(bad.name) == name) return bad.json;
    throw std::logic_error(name);
}

// A loop that never yields stops at the budget with a message that says so.
TEST(StepBudgetTest, RunawayLoopStopsWithMessage) {
    ink::StoryOptions options;
    options.stepBudget = 10'000;
    ink::Story story(StoryNamed("runaway_loop"), options);
    try {
        story.Continue();
        FAIL() << "no error from a loop that never yields";
    } catch (const ink::StoryError& e) {
        EXPECT_NE(std::string(e.what()).find("runaway"), std::string::npos) << e.what();
    }
}

// Refusals name the fault and its place in one short line, however deep the place.
struct Refusal {
    const char* name;
    std::string json;
    std::vector<std::string> says;
};

std::vector<Refusal> Refusals() {
    const std::string deep = std::string(R"({"inkVersion":21,"root":)") + std::string(500, '[') + "null" + std::string(500, ']') + "}";
    return {
        {"number_too_large", STORY(R"("ev",1e400,"out","/ev","\n","done")"), {"1e400", "too large", "$.root[0][1]"}},
        {"negative_number_too_large", STORY(R"("ev",-2.5e308,"out","/ev","\n","done")"), {"-2.5e308", "too large"}},
        {"number_too_large_in_a_member", STORY(R"({"->":"x","c":9e999},"done")"), {"9e999", "too large", "$.root[0][0]"}},
        {"nested_too_deep", deep, {"401 deep", "limit of 400", "$.root[0][0]", "..."}},
    };
}

TEST(RefusalTest, NamesFaultAndPlaceInOneShortLine) {
    for (const Refusal& r : Refusals()) {
        try {
            ink::Story story(r.json);
            ADD_FAILURE() << r.name << ": loaded";
        } catch (const ink::StoryError& e) {
            const std::string what = e.what();
            for (const auto& part : r.says) EXPECT_NE(what.find(part), std::string::npos) << r.name << ": " << what;
            EXPECT_LT(what.size(), 160u) << r.name << ": " << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << r.name << ": " << what;
        }
    }
}

// A number too small to tell from zero is zero, as a double reads it.
TEST(RefusalTest, TinyNumberReadsAsZero) {
    ink::Story story(STORY(R"("ev",1e-400,"out","/ev","\n","done")"));
    EXPECT_EQ(story.Continue(), "0\n");
}

// The self-tunnelling story stops with a message naming the depth limit.
TEST(CallDepthTest, TunnelThatNeverReturnsStopsWithMessage) {
    ink::Story story(StoryNamed("tunnels_into_itself"));
    TranscriptWriter out;
    int picks = 0;
    EXPECT_EQ(PlayByPickRule(story, &out, picks), PlayResult::Error);
    EXPECT_NE(out.errorMessage.find("call stack overflow: more than 10000"), std::string::npos) << out.errorMessage;
    EXPECT_GT(out.Lines().size(), 9000 * std::string(R"({"text":"Hello.\n","tags":[]})").size());
}

// The budget counts the steps of one Continue(): a long finite loop (3000 calls before
// its first line) trips a small budget, passes the default one, and runs to its end with
// 0, meaning no limit.
TEST(StepBudgetTest, SmallBudgetStopsLongLoopAndZeroMeansUnlimited) {
    const std::string json = ReadText(std::string(INK_CASES_DIR) + "/long_loop.json");
    for (std::uint64_t budget : {std::uint64_t{2000}, ink::StoryOptions{}.stepBudget, std::uint64_t{0}}) {
        ink::StoryOptions options;
        options.stepBudget = budget;
        ink::Story story(json, options);
        TranscriptWriter out;
        int picks = 0;
        EXPECT_EQ(PlayByPickRule(story, &out, picks), budget == 2000 ? PlayResult::Error : PlayResult::End)
            << "budget " << budget << ": " << out.errorMessage;
    }
}

// --- Damaged files --------------------------------------------------------------------------

// Every cut of a compiled story is malformed JSON and must be refused with a StoryError.
TEST(DamagedInputTest, EveryCutOfAStoryIsRefused) {
    const std::string json = ReadText(std::string(INK_CASES_DIR) + "/api_state.json");
    for (size_t cut = 0; cut + 1 < json.size(); cut += 7) {
        EXPECT_THROW(ink::Story(std::string_view(json).substr(0, cut)), ink::StoryError) << "cut at " << cut;
        if (HasFailure()) break;
    }
}

// A saved state cut short or with bytes changed either loads or is refused with a
// StoryError that leaves the story as it was; whatever loads plays on without a crash
// (the sanitizer build checks the memory side).
TEST(DamagedInputTest, DamagedStatesAreRefusedOrPlayable) {
    const std::string json = ReadText(std::string(INK_CASES_DIR) + "/api_state.json");
    ink::Story source(json);
    int picks = 0;
    ASSERT_TRUE(Kelvane::InkTool::PlayTo(source, picks, 3, -1));
    const std::string state = source.StateToJson();
    TranscriptWriter expected;
    {
        ink::Story witness(json);
        int p = 0;
        Kelvane::InkTool::PlayTo(witness, p, 1, -1);
        PlayByPickRule(witness, &expected, p);
    }
    std::mt19937 rng(20261223);
    const std::string junk = "{}[]\",:0-9.eE\\ntfu";
    for (int round = 0; round < 300; ++round) {
        std::string damaged = state;
        if (round % 3 == 0) {
            damaged.resize(rng() % state.size());
        } else {
            for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) damaged[rng() % damaged.size()] = junk[rng() % junk.size()];
        }
        ink::Story victim(json);
        int p = 0;
        Kelvane::InkTool::PlayTo(victim, p, 1, -1);
        bool loaded = true;
        try {
            victim.LoadStateJson(damaged);
        } catch (const ink::StoryError&) {
            loaded = false;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "round " << round << ": not a StoryError: " << e.what() << "\n" << damaged;
            break;
        }
        TranscriptWriter out;
        PlayByPickRule(victim, &out, p);
        EXPECT_NE(out.errorMessage.find("internal error"), 0u) << "round " << round << ": " << out.errorMessage;
        if (!loaded) {
            EXPECT_EQ(DiffJsonLines(out.Lines(), expected.Lines()), "") << "round " << round << ": a refused state changed the story";
        }
        if (HasFailure()) break;
    }
}

// Members of a JSON object may come in any order: a save whose every object is written
// backwards (the version last becomes the version first, choices before their threads)
// restores to the same story as the save itself.
std::string Reversed(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    if (v.IsObject()) {
        std::string out = "{";
        for (auto m = v.MemberEnd(); m != v.MemberBegin();) {
            --m;
            if (out.size() > 1) out += ',';
            w.String(m->name.GetString(), m->name.GetStringLength());
            out += std::string(buf.GetString(), buf.GetSize()) + ":" + Reversed(m->value);
            buf.Clear();
            w.Reset(buf);
        }
        return out + "}";
    }
    if (v.IsArray()) {
        std::string out = "[";
        for (const auto& e : v.GetArray()) out += (out.size() > 1 ? "," : "") + Reversed(e);
        return out + "]";
    }
    v.Accept(w);
    return {buf.GetString(), buf.GetSize()};
}

TEST(StateOrderTest, MembersInAnyOrderRestoreTheSameState) {
    for (const char* name : {"api_state", "weaves", "tunnels", "generated_flow_3"}) {
        const std::string json = ReadText(std::string(INK_CASES_DIR) + "/" + name + ".json");
        ink::Story source(json);
        int picks = 0;
        ASSERT_TRUE(Kelvane::InkTool::PlayTo(source, picks, 1, 1)) << name;
        rapidjson::Document doc;
        doc.Parse(source.StateToJson().c_str());
        ASSERT_FALSE(doc.HasParseError());
        const std::string reversed = Reversed(doc);
        ASSERT_NE(reversed.find("{\"inkFormatVersion\""), std::string::npos) << reversed;
        ink::Story restored(json);
        restored.LoadStateJson(reversed);
        TranscriptWriter a, b;
        int pa = picks, pb = picks;
        PlayByPickRule(source, &a, pa);
        PlayByPickRule(restored, &b, pb);
        EXPECT_EQ(DiffJsonLines(b.Lines(), a.Lines()), "") << name;
    }
}

// A number too large for a double in a state is refused, not read as zero.
TEST(StateOrderTest, NumberTooLargeInAStateIsRefused) {
    const std::string json = ReadText(std::string(INK_CASES_DIR) + "/api_state.json");
    ink::Story story(json);
    std::string state = story.StateToJson();
    const auto at = state.find("\"turnIdx\":");
    ASSERT_NE(at, std::string::npos);
    state.insert(at, "\"evalStack\":[1e400],");
    try {
        story.LoadStateJson(state);
        FAIL() << "loaded a state holding 1e400";
    } catch (const ink::StoryError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

// Ill-formed UTF-8 in story text is replaced by U+FFFD, one for each maximal part that
// could begin a sequence, as the reference runtimes decode it; well-formed text (short or
// long, where eight bytes are checked at once) is kept as it is.
struct Utf8Row {
    const char* name;
    const char* in;
    const char* out;
};

const Utf8Row UTF8_ROWS[] = {
    {"latin1_byte", "caf\xE9 ok", "caf\uFFFD ok"},
    {"cut_sequence", "\xE2\x82 half", "\uFFFD half"},
    {"surrogate", "\xED\xA0\x80 surrogate", "\uFFFD\uFFFD\uFFFD surrogate"},
    {"cut_four_bytes", "\xF0\x9F\x98 three", "\uFFFD three"},
    {"overlong", "\xC0\xAF overlong", "\uFFFD\uFFFD overlong"},
    {"past_the_last_code_point", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"cut_at_the_end", "end \xE2", "end \uFFFD"},
    {"short_cyrillic", "ok \u0430\u0431\u0432 cyr", "ok \u0430\u0431\u0432 cyr"},
    {"long_cyrillic", "\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439\u043a\u043b\u043c\u043d\u043e\u043f\u0440\u0441\u0442\u0443\u0444",
     "\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439\u043a\u043b\u043c\u043d\u043e\u043f\u0440\u0441\u0442\u0443\u0444"},
    {"lead_without_continuation_in_long_text", "\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439\u043a\u043b\u043c\u043d\xD0\u043e\u043f\u0440",
     "\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439\u043a\u043b\u043c\u043d\uFFFD\u043e\u043f\u0440"},
    {"cyrillic_across_sixteen_bytes", "a\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439\u043a\u043b",
     "a\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439\u043a\u043b"},
    {"continuation_alone_in_long_text", "abcdefghijklmnopqrstuvwxyz\x80" "ABCDEFGHIJKLMNOP", "abcdefghijklmnopqrstuvwxyz\uFFFD" "ABCDEFGHIJKLMNOP"},
    {"emoji_and_euro", "\xF0\x9F\x98\x80 \xE2\x82\xAC", "\xF0\x9F\x98\x80 \xE2\x82\xAC"},
    {"escaped_then_ill_formed", "\\u00e9\xFF", "\u00E9\uFFFD"},
};

TEST(Utf8Test, IllFormedTextIsReplacedAsTheReferenceDecodes) {
    for (const Utf8Row& row : UTF8_ROWS) {
        const std::string json = std::string(R"({"inkVersion":21,"root":[[{"#":")") + row.in + R"("},"^)" + row.in +
                                 R"(","\n","done",null],"done",null],"listDefs":{}})";
        ink::Story story(json);
        EXPECT_EQ(story.Continue(), std::string(row.out) + "\n") << row.name;
        ASSERT_EQ(story.CurrentTags().size(), 1u) << row.name;
        EXPECT_EQ(story.CurrentTags()[0], row.out) << row.name << " (tag)";
    }
}

}  // namespace
