#pragma once
// Sample records for the storage tests and benchmarks: shaped like a real game's saves.

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "game/storage/Records.h"
#include "game/storage/Serialization.h"
#include "nrbf/Writer.h"

namespace Kelvane::test {

inline std::shared_ptr<MissionData> SampleMission(int index = 2) {
    return std::make_shared<MissionData>("SECURE THE RELAY", "+2 PRESTIGE", "3 FUEL", "2 DAYS", "MEDIUM", index, 3,
                                         "Collect the data cores", 4, "mission_relay");
}

inline std::shared_ptr<GamebookState> SampleState(std::shared_ptr<MissionData> mission, int turn = 1) {
    std::string json = R"({"flows":{"DEFAULT_FLOW":{"callstack":[{"cPath":"act1.docks","idx":)" + std::to_string(turn) +
                       R"(}]}},"variablesState":{"energy":7,"name":"Ана \"Ace\" Petrova"},"storySeed":41})";
    return std::make_shared<GamebookState>(json, std::move(mission));
}

// `lines` lines; every third has no tags, every fifth an empty tag list.
inline std::shared_ptr<RenderedContent> SampleContent(int lines, int salt = 0) {
    auto content = std::make_shared<RenderedContent>();
    for (int i = 0; i < lines; ++i) {
        std::string text = "Line " + std::to_string(salt) + "." + std::to_string(i) +
                           ": the hangar lights flicker as the shuttle settles — Капитанът чака.";
        if (i % 3 == 0) {
            content->PrintedLines.emplace_back(text);
        } else if (i % 5 == 0) {
            content->PrintedLines.emplace_back(text, std::vector<std::string>{});
        } else {
            content->PrintedLines.emplace_back(text, std::vector<std::string>{"CLASS: speech", "IMAGE: " + std::to_string(i % 7)});
        }
    }
    return content;
}

// Checkpoints that share records the way the game does: consecutive checkpoints share a
// snapshot's mission record, and the last two share their printed page.
inline Checkpoints SampleCheckpoints(int count, int linesEach) {
    Checkpoints c;
    auto mission = SampleMission();
    std::shared_ptr<RenderedContent> content;
    for (int i = 0; i < count; ++i) {
        if (i + 1 != count || !content) content = SampleContent(linesEach, i);
        c.checkpoints.emplace_back(100 + i, "Chapter " + std::to_string(i + 1), SampleState(i % 2 ? mission : nullptr, i),
                                   content);
    }
    return c;
}

// A small, well-formed but hostile "PrintedLines" file: `references` lines whose text is
// one shared string of `chars` characters, stored once and referenced by id from every
// line (about 25 bytes a line), so a reader that copies it per line materialises
// references * chars bytes.
inline std::vector<std::uint8_t> SharedTextBomb(int references, std::size_t chars) {
    RenderedContent content;
    for (int i = 0; i < references; ++i) content.PrintedLines.emplace_back("");
    nrbf::Graph g = ToGraph(content);
    const nrbf::NodeIndex big = g.AddString(std::string(chars, 'x'));
    for (nrbf::Node& n : g.nodes)
        if (n.kind == nrbf::Node::Kind::Object && n.layout->name == RecordClassName<Line>())
            n.values[static_cast<std::size_t>(n.layout->MemberIndex("text"))] = nrbf::Value::Ref(big);
    return nrbf::Write(g);
}

}  // namespace Kelvane::test
