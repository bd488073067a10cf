#pragma once
// What the lint tests share: the compiled fixture stories (built into LINT_FIXTURES) and a
// readable list of the problems a check reported.

#include <filesystem>
#include <string>

#include "Problems.h"
#include "common/Files.h"

namespace lint_test {

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(LINT_FIXTURES) / (name + ".json");
}

// The compiled fixture `name`. Throws if it was not built.
inline std::string Fixture(const std::string& name) { return test_support::ReadFile(FixturePath(name)); }

// One "  where: message" line per problem, or "  (none)".
inline std::string Describe(const lint::Problems& problems) {
    std::string out;
    for (const auto& p : problems.all()) out += "  " + p.where + ": " + p.message + "\n";
    return out.empty() ? "  (none)\n" : out;
}

}  // namespace lint_test
