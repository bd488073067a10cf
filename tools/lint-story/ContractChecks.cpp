/*
 * Compares a loaded ink story with what the game expects from it and adds an entry to problems for
 * each mismatch instead of stopping at the first. CheckContract drives the checks in a fixed
 * order: some question a live ink::Story, others read the lists, checkpoints and pictures gathered
 * in StoryStructure. MissionKnots decides which knots count as missions, and both CheckContract
 * and Explore build on its answer. An ink::StoryError is caught only around function calls and
 * during the search for missions; elsewhere it passes through CheckContract to the caller.
 */
#include <algorithm>
#include <cstdio>
#include <set>

#include "Lint.h"
#include "game/gamebook/MissionTags.h"
#include "game/gamebook/StoryContract.h"
#include "ink/Story.h"

namespace lint {

namespace SC = Kelvane::StoryContract;

namespace {

// The position is part of the rule: CheckMission compares tag i with entry i, so reordering this
// table changes what every mission must look like. The space after the colon must match too.
constexpr std::string_view kTagPrefixes[9] = {"description: ", "rewards: ", "energy: ",     "time: ",    "difficulty: ",
                                              "mission: ",     "levels: ",  "objective: ", "maxItems: "};

const char* TypeName(SC::VarType t) {
    switch (t) {
        case SC::VarType::Integer: return "an integer";
        case SC::VarType::Boolean: return "a boolean";
        case SC::VarType::List: return "a list";
        case SC::VarType::Text: return "a text";
    }
    return "?";
}

bool HasType(const ink::Value& v, SC::VarType t) {
    switch (t) {
        case SC::VarType::Integer: return v.IsInt();
        // An integer passes as a boolean when it is 0 or 1; a 2 is refused. IsInt comes first so
        // that AsInt is asked only of an integer.
        case SC::VarType::Boolean: return v.IsBool() || (v.IsInt() && (v.AsInt() == 0 || v.AsInt() == 1));
        case SC::VarType::List: return v.IsList();
        case SC::VarType::Text: return v.IsString();
    }
    return false;
}

void CheckVariables(ink::Story& story, Problems& problems) {
    for (const SC::VariableRule& rule : SC::VARIABLES) {
        if (!story.HasVariable(rule.name)) {
            problems.Add("story", "variable \"" + std::string(rule.name) + "\" is missing");
            // There is no value whose type could be tested, so one missing variable gives one
            // problem.
            continue;
        }
        const ink::Value v = story.GetVariable(rule.name);
        if (!HasType(v, rule.type))
            problems.Add("story", "variable \"" + std::string(rule.name) + "\" must be " + TypeName(rule.type) +
                                      ", but holds " + v.ToString());
    }
    for (std::string_view key : SC::UI_KEYS) {
        // The tests build on each other: presence, then type, then content. AsString is reached
        // only for a text, and a key gets at most one of the three messages.
        if (!story.HasVariable(key)) problems.Add("story", "user-interface text \"" + std::string(key) + "\" is missing");
        else if (!story.GetVariable(key).IsString())
            problems.Add("story", "user-interface text \"" + std::string(key) + "\" must be a text");
        else if (story.GetVariable(key).AsString().empty())
            problems.Add("story", "user-interface text \"" + std::string(key) + "\" is empty");
    }
}

void CheckLists(const StoryStructure& s, Problems& problems) {
    // Gives a pointer into s.lists, or null when the story defines no such list; need and the
    // images loop both depend on the null.
    auto items = [&](std::string_view list) -> const std::map<std::string, int>* {
        auto it = s.lists.find(std::string(list));
        return it == s.lists.end() ? nullptr : &it->second;
    };
    auto need = [&](std::string_view list, std::string_view item) {
        const auto* defined = items(list);
        // Only a list that exists is searched, so an absent list adds nothing here, not one
        // message per item.
        if (defined && !defined->count(std::string(item)))
            problems.Add("story", "list \"" + std::string(list) + "\" lacks the item \"" + std::string(item) + "\"");
    };
    for (std::string_view item : SC::TEAM_ITEMS) need("team", item);
    need("rank", SC::RANK_GOAL_ITEM);
    for (std::string_view list : SC::SECRET_LISTS)
        for (std::string_view level : SC::SECRET_LEVELS) need(list, level);
    // The suffix has 7 characters and something must stand before it: "a_normal" (8) passes,
    // "_normal" (7) does not. The size test must stay first, because for a shorter name size() - 7
    // would wrap round and compare would throw.
    if (const auto* images = items("images"))
        for (const auto& [name, value] : *images)
            if (name.size() < 8 || name.compare(name.size() - 7, 7, "_normal") != 0)
                problems.Add("story", "images item \"" + name + "\" does not end in \"_normal\"");
}

// The secrets window lists the four levels of each branch from the branch's own value, so
// the value must know its list even while it is empty (a branch declared as its own LIST).
void CheckSecretLevels(ink::Story& story, const StoryStructure& s, Problems& problems) {
    for (std::string_view name : SC::SECRET_LISTS) {
        if (!story.HasVariable(name) || !story.GetVariable(name).IsList()) continue;
        bool knows = false;
        const ink::Value value = story.GetVariable(name);  // a copy: keep it alive while its origins are read
        // One origin must hold all the levels by itself; levels spread over two lists do not add
        // up. The result is overwritten for each origin, so the loop has to break as soon as one
        // fits.
        for (const std::string& origin : value.AsList().origins) {
            const auto it = s.lists.find(origin);
            if (it == s.lists.end()) continue;
            knows = std::all_of(SC::SECRET_LEVELS.begin(), SC::SECRET_LEVELS.end(),
                                [&](std::string_view level) { return it->second.count(std::string(level)) > 0; });
            if (knows) break;
        }
        if (!knows)
            problems.Add("story", "secret list \"" + std::string(name) +
                                      "\" does not know its four levels (declare it as its own LIST)");
    }
}

void CheckKnots(ink::Story& story, Problems& problems) {
    for (std::string_view knot : SC::KNOTS)
        if (!story.HasPath(knot)) problems.Add(std::string(knot), "the knot or stitch is missing");
    // Needed besides CheckMission, which looks at the tutorial only if its knot exists; here an
    // absent knot is reported as well.
    if (!story.HasPath("tutorial_mission.victory"))
        problems.Add("tutorial_mission", "the stitch \"victory\" is missing");
}

void CheckMission(ink::Story& story, const std::string& knot, Problems& problems) {
    const std::vector<std::string> tags = story.TagsForContentAtPath(knot);
    // The loop below indexes tags 0 to 8, so fewer than nine must return here. Tags after the
    // ninth are not compared with a prefix.
    if (tags.size() < 9) {
        problems.Add(knot, "has " + std::to_string(tags.size()) + " mission tags; it needs nine");
        return;
    }
    bool ordered = true;
    for (int i = 0; i < 9; ++i) {
        // rfind with position 0 can match only at the start of the tag, which makes it a "begins
        // with" test.
        if (tags[i].rfind(kTagPrefixes[i], 0) != 0) {
            problems.Add(knot, "mission tag " + std::to_string(i + 1) + " is \"" + tags[i] + "\"; it must begin with \"" +
                                   std::string(kTagPrefixes[i]) + "\"");
            ordered = false;
        }
    }
    // The data is built only from tags in the right order, so a misplaced tag is not reported a
    // second time as a parsing error.
    if (ordered) {
        try {
            auto mission = Kelvane::BuildMissionData(tags, knot);
            if (mission->difficulty != "EASY" && mission->difficulty != "MEDIUM" && mission->difficulty != "HARD")
                problems.Add(knot, "difficulty \"" + mission->difficulty + "\" is not easy, medium or hard");
        } catch (const Kelvane::MissionTagError& e) {
            problems.Add(knot, e.what());
        }
    }
    // Each stitch starts with a dot to form a path such as "tutorial_mission.victory"; stitch + 1
    // drops that dot for the message.
    for (const char* stitch : {".victory", ".defeat"})
        if (!story.HasPath(knot + stitch)) problems.Add(knot, std::string("the stitch \"") + (stitch + 1) + "\" is missing");
}

// With wantText or wantInt the result must have that type. With both false any result will do, as
// long as there is one.
void CheckFunction(ink::Story& story, std::string_view name, std::vector<ink::Value> args, bool wantText,
                   bool wantInt, Problems& problems) {
    // The label used in the messages shows the first argument only; without arguments it ends in
    // "()".
    const std::string call = std::string(name) + "(" + (args.empty() ? "" : args[0].ToString()) + ")";
    if (!story.HasFunction(name)) {
        problems.Add("story", "function \"" + std::string(name) + "\" is missing");
        return;
    }
    // A failing call becomes a problem of its own, so the remaining functions and arguments are
    // still tried.
    try {
        const ink::Value v = story.EvaluateFunction(name, args);
        if (wantText && !v.IsString()) problems.Add("story", call + " must return a text, not " + v.ToString());
        if (wantInt && !v.IsInt()) problems.Add("story", call + " must return an integer, not " + v.ToString());
        if (!wantText && !wantInt && v.IsVoid()) problems.Add("story", call + " returns nothing");
    } catch (const ink::StoryError& e) {
        problems.Add("story", call + " fails: " + e.what());
    }
}

void CheckFunctions(ink::Story& story, const StoryStructure& s, Problems& problems) {
    // The items come from the story's own list, so a rank added there is tried without a change
    // here. Without a "rank" list echo_rank is not called.
    if (auto it = s.lists.find("rank"); it != s.lists.end())
        for (const auto& [item, value] : it->second) CheckFunction(story, "echo_rank", {ink::Value(item)}, true, false, problems);
    for (std::string_view item : SC::TEAM_ITEMS)
        CheckFunction(story, "echo_team", {ink::Value(std::string(item))}, true, false, problems);
    // The samples include small counts and larger ones ending in 1, 2 and 5. Both flags are false,
    // so a text and a number are equally accepted.
    for (int days : {0, 1, 2, 3, 5, 11, 21, 22, 25, 101})
        CheckFunction(story, "display_days", {ink::Value(days)}, false, false, problems);
    CheckFunction(story, "get_completed_knowledge_branches", {}, false, true, problems);
}

void CheckCheckpoints(const StoryStructure& s, Problems& problems) {
    // Maps each id to the first knot that used it.
    std::map<int, std::string> seen;
    for (const CheckpointLine& line : s.checkpoints) {
        if (line.tags.size() < 2) {
            problems.Add(line.knot, "checkpoint line needs two tags (id, label), has " + std::to_string(line.tags.size()));
            continue;
        }
        int id = 0;
        // sscanf alone would accept "7x" and "007" as 7. Writing the number back gives "7", which
        // differs from both, so they are refused; "-3" survives the round trip.
        if (std::sscanf(line.tags[0].c_str(), "%d", &id) != 1 || std::to_string(id) != line.tags[0]) {
            problems.Add(line.knot, "checkpoint id \"" + line.tags[0] + "\" is not a decimal integer");
            continue;
        }
        if (line.tags[1].empty()) problems.Add(line.knot, "checkpoint " + line.tags[0] + " has an empty label");
        // emplace leaves an existing entry alone, so later uses are compared with the first knot.
        // Repeating an id within one knot is allowed.
        auto [it, fresh] = seen.emplace(id, line.knot);
        if (!fresh && it->second != line.knot)
            problems.Add(line.knot, "checkpoint id " + line.tags[0] + " is also used in " + it->second);
    }
}

void CheckPictures(const StoryStructure& s, const std::filesystem::path& assets, Problems& problems) {
    auto picturePath = [&](int id) {
        char name[32];
        // Pads to two digits at least: 3 gives picture_03.png and 120 gives picture_120.png. The
        // buffer holds the longest int.
        std::snprintf(name, sizeof name, "picture_%02d.png", id);
        return assets / "art" / "story" / name;
    };
    for (int id : s.pictures)
        if (!std::filesystem::exists(picturePath(id)))
            problems.Add("story", "picture " + std::to_string(id) + " is missing: " + picturePath(id).string());
    if (auto it = s.lists.find("images"); it != s.lists.end())
        for (const auto& [item, value] : it->second) {
            // Cuts the 7 characters of "_normal", so "castle_normal" needs castle.png. Another
            // ending is cut just the same; CheckLists is what reports it.
            const std::string name = item.size() > 7 ? item.substr(0, item.size() - 7) : item;
            if (!std::filesystem::exists(assets / "art" / "story" / (name + ".png")))
                problems.Add("story", "gallery picture for \"" + item + "\" is missing: " +
                                          (assets / "art" / "story" / (name + ".png")).string());
        }
}

}  // namespace

std::vector<std::string> MissionKnots(std::string_view json, const StoryStructure& structure) {
    // A story of its own, so the caller's story keeps its state.
    ink::Story story(json);
    std::vector<std::string> missions;
    for (const auto& [knot, stitches] : structure.knots) {
        try {
            const auto tags = story.TagsForContentAtPath(knot);
            // One matching tag at any position is enough. A mission with missing or misplaced tags
            // is therefore still found, and CheckMission can then say what is wrong with it. The
            // break keeps a knot from being listed twice.
            for (const std::string& tag : tags)
                if (tag.rfind("description: ", 0) == 0 || tag.rfind("mission: ", 0) == 0) {
                    missions.push_back(knot);
                    break;
                }
        } catch (const ink::StoryError&) {
        }
    }
    return missions;
}

void CheckContract(std::string_view json, const StoryStructure& structure, const LintOptions& options,
                   Problems& problems) {
    ink::Story story(json);
    CheckVariables(story, problems);
    CheckLists(structure, problems);
    CheckSecretLevels(story, structure, problems);
    CheckKnots(story, problems);
    const auto missions = MissionKnots(json, structure);
    // A tutorial without a "description: " or "mission: " tag is not in missions but must still be
    // checked; if it is listed, the loop below covers it.
    if (std::find(missions.begin(), missions.end(), "tutorial_mission") == missions.end() && story.HasPath("tutorial_mission"))
        CheckMission(story, "tutorial_mission", problems);
    for (const std::string& knot : missions) CheckMission(story, knot, problems);
    // Seven is the tutorial plus six missions for the map.
    if (missions.size() < 7)
        problems.Add("story", "only " + std::to_string(missions.size()) +
                                  " mission knots (with the tutorial); the map needs at least six more");
    CheckFunctions(story, structure, problems);
    CheckCheckpoints(structure, problems);
    // Without an assets directory the picture files are not looked for.
    if (options.assetsDir) CheckPictures(structure, *options.assetsDir, problems);
}

}  // namespace lint
