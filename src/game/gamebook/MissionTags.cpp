/*
 * Turns the tags of a mission knot into a checked MissionData record. The path is fixed:
 * BuildMissionData strips the prefixes by position into an array of values, converts text and
 * numbers, then tests the numbers against the limits before it hands the record out. Any failure
 * leaves as a MissionTagError, so a caller gets a complete record or none.
 */
#include "game/gamebook/MissionTags.h"

#include <utf8proc.h>

#include <array>
#include <charconv>
#include <climits>

#include "game/gamebook/Constants.h"

namespace Kelvane {

namespace {

// The order must match the position constants: tag i is stripped with prefix i and then read back
// as value[Constants::...], and ParseInt quotes the prefix at the same position in its message.
constexpr std::array<std::string_view, Constants::MISSION_TAG_COUNT> kPrefixes = {
    "description: ", "rewards: ", "energy: ", "time: ", "difficulty: ",
    "mission: ",     "levels: ",  "objective: ", "maxItems: "};

// `what` must not be empty: an empty string is found at once and erases nothing, so the loop would
// not end.
std::string RemoveAll(std::string text, std::string_view what) {
    // The search resumes at the cut, not after it, so repeats go too: "time: time: 5" becomes
    // "time: 5", then "5".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// The result is a view into the caller's text and lives no longer than that text. Text of blanks
// alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

int ParseInt(const std::string& raw, std::string_view knot, int position) {
    std::string_view text = Trim(raw);
    // std::from_chars takes a minus sign but no plus, so a leading plus is dropped first: " +3 "
    // gives 3.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text such as "3 levels", and ec also reports numbers too large
    // for an int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw MissionTagError("mission knot \"" + std::string(knot) + "\": tag " + std::to_string(position) +
                              " (\"" + std::string(kPrefixes[position]) + "\") is not a whole number: \"" + raw + "\"");
    return value;
}

}  // namespace

std::string ToUpperUtf8(std::string_view text) {
    std::string out;
    // Only a first guess, since a capital may take a different number of bytes than its small
    // letter.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {  // keep a broken byte as it is rather than lose text
            out += static_cast<char>(*p);
            ++p;
            --left;
            continue;
        }
        // Four bytes hold any code point in UTF-8.
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t w = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(w));
        // Advance by the bytes read (n), not by those written (w), as the two can differ.
        p += n;
        left -= n;
    }
    return out;
}

std::shared_ptr<MissionData> BuildMissionData(const std::vector<std::string>& tags, std::string_view knot,
                                              MissionLimits limits) {
    // Tags beyond the required ones are ignored; only too few is an error.
    if (tags.size() < kPrefixes.size())
        throw MissionTagError("mission knot \"" + std::string(knot) + "\" has " + std::to_string(tags.size()) +
                              " tags; it needs the nine mission tags");
    std::array<std::string, Constants::MISSION_TAG_COUNT> value;
    for (std::size_t i = 0; i < kPrefixes.size(); ++i) value[i] = RemoveAll(tags[i], kPrefixes[i]);

    auto mission = std::make_shared<MissionData>();
    mission->description = ToUpperUtf8(value[Constants::DESCRIPTION]);
    mission->rewards = ToUpperUtf8(value[Constants::REWARDS]);
    mission->energy = ToUpperUtf8(value[Constants::ENERGY]);
    mission->time = ToUpperUtf8(value[Constants::TIME]);
    mission->difficulty = ToUpperUtf8(value[Constants::DIFFICULTY]);
    mission->index = ParseInt(value[Constants::MISSION], knot, Constants::MISSION);
    mission->totalLevels = ParseInt(value[Constants::LEVEL], knot, Constants::LEVEL);
    mission->objective = value[Constants::OBJECTIVE];
    mission->maxItems = ParseInt(value[Constants::ITEMS], knot, Constants::ITEMS);
    mission->knot = std::string(knot);

    // The battle indexes its boards and pictures by these numbers, so refuse them here.
    if (mission->index < 0 || mission->index >= limits.missionCount)
        throw MissionTagError("mission knot \"" + std::string(knot) + "\": mission index " +
                              std::to_string(mission->index) + " is outside 0.." +
                              std::to_string(limits.missionCount - 1));
    // Zero levels is refused, while zero maxItems passes.
    if (mission->totalLevels < 1)
        throw MissionTagError("mission knot \"" + std::string(knot) + "\": levels must be at least 1, not " +
                              std::to_string(mission->totalLevels));
    if (mission->maxItems < 0)
        throw MissionTagError("mission knot \"" + std::string(knot) + "\": maxItems must not be negative");
    return mission;
}

}  // namespace Kelvane
