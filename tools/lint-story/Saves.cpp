#include "Saves.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "Lint.h"
#include "StoryStructure.h"
#include "engine/core/AppData.h"
#include "game/gamebook/LinePreparation.h"
#include "game/storage/Checkpoints.h"
#include "game/storage/GamebookState.h"
#include "game/storage/Serialization.h"
#include "ink/Story.h"

namespace lint {

namespace {

// The named part of a runtime path: "camp.wall.0.c-1.3" -> "camp.wall". Indices of
// unnamed content move when an author adds a line, so only the knot and stitch are held
// against the new story; where in the stitch the story resumes is not checked.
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

// The places on the saved call stacks ("cPath" of every element of every thread) and
// the last content each thread showed ("previousContentObject": after a command line the
// game goes on from there, a battle to its mission's outcome).
void CollectPaths(const rapidjson::Value& v, std::set<std::string>& out) {
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            const std::string_view name = it->name.GetString();
            if ((name == "cPath" || name == "previousContentObject") && it->value.IsString()) {
                const std::string named = NamedPart(it->value.GetString());
                if (!named.empty()) out.insert(named);
            } else {
                CollectPaths(it->value, out);
            }
        }
    } else if (v.IsArray()) {
        for (const auto& item : v.GetArray()) CollectPaths(item, out);
    }
}

}  // namespace

SaveVerdict TryState(std::string name, std::string_view stateJson, std::string_view storyJson) {
    SaveVerdict verdict{std::move(name), false, {}};
    rapidjson::Document state;
    state.Parse(stateJson.data(), stateJson.size());
    if (state.HasParseError() || !state.IsObject()) {
        verdict.reason = "the saved story state is not JSON";
        return verdict;
    }
    try {
        ink::StoryOptions options;
        options.stepBudget = 2'000'000;
        ink::Story story(storyJson, options);
        std::set<std::string> paths;
        if (auto flows = state.FindMember("flows"); flows != state.MemberEnd()) CollectPaths(flows->value, paths);
        if (auto threads = state.FindMember("callstackThreads"); threads != state.MemberEnd())
            CollectPaths(threads->value, paths);
        for (const std::string& path : paths)
            if (!story.HasPath(path)) {
                verdict.reason = "the story stood at \"" + path + "\", which the new story lacks";
                return verdict;
            }
        if (auto vars = state.FindMember("variablesState"); vars != state.MemberEnd() && vars->value.IsObject())
            for (auto it = vars->value.MemberBegin(); it != vars->value.MemberEnd(); ++it)
                if (!story.HasVariable(it->name.GetString())) {
                    verdict.reason = std::string("the variable \"") + it->name.GetString() + "\" is gone";
                    return verdict;
                }
        story.LoadStateJson(stateJson);
        for (int i = 0; i < 2000 && story.CanContinue(); ++i) story.Continue();
    } catch (const std::exception& e) {
        verdict.reason = e.what();
        return verdict;
    }
    verdict.loads = true;
    return verdict;
}

std::vector<SaveVerdict> CheckSaves(const std::filesystem::path& dir, std::string_view storyJson) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<SaveVerdict> out;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string name = file.filename().string();
        try {
            const nrbf::Graph graph = Kelvane::ReadGraph(bytes);
            const std::string root = Kelvane::RootClassName(graph);
            if (root == Kelvane::RecordClassName<Kelvane::GamebookState>()) {
                const auto state = Kelvane::FromGraph<Kelvane::GamebookState>(graph);
                out.push_back(TryState(name, state ? state->StoryState : std::string(), storyJson));
            } else if (root == Kelvane::RecordClassName<Kelvane::Checkpoints>()) {
                const auto checkpoints = Kelvane::FromGraph<Kelvane::Checkpoints>(graph);
                for (const Kelvane::Checkpoint& c : checkpoints ? checkpoints->checkpoints : std::vector<Kelvane::Checkpoint>{})
                    if (c.state) out.push_back(TryState(name + "#" + std::to_string(c.id), c.state->StoryState, storyJson));
            }
        } catch (const std::exception& e) {
            out.push_back({name, false, std::string("cannot be read as a save: ") + e.what()});
        }
    }
    return out;
}

std::vector<std::filesystem::path> WriteSaveCorpus(const std::filesystem::path& dir, std::string_view storyJson,
                                                   int runs, unsigned seed) {
    // One save per kind of moment and knot: standing at a checkpoint, before a battle, at
    // the map, in an ending.
    std::map<std::string, std::string> saves;  // file name -> state
    LintOptions options;
    options.runs = runs;
    options.seed = seed;
    options.coverage = false;
    options.onLine = [&saves](const ink::Story& story, const std::string& text, const std::string& path) {
        const char* kind = nullptr;
        switch (Kelvane::RecognizeCommand(text, true)) {
            case Kelvane::StoryCommand::Checkpoint: kind = "checkpoint"; break;
            case Kelvane::StoryCommand::Battle: kind = "battle"; break;
            case Kelvane::StoryCommand::Map: kind = "map"; break;
            default: break;
        }
        const std::string knot = path.substr(0, path.find('.'));
        if (!kind && (knot == "evaluation" || knot == "the_end")) kind = "ending";
        if (!kind || knot.empty()) return;
        saves.emplace(std::string(kind) + "-" + knot + ".sav", story.StateToJson());
    };
    Problems ignored;
    Explore(storyJson, ReadStructure(storyJson), options, ignored);
    std::vector<std::filesystem::path> written;
    for (const auto& [name, state] : saves) {
        const std::vector<std::uint8_t> bytes = Kelvane::Serialize(Kelvane::GamebookState(state, nullptr));
        engine::WriteFileAtomically(dir / name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        written.push_back(dir / name);
    }
    return written;
}

}  // namespace lint
