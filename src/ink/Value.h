#pragma once
// Values as the game sees them: what a variable holds, what a function returns, what an
// observer receives. The runtime's internal representation may differ; these are copies.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ink {

// Any failure to load or play a story: malformed JSON, a wrong inkVersion, a missing
// path, a type error in the story, a runaway loop past the step budget. The message names
// what went wrong and where (JSON path or story path).
class StoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One item of a list value: "origin.name" with its integer value.
struct ListItem {
    std::string origin;  // the list definition's name; empty when unknown
    std::string name;
    int value = 0;
    bool operator==(const ListItem&) const = default;
};

// A list value: a set of items, ordered by value (then origin) as ink orders them, plus
// the origins it belongs to (kept even when empty, so LIST_ALL works on an empty list).
struct List {
    std::vector<ListItem> items;
    std::vector<std::string> origins;

    bool Contains(std::string_view itemName) const;  // by item name, any origin
    std::string ToString() const;                    // item names joined by ", "
    bool operator==(const List&) const = default;
};

struct DivertTarget {
    std::string path;
    bool operator==(const DivertTarget&) const = default;
};

struct VariablePointer {
    std::string name;
    int contextIndex = -1;  // -1 unknown, 0 global, >0 a call-stack frame
    bool operator==(const VariablePointer&) const = default;
};

struct Void {
    bool operator==(const Void&) const = default;
};

// Bools are kept as bools; AsInt() turns true/false into 1/0 as ink's own runtime does.
class Value {
public:
    using Storage = std::variant<Void, int, float, bool, std::string, List, DivertTarget, VariablePointer>;

    Value() = default;
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(bool v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(List v) : v_(std::move(v)) {}
    Value(DivertTarget v) : v_(std::move(v)) {}
    Value(VariablePointer v) : v_(std::move(v)) {}

    bool IsVoid() const { return std::holds_alternative<Void>(v_); }
    bool IsInt() const { return std::holds_alternative<int>(v_); }
    bool IsFloat() const { return std::holds_alternative<float>(v_); }
    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsList() const { return std::holds_alternative<List>(v_); }
    bool IsDivertTarget() const { return std::holds_alternative<DivertTarget>(v_); }
    bool IsVariablePointer() const { return std::holds_alternative<VariablePointer>(v_); }

    // Conversions throw StoryError when the value has no such form.
    int AsInt() const;             // int, bool (1/0), float (truncated)
    float AsFloat() const;         // int, float, bool
    bool AsBool() const;           // truthiness as ink defines it
    const std::string& AsString() const;  // only a string
    const List& AsList() const;
    std::string ToString() const;  // ink's text form: numbers, "true"/"false", list text

    const Storage& Raw() const { return v_; }
    bool operator==(const Value&) const = default;

private:
    Storage v_;
};

}  // namespace ink
