/*
 * Turns the achievement flags into JSON text and back, and supplies the two name tables that other
 * code uses to reach a flag by position. The JSON names, the story variable names and the field
 * addresses in Flag() are parallel lists tied together by index alone, so a new flag goes into the
 * same place in each, with COUNT raised to match. Reading goes through a depth check, then the
 * parser, then a working copy that replaces the caller's flags at the end.
 */
#include "game/gamebook/Achievement.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace Kelvane {

namespace {
// These are the member names of the stored JSON, so renaming one makes ReadAchievements skip the
// value that was saved under the old name.
constexpr std::array<std::string_view, Achievement::COUNT> kNames = {
    "ACH_BATTLEFIELD",       "ACH_CULT_PERSONALITY",          "ACH_FOREVER_WAR",
    "ACH_FOUNDATION_LAYER",  "ACH_SPACESHIP_TROOPER",         "ACH_THE_CAPTAIN_ON_THE_BRIDGE",
    "ACH_THE_FINAL_FRONTIER", "ACH_THE_RED_PILL",             "ACH_THE_SPACE_CADET",
    "ACH_TIME_MACHINE",      "ACH_VICTORS_GAME"};
// Gamebook passes data() of these views where a C string is expected, which works because each
// view spans a whole string literal with its terminator.
constexpr std::array<std::string_view, Achievement::COUNT> kVariables = {
    "ach_battlefield",       "ach_cult_personality",          "ach_forever_war",
    "ach_foundation_layer",  "ach_spaceship_trooper",         "ach_the_captain_on_the_bridge",
    "ach_the_final_frontier", "ach_the_red_pill",             "ach_the_space_cadet",
    "ach_time_machine",      "ach_victors_game"};
}  // namespace

// The address table is rebuilt on each call because it points into this particular object. The
// index is not checked: i must be below COUNT.
bool& Achievement::Flag(std::size_t i) {
    bool* fields[COUNT] = {&ACH_BATTLEFIELD,        &ACH_CULT_PERSONALITY,  &ACH_FOREVER_WAR,
                           &ACH_FOUNDATION_LAYER,   &ACH_SPACESHIP_TROOPER, &ACH_THE_CAPTAIN_ON_THE_BRIDGE,
                           &ACH_THE_FINAL_FRONTIER, &ACH_THE_RED_PILL,      &ACH_THE_SPACE_CADET,
                           &ACH_TIME_MACHINE,       &ACH_VICTORS_GAME};
    return *fields[i];
}

// Casting const away lets both overloads share one table; the flag is read and returned by value,
// so the object stays unchanged.
bool Achievement::Flag(std::size_t i) const { return const_cast<Achievement*>(this)->Flag(i); }

const std::array<std::string_view, Achievement::COUNT>& AchievementNames() { return kNames; }
const std::array<std::string_view, Achievement::COUNT>& AchievementVariables() { return kVariables; }

// The names hold capitals and underscores alone, so they are written without JSON escaping.
std::string SerializeAchievements(const Achievement& achievements) {
    std::string out = "{";
    for (std::size_t i = 0; i < Achievement::COUNT; ++i) {
        if (i) out += ',';
        out += '"';
        out += kNames[i];
        out += "\":";
        out += achievements.Flag(i) ? "true" : "false";
    }
    out += '}';
    return out;
}

namespace {

// Offset of the first bracket that opens a level past `limit`, or npos. Brackets inside
// strings do not count; whether the text is JSON at all is the parser's business.
std::size_t TooDeepAt(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With limit 1, the text [[ reaches depth 2 at the second bracket and returns offset
            // 1.
            if (++depth > limit) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool ReadAchievements(std::string_view json, Achievement& into, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The form is one flat object; a value nested thousands deep is damage, and refusing
    // it before parsing keeps the stack safe whatever the parser does with it.
    if (const std::size_t at = TooDeepAt(json, MAX_ACHIEVEMENTS_DEPTH); at != std::string_view::npos)
        return fail("offset " + std::to_string(at) + ": nested deeper than " + std::to_string(MAX_ACHIEVEMENTS_DEPTH) +
                    " levels");
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError())
        return fail(std::string("offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                    rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject()) return fail("not a JSON object");

    // Values are set on a copy, so a bad member found after several good ones leaves `into` as it
    // was.
    Achievement read = into;
    // Indexed, not iterated: rapidjson's iterator comparisons are ambiguous in C++20.
    for (rapidjson::SizeType m = 0; m < doc.MemberCount(); ++m) {
        const auto& member = *(doc.MemberBegin() + m);
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        for (std::size_t i = 0; i < Achievement::COUNT; ++i) {
            if (name != kNames[i]) continue;
            if (!member.value.IsBool()) return fail(std::string(kNames[i]) + " is not true or false");
            // The scan runs through all members, so for a repeated name the last value counts.
            read.Flag(i) = member.value.GetBool();
        }
    }
    into = read;
    return true;
}

}  // namespace Kelvane
