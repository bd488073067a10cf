#pragma once
// Helpers of the ink tests.
//
// Comparison of two transcripts line by line as parsed JSON: key order, number formatting
// and int/float spelling do not matter (ink's floats are single precision, the reference
// runtime's are doubles, so numbers match within float precision).

#include <string>
#include <string_view>

namespace Kelvane::InkTest {

// Empty when equal; otherwise the first differing line with both versions, and the
// lines before it for context.
std::string DiffJsonLines(std::string_view actual, std::string_view expected);

// The whole file, or throws std::runtime_error naming it.
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, std::string_view text);

struct CommandResult {
    int status = -1;  // exit status, -1 when the command could not run or was killed
    std::string out;  // its standard output
};
// Runs a shell command line; stderr goes to the test's own stderr.
CommandResult RunCommand(const std::string& commandLine);
// One word for the shell, quoted.
std::string ShellQuote(std::string_view word);
// A fresh folder for one test's files (under the test temp folder).
std::string ScratchDir(const std::string& name);

}  // namespace Kelvane::InkTest
