// `kelvane-ink play`: a plain terminal player for story authors.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "ink/Story.h"

namespace Kelvane::InkTool {
namespace {

// Runs a terminal session on one story: PlayCommand loads it, then loops over showing text,
// reading a line and acting on it. ShowText drains the story up to its next choices, so a typed
// number is checked against the choices just offered. A choice or a successful load moves the
// story and triggers another showing, while other commands only prompt again. Failed saves and
// loads are reported and the session goes on; a story error ends it with status 3.
constexpr const char* PLAYER_HELP =
    "  N          take choice N\n"
    "  save FILE  write the story state to FILE\n"
    "  load FILE  restore a state written by save\n"
    "  help       this list\n"
    "  quit       leave (also end of input)\n";

// Written to a temporary file first so an interrupted save never spoils an older one.
bool SaveState(const ink::Story& story, const std::string& file, std::ostream& out) {
    const std::string tmp = file + ".tmp";
    {
        // The inner scope closes the stream before the rename, which some platforms refuse on an
        // open file.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << story.StateToJson();
        // Buffered bytes must go out before the check below, or a full disk could pass unnoticed.
        f.flush();
        if (!f) {
            out << "cannot write " << tmp << "\n";
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    // The temporary file sits beside the target, so the rename stays in one directory and replaces
    // an older save in one step.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        out << "cannot rename " << tmp << " to " << file << ": " << ec.message() << "\n";
        std::remove(tmp.c_str());
        return false;
    }
    out << "saved to " << file << "\n";
    return true;
}

bool LoadState(ink::Story& story, const std::string& file, std::ostream& out) {
    std::error_code ec;
    // Opening a directory as a stream succeeds on some platforms and fails only on reading, so it
    // is ruled out first.
    if (std::filesystem::is_directory(file, ec)) {
        out << "cannot load " << file << ": it is a directory\n";
        return false;
    }
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        out << "cannot open " << file << "\n";
        return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    try {
        story.LoadStateJson(text.str());
    } catch (const ink::StoryError& e) {
        out << file << ": not a state of this story: " << e.what() << " (state unchanged)\n";
        return false;
    }
    out << "loaded " << file << "\n";
    return true;
}

// Prints the text up to the next choice; false on a story error.
bool ShowText(ink::Story& story, std::ostream& out) {
    try {
        while (story.CanContinue()) {
            out << story.Continue();
            // Tags belong to the line just continued, so they are printed before the next
            // Continue() replaces them.
            for (const auto& tag : story.CurrentTags()) out << "    # " << tag << "\n";
        }
    } catch (const ink::StoryError& e) {
        out << "story error: " << e.what() << "\n";
        return false;
    }
    for (const auto& w : story.CurrentWarnings()) out << "warning: " << w << "\n";
    const auto& choices = story.CurrentChoices();
    if (choices.empty()) out << "-- the end (load a state or quit) --\n";
    for (size_t i = 0; i < choices.size(); ++i) out << "  " << (i + 1) << ": " << choices[i].text << "\n";
    return true;
}

// Returns the choice number in `word` (1-based), or 0 when it is not a number.
int ChoiceNumber(const std::string& word) {
    // Six digits at most keep std::stoi in range, and the empty test keeps it from throwing. "007"
    // gives 7, while "0", "-1" and "1234567" all give 0.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 6) return 0;
    return std::stoi(word);
}

}  // namespace

int PlayCommand(const std::string& storyPath, const std::string& storyJson, std::istream& in, std::ostream& out) {
    std::unique_ptr<ink::Story> story;
    try {
        story = std::make_unique<ink::Story>(storyJson);
    } catch (const ink::StoryError& e) {
        std::cerr << storyPath << ": cannot load story: " << e.what() << "\n";
        return 1;
    }
    out << "Playing " << storyPath << " (type help for commands)\n";
    bool show = true;
    std::string line;
    for (;;) {
        if (show && !ShowText(*story, out)) return 3;
        show = false;
        out << "> " << std::flush;
        if (!std::getline(in, line)) return 0;
        std::istringstream words(line);
        std::string cmd, arg;
        words >> cmd;
        // The argument is the rest of the line, so file names may contain spaces: "save my
        // game.json" gives "my game.json". Without an argument it stays empty, and save or load
        // ends up as an unknown command.
        std::getline(words >> std::ws, arg);
        const int n = ChoiceNumber(cmd);
        const int offered = static_cast<int>(story->CurrentChoices().size());
        if (cmd.empty()) continue;
        if (n > 0 && n <= offered) {
            // Choices are shown from 1 but indexed from 0: typing 3 picks index 2.
            story->ChooseChoiceIndex(n - 1);
            show = true;
        } else if (n > 0 || cmd == "0") {
            out << "no choice " << cmd << " (choose 1 to " << offered << ")\n";
        } else if (cmd == "save" && !arg.empty()) {
            SaveState(*story, arg, out);
        } else if (cmd == "load" && !arg.empty()) {
            show = LoadState(*story, arg, out);
        } else if (cmd == "quit" || cmd == "q") {
            return 0;
        } else if (cmd == "help") {
            out << PLAYER_HELP;
        } else {
            out << "unknown command: " << line << "\n" << PLAYER_HELP;
        }
    }
}

}  // namespace Kelvane::InkTool
