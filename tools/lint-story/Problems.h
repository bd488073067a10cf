#pragma once
// One problem the linter found: where (a knot or path, or "story" for the whole script)
// and what, printed as "<where>: <message>".

#include <string>
#include <vector>

namespace lint {

struct Problem {
    std::string where;
    std::string message;
    bool operator==(const Problem&) const = default;
};

class Problems {
public:
    void Add(std::string where, std::string message);
    const std::vector<Problem>& all() const { return problems_; }
    bool empty() const { return problems_.empty(); }
    // True when some problem's message contains `fragment`.
    bool Mentions(const std::string& fragment) const;

private:
    std::vector<Problem> problems_;
};

}  // namespace lint
