#pragma once
// kelvane-save: look into a save file. The command logic is a function of its arguments
// and streams so it can be tested without a process.

#include <iosfwd>
#include <string>
#include <vector>

namespace Kelvane::tools {

// Runs "kelvane-save <args...>": returns the exit status (0 ok, 1 bad file, 2 bad usage).
int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Kelvane::tools
