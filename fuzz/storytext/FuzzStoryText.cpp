// One line of story output as the pages read it: trimmed, matched against the command
// lines, prepared for display (both pages), its picture id, its choice form, its rich-text
// markup, and the input split at newlines as a mission knot's tags and as a checkpoint
// line's tags. None may crash or hang, and each result must keep the promises its
// header makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/widgets/RichText.h"
#include "game/gamebook/MissionTags.h"
#include "game/gamebook/LinePreparation.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void Check(bool ok) {
    if (!ok) std::abort();
}

void Line(std::string_view raw) {
    const std::string text = Kelvane::TrimStoryText(raw);
    Check(text.empty() || (!IsSpace(text.front()) && !IsSpace(text.back())));
    for (bool intro : {false, true}) {
        if (Kelvane::RecognizeCommand(text, intro) != Kelvane::StoryCommand::None) continue;
        const Kelvane::PreparedLine line = Kelvane::PrepareDisplayedLine(text, intro);
        Check(!line.text.empty());
        Check(line.kind == Kelvane::LineKind::Ordinary ? line.icon.empty() : !line.icon.empty());
    }
    const std::string picture = Kelvane::RegexPicture(text);
    Check(!picture.empty() && picture.find_first_not_of("0123456789") == std::string::npos);
    const Kelvane::PreparedChoice choice = Kelvane::PrepareChoiceText(raw);
    Check(choice.text.size() <= raw.size());
}

void Markup(std::string_view raw) {
    for (const engine::RichRun& run : engine::ParseRichText(raw)) {
        Check(!run.text.empty());
        Check(run.text.find('\r') == std::string::npos);
    }
    engine::ToUpperRichText(raw);
}

std::vector<std::string> SplitLines(std::string_view raw) {
    std::vector<std::string> tags;
    for (std::size_t from = 0; from <= raw.size();) {
        const std::size_t end = std::min(raw.find('\n', from), raw.size());
        tags.emplace_back(raw.substr(from, end - from));
        from = end + 1;
    }
    return tags;
}

void CheckpointTags(const std::vector<std::string>& tags) {
    const auto named = Kelvane::ParseCheckpointTags(tags);
    if (!named) return;
    Check(tags.size() >= 2 && named->label == tags[1] && !tags[0].empty());
    Check(tags[0].find_first_not_of("-0123456789") == std::string::npos);
}

void MissionTags(const std::vector<std::string>& tags) {
    try {
        const auto mission = Kelvane::BuildMissionData(tags, "fuzz_knot");
        Check(mission && mission->index >= 0 && mission->index < Kelvane::MissionLimits{}.missionCount);
        Check(mission->totalLevels >= 0 && mission->maxItems >= 0 && mission->knot == "fuzz_knot");
    } catch (const Kelvane::MissionTagError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    Line(raw);
    Markup(raw);
    const std::vector<std::string> tags = SplitLines(raw);
    MissionTags(tags);
    CheckpointTags(tags);
    return 0;
}
