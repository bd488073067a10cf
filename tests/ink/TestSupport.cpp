/*
 * Compares JSON-lines texts by meaning and gives the tests their file, process and scratch folder
 * helpers. A comparison splits both texts into lines, parses each pair and walks the two values
 * together, stopping at the first pair that differs to build a report. These are free functions
 * with no shared state. The split lines are views, so the compared texts must outlive them.
 */
#include "TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <rapidjson/document.h>

namespace Kelvane::InkTest {
namespace {

// Blank lines are dropped and a trailing \r is cut, so reported line numbers count only non-empty
// lines: "a\r\n\nb" gives a and b.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// The tolerance is absolute up to magnitude 1 and relative above it: 0.1 and 0.10000000149 pass
// with a gap of about 1.5e-9, while near 1000 the allowed gap is 0.001.
bool SameNumber(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

bool SameJson(const rapidjson::Value& a, const rapidjson::Value& b) {
    if (a.IsNumber() && b.IsNumber()) return SameNumber(a.GetDouble(), b.GetDouble());
    if (a.GetType() != b.GetType()) return false;
    if (a.IsString()) return a.GetStringLength() == b.GetStringLength() && std::string_view(a.GetString()) == b.GetString();
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.IsObject()) {
        // As long as keys do not repeat, equal counts plus finding each key of a in b rule out
        // extra keys on either side, in whatever order.
        if (a.MemberCount() != b.MemberCount()) return false;
        for (auto it = a.MemberBegin(); it != a.MemberEnd(); ++it) {
            auto other = b.FindMember(it->name);
            if (other == b.MemberEnd() || !SameJson(it->value, other->value)) return false;
        }
        return true;
    }
    return a == b;  // null, true, false
}

bool SameLine(std::string_view a, std::string_view b) {
    rapidjson::Document da, db;
    da.Parse(a.data(), a.size());
    db.Parse(b.data(), b.size());
    if (da.HasParseError() || db.HasParseError()) return false;
    return SameJson(da, db);
}

}  // namespace

std::string DiffJsonLines(std::string_view actual, std::string_view expected) {
    const auto got = SplitLines(actual);
    const auto want = SplitLines(expected);
    const size_t n = std::max(got.size(), want.size());
    for (size_t i = 0; i < n; ++i) {
        const bool haveGot = i < got.size(), haveWant = i < want.size();
        if (haveGot && haveWant && SameLine(got[i], want[i])) continue;
        std::ostringstream s;
        s << "first difference at line " << (i + 1) << " (" << got.size() << " lines, expected " << want.size()
          << ")\n";
        // Shows up to three matching lines: i = 5 prints indices 2 to 4, and i = 1 starts at 0
        // because i - 3 would wrap around in size_t.
        for (size_t j = i >= 3 ? i - 3 : 0; j < i; ++j) s << "   same: " << want[j] << "\n";
        s << "  +ours: " << (haveGot ? std::string(got[i]) : "<nothing>") << "\n";
        s << "  -want: " << (haveWant ? std::string(want[i]) : "<nothing>") << "\n";
        return s.str();
    }
    return {};
}

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, std::string_view text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path);
}

CommandResult RunCommand(const std::string& commandLine) {
    CommandResult r;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string ShellQuote(std::string_view word) {
    std::string q = "'";
    // A single quote cannot stand inside single quotes, so the quoted part is closed, an escaped
    // quote added and a new part opened: it's becomes 'it'\''s'.
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ScratchDir(const std::string& name) {
    std::string flat = name;
    for (char& c : flat)
        if (c == '/' || c == '\\') c = '_';
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kelvane-ink-test-" + std::to_string(::getpid()) + "-" + flat);
    // The process id in the name keeps concurrent runs apart; clearing first drops files left by
    // an earlier folder of the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace Kelvane::InkTest
