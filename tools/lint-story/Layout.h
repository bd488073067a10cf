#pragma once
// The layout check: lays out every line and choice the exploration reaches with the story
// page's own line and choice widgets, the game's fonts and the largest reading size, in a
// tall (720x1280) and a wide (1280x720) window, drawn offscreen; reports words too long
// for the line (broken between letters), text that overruns its box, choices taller than
// the page can show, characters no font has, and counted nouns in the wrong plural form
// (Russian, Bulgarian). Writes a contact sheet of the worst cases.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Problems.h"

namespace lint {

struct LayoutStory {
    std::string language;  // "en", "ru", "bg": picks the plural rules
    std::string json;
};

struct LayoutOptions {
    std::filesystem::path assetsDir;  // fonts and the choice frame
    std::filesystem::path outDir;     // where the contact sheet goes
    int runs = 300;                   // play-throughs per story
    unsigned seed = 1;
    int sheetCases = 6;               // cases on the contact sheet
};

struct LayoutReport {
    Problems problems;
    int texts = 0;                // distinct lines and choices laid out, all languages
    std::filesystem::path sheet;  // the contact sheet, when anything was found
};

// The wrong plural forms in one displayed line: "<number> <noun>" where the noun is a
// form of a counted word this check knows and the number asks for another form. Empty
// for languages without rules here.
std::vector<std::string> CheckPlurals(std::string_view language, std::string_view text);

// Throws engine errors when the fonts or the offscreen renderer cannot be had.
LayoutReport CheckLayout(const std::vector<LayoutStory>& stories, const LayoutOptions& options);

}  // namespace lint
