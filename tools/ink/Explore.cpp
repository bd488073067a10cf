// Exploration of a story the way the game moves through it: a jump to each top-level knot
// from a reset state, then play by the pick rule. Same output as transcript.js --explore.
#include <algorithm>

#include <rapidjson/document.h>

#include "Transcript.h"

namespace Kelvane::InkTool {
namespace {

// Lists the knots of a compiled story that can be entered without arguments and plays each one
// into a transcript. JumpableKnots picks them out of the JSON; RunExplore then plays them on a
// single Story, reset before each jump.
bool IsParameter(const rapidjson::Value& element) {
    return element.IsObject() && element.HasMember("temp=");
}

bool IsReturn(const rapidjson::Value& element) {
    return element.IsString() && std::string_view(element.GetString()) == "~ret";
}

}  // namespace

std::vector<std::string> JumpableKnots(std::string_view storyJson) {
    // rapidjson would report a byte order mark as a parse error.
    if (storyJson.substr(0, 3) == "\xEF\xBB\xBF") storyJson.remove_prefix(3);
    rapidjson::Document d;
    d.Parse(storyJson.data(), storyJson.size());
    std::vector<std::string> knots;
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("root") || !d["root"].IsArray()) return knots;
    const auto& root = d["root"];
    if (root.Empty() || !root[root.Size() - 1].IsObject()) return knots;
    // The named containers are members of the object that closes the root array.
    for (const auto& m : root[root.Size() - 1].GetObject()) {
        const std::string name(m.name.GetString(), m.name.GetStringLength());
        if (name == "global decl" || name[0] == '#' || !m.value.IsArray()) continue;
        const auto& c = m.value;
        if (!c.Empty() && IsParameter(c[0])) continue;
        // Only the direct elements are searched, not nested containers.
        if (std::any_of(c.Begin(), c.End(), IsReturn)) continue;
        knots.push_back(name);
    }
    // Sorting makes the transcript independent of the order in the file.
    std::sort(knots.begin(), knots.end());
    return knots;
}

int RunExplore(std::string_view storyJson, int maxPicks, TranscriptWriter& out) {
    ink::Story story(storyJson);
    story.allowExternalFunctionFallbacks = true;
    for (const std::string& knot : JumpableKnots(storyJson)) {
        out.Raw("{\"explore\":" + ValueToJson(ink::Value(knot)) + "}");
        try {
            story.ResetState();
            story.ChoosePathString(knot);
        } catch (const ink::StoryError&) {
            // A failed jump is noted in the transcript and the next knot still runs, so the status
            // stays 0.
            out.Flag("error");
            continue;
        }
        // Every knot gets the full maxPicks.
        int picks = 0;
        PlayByPickRule(story, &out, picks, maxPicks);
    }
    return 0;
}

}  // namespace Kelvane::InkTool
