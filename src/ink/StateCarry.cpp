#include "ink/StateCarry.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>

#include "ink/Story.h"
#include "ink/Value.h"

namespace ink {
namespace {

// The named part of a runtime path: "camp.wall.0.c-1.3" -> "camp.wall".
std::string NamedPart(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = std::min(path.find('.', start), path.size());
        const std::string_view part = path.substr(start, dot - start);
        if (part.empty() || std::isdigit(static_cast<unsigned char>(part[0])) || part.starts_with("c-") ||
            part.starts_with("g-") || part.starts_with("s-"))
            break;
        if (!out.empty()) out += '.';
        out.append(part);
        start = dot + 1;
    }
    return out;
}

std::string KnotOf(std::string_view path) { return std::string(path.substr(0, path.find('.'))); }

// The places on the saved call stacks ("cPath" of every element of every thread), the
// last content each thread showed ("previousContentObject": after a command line the game
// goes on from there) and where each pending choice leads ("targetPath": a choice into a
// removed knot cannot be taken), in the order they appear, so the current flow's own
// place comes first.
void CollectPaths(const rapidjson::Value& v, std::vector<std::string>& out) {
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            const std::string_view name = it->name.GetString();
            if ((name == "cPath" || name == "previousContentObject" || name == "targetPath") && it->value.IsString()) {
                std::string named = NamedPart(it->value.GetString());
                if (!named.empty() && std::find(out.begin(), out.end(), named) == out.end()) out.push_back(std::move(named));
            } else {
                CollectPaths(it->value, out);
            }
        }
    } else if (v.IsArray()) {
        for (const auto& item : v.GetArray()) CollectPaths(item, out);
    }
}

std::vector<std::string> StatePaths(const rapidjson::Document& state) {
    std::vector<std::string> paths;
    for (const char* member : {"flows", "callstackThreads"})
        if (auto it = state.FindMember(member); it != state.MemberEnd()) CollectPaths(it->value, paths);
    return paths;
}

StateFit Check(const Story& story, const rapidjson::Document& state) {
    StateFit fit;
    if (!state.IsObject()) {
        fit.fault = "the saved story state is not JSON";
        return fit;
    }
    for (const std::string& path : StatePaths(state))
        if (!story.HasPath(path)) {
            fit.gonePath = path;
            break;
        }
    if (auto vars = state.FindMember("variablesState"); vars != state.MemberEnd() && vars->value.IsObject())
        for (auto it = vars->value.MemberBegin(); it != vars->value.MemberEnd(); ++it)
            if (!story.HasVariable(it->name.GetString())) {
                fit.goneVariable = it->name.GetString();
                break;
            }
    return fit;
}

// The knot visited last (by the state's turn indices) that the story still has.
std::string LastVisitedKnot(const Story& story, const rapidjson::Document& state, const std::string& gone) {
    std::string best;
    int bestTurn = -1;
    auto turns = state.FindMember("turnIndices");
    if (turns == state.MemberEnd() || !turns->value.IsObject()) return best;
    for (auto it = turns->value.MemberBegin(); it != turns->value.MemberEnd(); ++it) {
        if (!it->value.IsInt()) continue;
        const std::string knot = KnotOf(NamedPart(it->name.GetString()));
        if (knot.empty() || knot == gone || !story.HasPath(knot)) continue;
        if (it->value.GetInt() > bestTurn) {
            bestTurn = it->value.GetInt();
            best = knot;
        }
    }
    return best;
}

std::string NearestKnot(const Story& story, const rapidjson::Document& state, const StateFit& fit,
                        const std::vector<std::string>& recentKnots) {
    std::string gone;
    if (!fit.gonePath.empty()) {
        gone = KnotOf(fit.gonePath);
        if (gone != fit.gonePath && story.HasPath(gone)) return gone;  // only a stitch went
    } else {
        // Only a variable went: the passage the state stood in plays again.
        const std::vector<std::string> paths = StatePaths(state);
        if (!paths.empty() && story.HasPath(paths.front())) return paths.front();
    }
    for (auto it = recentKnots.rbegin(); it != recentKnots.rend(); ++it)
        if (!it->empty() && *it != gone && story.HasPath(*it)) return *it;
    return LastVisitedKnot(story, state, gone);
}

// Counts of unnamed content (choices, gathers) inside the restarted passage; anywhere,
// for a restart from the beginning, which plays every passage again.
bool CountOfPassageContent(std::string_view key, const std::string& knot) {
    if (NamedPart(key) == key) return false;
    return knot.empty() || key.starts_with(knot + ".");
}

void DropPassageCounts(rapidjson::Document& state, const std::string& knot) {
    for (const char* member : {"visitCounts", "turnIndices"}) {
        auto counts = state.FindMember(member);
        if (counts == state.MemberEnd() || !counts->value.IsObject()) continue;
        for (auto it = counts->value.MemberBegin(); it != counts->value.MemberEnd();) {
            if (CountOfPassageContent(it->name.GetString(), knot))
                it = counts->value.EraseMember(it);
            else
                ++it;
        }
    }
}

std::string ToText(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

// The old state with the call stack, choices and evaluation of a fresh start of `story`.
std::string WithoutPlace(Story& story, rapidjson::Document& state) {
    story.ResetState();
    rapidjson::Document fresh;
    const std::string freshText = story.StateToJson();
    fresh.Parse(freshText.data(), freshText.size());
    auto& a = state.GetAllocator();
    for (const char* member : {"flows", "currentFlowName", "evalStack"}) {
        state.RemoveMember(member);
        if (auto it = fresh.FindMember(member); it != fresh.MemberEnd())
            state.AddMember(rapidjson::Value(member, a), rapidjson::Value(it->value, a), a);
    }
    state.RemoveMember("currentDivertTarget");
    state.RemoveMember("callstackThreads");
    return ToText(state);
}

}  // namespace

std::string StateFit::Reason() const {
    if (!fault.empty()) return fault;
    if (!gonePath.empty()) return "the story stood at \"" + gonePath + "\", which the new story lacks";
    if (!goneVariable.empty()) return "the variable \"" + goneVariable + "\" is gone";
    return {};
}

StateFit CheckStateFits(const Story& story, std::string_view stateJson) {
    rapidjson::Document state;
    state.Parse(stateJson.data(), stateJson.size());
    if (state.HasParseError()) {
        StateFit fit;
        fit.fault = "the saved story state is not JSON";
        return fit;
    }
    return Check(story, state);
}

CarryOutcome CarryStateOver(Story& story, std::string_view stateJson, const std::vector<std::string>& recentKnots) {
    rapidjson::Document state;
    state.Parse(stateJson.data(), stateJson.size());
    CarryOutcome outcome;
    outcome.fit = state.HasParseError() ? StateFit{{}, {}, "the saved story state is not JSON"} : Check(story, state);
    if (!outcome.fit.fault.empty()) throw StoryError(outcome.fit.fault);
    if (outcome.fit.Fits()) {
        story.LoadStateJson(stateJson);  // keeps the story as it was when it throws
        outcome.carried = true;
        return outcome;
    }
    const std::string before = story.StateToJson();
    try {
        outcome.restartedAt = NearestKnot(story, state, outcome.fit, recentKnots);
        DropPassageCounts(state, outcome.restartedAt);
        story.LoadStateJson(WithoutPlace(story, state));
        if (!outcome.restartedAt.empty()) story.ChoosePathString(outcome.restartedAt);
    } catch (...) {
        story.LoadStateJson(before);
        throw;
    }
    return outcome;
}

}  // namespace ink
