/*
 * Maps the strings used in compiled stories to operation codes, with no setup at run time. Two
 * name tables, one for control commands and one for native functions, are merged into a single
 * array, and a 256-entry hash table of indexes into that array is filled by the compiler. FindOp
 * hashes a string with the same function that placed the entries and probes onward until it meets
 * a match or an empty slot. A new name therefore only needs a row in one of the two name tables.
 */
#pragma once
// The names compiled stories give control commands and native functions.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ink/detail/Program.h"

namespace ink::detail {

// The code is a Cmd or an Fn value depending on the table it sits in; the Op tag added in kOpCodes
// keeps the two apart.
struct NameCode { std::string_view name; std::uint8_t code; };

constexpr NameCode kCommands[] = {
    {"ev", (std::uint8_t)Cmd::EvalStart}, {"/ev", (std::uint8_t)Cmd::EvalEnd},
    {"out", (std::uint8_t)Cmd::Out}, {"pop", (std::uint8_t)Cmd::Pop},
    {"->->", (std::uint8_t)Cmd::PopTunnel}, {"~ret", (std::uint8_t)Cmd::PopFunction},
    {"du", (std::uint8_t)Cmd::Dup}, {"str", (std::uint8_t)Cmd::BeginStr},
    {"/str", (std::uint8_t)Cmd::EndStr}, {"nop", (std::uint8_t)Cmd::Nop},
    {"choiceCnt", (std::uint8_t)Cmd::ChoiceCnt}, {"turn", (std::uint8_t)Cmd::Turns},
    {"turns", (std::uint8_t)Cmd::TurnsSince}, {"readc", (std::uint8_t)Cmd::ReadCount},
    {"rnd", (std::uint8_t)Cmd::Random}, {"srnd", (std::uint8_t)Cmd::SeedRandom},
    {"visit", (std::uint8_t)Cmd::Visit}, {"seq", (std::uint8_t)Cmd::Seq},
    {"thread", (std::uint8_t)Cmd::Thread}, {"done", (std::uint8_t)Cmd::Done},
    {"end", (std::uint8_t)Cmd::End}, {"listInt", (std::uint8_t)Cmd::ListFromInt},
    {"range", (std::uint8_t)Cmd::ListRange}, {"lrnd", (std::uint8_t)Cmd::ListRandom},
    {"#", (std::uint8_t)Cmd::BeginTag}, {"/#", (std::uint8_t)Cmd::EndTag},
};

constexpr NameCode kNatives[] = {
    {"+", (std::uint8_t)Fn::Add}, {"-", (std::uint8_t)Fn::Sub}, {"/", (std::uint8_t)Fn::Div},
    {"*", (std::uint8_t)Fn::Mul}, {"%", (std::uint8_t)Fn::Mod}, {"_", (std::uint8_t)Fn::Neg},
    {"==", (std::uint8_t)Fn::Eq}, {">", (std::uint8_t)Fn::Gt}, {"<", (std::uint8_t)Fn::Lt},
    {">=", (std::uint8_t)Fn::Ge}, {"<=", (std::uint8_t)Fn::Le}, {"!=", (std::uint8_t)Fn::Ne},
    {"!", (std::uint8_t)Fn::Not}, {"&&", (std::uint8_t)Fn::And}, {"||", (std::uint8_t)Fn::Or},
    {"MIN", (std::uint8_t)Fn::Min}, {"MAX", (std::uint8_t)Fn::Max}, {"POW", (std::uint8_t)Fn::Pow},
    {"FLOOR", (std::uint8_t)Fn::Floor}, {"CEILING", (std::uint8_t)Fn::Ceiling},
    {"INT", (std::uint8_t)Fn::Int}, {"FLOAT", (std::uint8_t)Fn::Float},
    {"?", (std::uint8_t)Fn::Has}, {"!?", (std::uint8_t)Fn::Hasnt}, {"L^", (std::uint8_t)Fn::Intersect},
    {"LIST_MIN", (std::uint8_t)Fn::ListMin}, {"LIST_MAX", (std::uint8_t)Fn::ListMax},
    {"LIST_ALL", (std::uint8_t)Fn::ListAll}, {"LIST_COUNT", (std::uint8_t)Fn::ListCount},
    {"LIST_VALUE", (std::uint8_t)Fn::ListValue}, {"LIST_INVERT", (std::uint8_t)Fn::ListInvert},
};

// Commands and native functions by name, in a small open-addressed table built at
// compile time, so classifying a string costs one or two comparisons.
struct OpCode { Op op; std::uint8_t code; std::string_view name; };

// Hashes the length and the first and last characters, so s must not be empty. For "ev" the sum is
// 262 + 3131 + 118 = 3511, which masks to slot 183.
constexpr std::size_t OpSlot(std::string_view s) {
    return (s.size() * 131 + static_cast<unsigned char>(s[0]) * 31 + static_cast<unsigned char>(s[s.size() - 1])) & 255;
}

constexpr auto kOpCodes = [] {
    std::array<OpCode, std::size(kCommands) + std::size(kNatives)> all{};
    std::size_t n = 0;
    for (const auto& c : kCommands) all[n++] = {Op::Cmd, c.code, c.name};
    for (const auto& f : kNatives) all[n++] = {Op::Native, f.code, f.name};
    return all;
}();

// Holds indexes into kOpCodes, with -1 for an empty slot. The int8_t entries limit kOpCodes to 128
// names.
constexpr auto kOpSlots = [] {
    std::array<std::int8_t, 256> t{};
    for (auto& x : t) x = -1;
    for (std::size_t i = 0; i < kOpCodes.size(); ++i) {
        // A taken slot pushes the entry to the next free one, wrapping from 255 to 0. FindOp must
        // step the same way to find it.
        std::size_t slot = OpSlot(kOpCodes[i].name);
        while (t[slot] != -1) slot = (slot + 1) & 255;
        t[slot] = static_cast<std::int8_t>(i);
    }
    return t;
}();

// Returns nullptr for a string that is no operation. The search ends because the table has far
// more slots than names, so an empty one is always reached. The pointer refers to a static table
// and stays valid.
inline const OpCode* FindOp(std::string_view s) {
    for (std::size_t slot = OpSlot(s); kOpSlots[slot] != -1; slot = (slot + 1) & 255) {
        const OpCode& o = kOpCodes[static_cast<std::size_t>(kOpSlots[slot])];
        if (o.name.size() == s.size() && std::memcmp(o.name.data(), s.data(), s.size()) == 0) return &o;
    }
    return nullptr;
}

}  // namespace ink::detail
