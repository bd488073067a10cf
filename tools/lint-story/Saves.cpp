#include "Saves.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "Lint.h"
#include "StoryStructure.h"
#include "engine/core/AppData.h"
#include "game/gamebook/LinePreparation.h"
#include "game/storage/Checkpoints.h"
#include "game/storage/GamebookState.h"
#include "game/storage/Serialization.h"
#include "ink/StateCarry.h"
#include "ink/Story.h"

namespace lint {

SaveVerdict TryState(std::string name, std::string_view stateJson, std::string_view storyJson) {
    SaveVerdict verdict{std::move(name), false, {}};
    try {
        ink::StoryOptions options;
        options.stepBudget = 2'000'000;
        ink::Story story(storyJson, options);
        if (const ink::StateFit fit = ink::CheckStateFits(story, stateJson); !fit.Fits()) {
            verdict.reason = fit.Reason();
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
