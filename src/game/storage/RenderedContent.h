#pragma once
// Kelvane::Line and Kelvane::RenderedContent: the printed lines of the story page, saved
// as "PrintedLines" and inside every checkpoint.

#include <optional>
#include <string>
#include <vector>

namespace Kelvane {

struct Line {
    Line() = default;
    Line(std::string text, std::optional<std::vector<std::string>> tags = std::nullopt)
        : text(std::move(text)), tags(std::move(tags)) {}

    std::string text;  // trimmed, exactly as the story produced it
    // The story's tags of that line. A line without tags has none (stored as a null
    // list), which is not the same as an empty list.
    std::optional<std::vector<std::string>> tags;

    bool operator==(const Line&) const = default;
};

struct RenderedContent {
    std::vector<Line> PrintedLines;  // in the order the story produced them

    bool operator==(const RenderedContent&) const = default;
};

}  // namespace Kelvane
