/*
 * Parses a compiled ink story and gathers its knots, stitches, list values, checkpoint lines and
 * picture ids without running it. ReadStructure hands the parsed root to Scanner, which walks
 * nested containers and writes into the StoryStructure it holds by reference. A story with named
 * content is walked twice: the first results are thrown away and the second walk goes knot by
 * knot, so that a checkpoint carries the name of its knot.
 */
#include "StoryStructure.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace lint {

namespace {

// True for an empty string as well, which IsGeneratedName relies on to accept a bare "$r".
bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names the compiler makes up: choices "c-N", gathers "g-N", "s", "$r", "$r1", flags.
bool IsGeneratedName(const std::string& name) {
    if (name == "s" || name == "#f" || name == "#n" || name == "global decl") return true;
    // "c-12" leaves "12" and counts as generated, while "c-door" is kept as an author's name. The
    // size test demands at least one character after the dash.
    if (name.size() > 2 && (name[0] == 'c' || name[0] == 'g' || name[0] == 's') && name[1] == '-')
        return AllDigits(std::string_view(name).substr(2));
    return name.rfind("$r", 0) == 0 && AllDigits(std::string_view(name).substr(2));
}

// The id of a ">>>IMAGE:" line: the first run of digits after the marker.
std::optional<int> ImageId(const std::string& text) {
    const auto at = text.find(">>>IMAGE:");
    if (at == std::string::npos) return std::nullopt;
    // Digits in front of the marker win, since the search starts at the beginning of the text: "2
    // >>>IMAGE:7" gives 2.
    auto start = text.find_first_of("0123456789");  // the line's first digits, as the page reads it
    if (start == std::string::npos) return std::nullopt;
    auto end = text.find_first_not_of("0123456789", start);
    const std::string digits = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Six digits at most keep std::stoi within the range of int, so a long run of digits gives no
    // id instead of an exception.
    return digits.size() > 6 ? std::nullopt : std::optional<int>(std::stoi(digits));
}

std::string Trim(std::string s) {
    const char* space = " \t\r\n";
    // For a string of nothing but spaces find_first_not_of returns npos, and erasing npos
    // characters empties it.
    s.erase(0, s.find_first_not_of(space));
    const auto end = s.find_last_not_of(space);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

// The named sub-containers of an ink container array (its last element, when an object).
const rapidjson::Value* NamedContent(const rapidjson::Value& container) {
    // The pointer leads into the parsed document and is valid only as long as that document lives.
    if (!container.IsArray() || container.Empty()) return nullptr;
    const rapidjson::Value& last = container[container.Size() - 1];
    return last.IsObject() ? &last : nullptr;
}

class Scanner {
public:
    explicit Scanner(StoryStructure& out) : out_(out) {}

    void Container(const rapidjson::Value& c, const std::string& knot) {
        if (!c.IsArray()) return;
        // The closing object of named containers is neither string nor array, so this loop passes
        // over it and the step below visits its members.
        for (rapidjson::SizeType i = 0; i < c.Size(); ++i) {
            const rapidjson::Value& v = c[i];
            if (v.IsString()) Text(c, i, knot);
            else if (v.IsArray()) Container(v, knot);
        }
        if (const rapidjson::Value* named = NamedContent(c))
            for (auto it = named->MemberBegin(); it != named->MemberEnd(); ++it) Container(it->value, knot);
    }

private:
    void Text(const rapidjson::Value& c, rapidjson::SizeType i, const std::string& knot) {
        const std::string s = c[i].GetString();
        if (s.empty() || s[0] != '^') return;
        if (s.find(">>>CHECKPOINT") != std::string::npos) out_.checkpoints.push_back({knot, TagsAfter(c, i + 1)});
        if (auto id = ImageId(s)) out_.pictures.insert(*id);
    }

    // Tags of the same line: {"#": text} objects or "#" ... "/#" runs, up to the newline.
    static std::vector<std::string> TagsAfter(const rapidjson::Value& c, rapidjson::SizeType i) {
        std::vector<std::string> tags;
        bool inTag = false;
        std::string tag;
        // With "#", "^ night ", "/#", "\n" after the checkpoint text, the tag collects " night ",
        // is trimmed to "night", and the newline ends the search. Inside a tag, strings without
        // "^" are passed over; outside one they end it.
        for (; i < c.Size(); ++i) {
            const rapidjson::Value& v = c[i];
            if (v.IsObject() && v.HasMember("#") && v["#"].IsString()) {
                tags.push_back(Trim(v["#"].GetString()));
                continue;
            }
            if (!v.IsString()) break;
            const std::string s = v.GetString();
            if (s == "#") { inTag = true; tag.clear(); }
            else if (s == "/#") { inTag = false; tags.push_back(Trim(tag)); }
            else if (inTag && !s.empty() && s[0] == '^') tag += s.substr(1);
            else if (!inTag) break;
        }
        return tags;
    }

    StoryStructure& out_;
};

}  // namespace

StoryStructure ReadStructure(std::string_view json) {
    // 0xEF begins a UTF-8 byte order mark, which is three bytes long.
    if (json.size() >= 3 && static_cast<unsigned char>(json[0]) == 0xEF) json.remove_prefix(3);
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    // The order matters: HasMember may be called only on an object.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root"))
        throw std::runtime_error("not a compiled ink story (no root container)");
    StoryStructure out;
    Scanner scanner(out);
    const rapidjson::Value& root = doc["root"];
    scanner.Container(root, "(start)");
    if (const rapidjson::Value* knots = NamedContent(root)) {
        for (auto it = knots->MemberBegin(); it != knots->MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            if (IsGeneratedName(name) || !it->value.IsArray()) continue;
            // Indexing creates the entry at once, so a knot without stitches is still listed with
            // an empty set.
            auto& stitches = out.knots[name];
            if (const rapidjson::Value* inner = NamedContent(it->value))
                for (auto s = inner->MemberBegin(); s != inner->MemberEnd(); ++s)
                    if (!IsGeneratedName(s->name.GetString()) && s->value.IsArray()) stitches.insert(s->name.GetString());
        }
        // Rescan per knot so checkpoints and pictures name the knot they are in.
        out.checkpoints.clear();
        out.pictures.clear();
        // Just the first element is scanned as "(start)": scanning the whole root would reach the
        // knots through its named content and list their checkpoints twice.
        scanner.Container(root.Size() ? root[0] : root, "(start)");
        for (auto it = knots->MemberBegin(); it != knots->MemberEnd(); ++it)
            if (!IsGeneratedName(it->name.GetString())) scanner.Container(it->value, it->name.GetString());
    }
    if (doc.HasMember("listDefs") && doc["listDefs"].IsObject())
        for (auto l = doc["listDefs"].MemberBegin(); l != doc["listDefs"].MemberEnd(); ++l)
            if (l->value.IsObject())
                for (auto item = l->value.MemberBegin(); item != l->value.MemberEnd(); ++item)
                    if (item->value.IsInt()) out.lists[l->name.GetString()][item->name.GetString()] = item->value.GetInt();
    return out;
}

}  // namespace lint
