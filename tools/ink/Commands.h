#pragma once
// The commands of `kelvane-ink`. Each takes the story's JSON text already read and returns
// the process exit status (0 ok, 1 failure with a message on stderr, 3 story error).

#include <iosfwd>
#include <string>

namespace Kelvane::InkTool {

// One JSON line of medians: {"load_us","play_us","save_us","restore_us","lines"}.
int BenchCommand(const std::string& storyPath, const std::string& storyJson, int reps, std::ostream& out);

// Interactive player on `in`/`out`: numbered choices, `save FILE`, `load FILE`, `quit`.
int PlayCommand(const std::string& storyPath, const std::string& storyJson, std::istream& in, std::ostream& out);

}  // namespace Kelvane::InkTool
