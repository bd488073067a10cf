#pragma once
// Running the built programs as a script or a bug reporter does, and reading the JSON-lines
// transcripts they write.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

inline const std::string KELVANE = std::string(KELVANE_BINARY_DIR) + "/bin/kelvane";

struct RunResult {
    int exitCode = -1;   // -1 when the program could not be started or did not exit by itself
    std::string output;  // stdout and stderr together
};

// Runs a shell command line and collects what it prints.
inline RunResult RunShell(const std::string& command) {
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs the game with `args` (already quoted as the shell needs); `env` is put before the
// program, e.g. "KELVANE_DATA_DIR=/tmp/x".
inline RunResult RunKelvane(const std::string& args, const std::string& env = "") {
    return RunShell(env + " " + KELVANE + " " + args + " 2>&1");
}

// The objects of a JSON-lines file in order; a line that is not JSON fails the test.
inline std::vector<rapidjson::Document> ReadTranscript(const std::filesystem::path& path) {
    std::vector<rapidjson::Document> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        rapidjson::Document doc;
        doc.Parse(line.c_str(), line.size());
        EXPECT_FALSE(doc.HasParseError()) << path << ": " << line;
        if (!doc.HasParseError() && doc.IsObject()) lines.push_back(std::move(doc));
    }
    return lines;
}

}  // namespace test_support
