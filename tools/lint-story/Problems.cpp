#include "Problems.h"

namespace lint {

void Problems::Add(std::string where, std::string message) {
    Problem p{std::move(where), std::move(message)};
    for (const Problem& q : problems_)
        if (q == p) return;  // the explorer meets the same fault on many runs
    problems_.push_back(std::move(p));
}

bool Problems::Mentions(const std::string& fragment) const {
    for (const Problem& p : problems_)
        if (p.message.find(fragment) != std::string::npos || p.where.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace lint
