// The public value type.
#include "ink/Value.h"

#include <charconv>
#include <cmath>

#include "ink/detail/Runtime.h"

namespace ink {

// Reads the public value types: the As methods try the alternatives of the variant v_ in turn and
// throw a StoryError naming the held kind when none fits, while ToString has an answer for all of
// them, empty for void. List is searched and printed by item name alone.
bool List::Contains(std::string_view itemName) const {
    for (const auto& it : items)
        if (it.name == itemName) return true;
    return false;
}

std::string List::ToString() const {
    std::string s;
    for (const auto& it : items) {
        if (!s.empty()) s += ", ";
        s += it.name;
    }
    return s;
}

// Indexed by the variant's position, so the names must keep the order of the alternatives in
// Value::Storage.
static const char* KindName(const Value::Storage& v) {
    static const char* names[] = {"void", "int", "float", "bool", "string", "list", "divert target", "variable pointer"};
    return names[v.index()];
}

int Value::AsInt() const {
    if (auto* i = std::get_if<int>(&v_)) return *i;
    if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    // Rounds toward zero: 2.9 gives 2 and -2.9 gives -2. Strings are not parsed and end in the
    // throw.
    if (auto* f = std::get_if<float>(&v_)) return static_cast<int>(std::trunc(*f));
    throw StoryError(std::string("ink value: a ") + KindName(v_) + " has no integer form");
}

float Value::AsFloat() const {
    if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&v_)) return *b ? 1.0f : 0.0f;
    if (auto* f = std::get_if<float>(&v_)) return *f;
    throw StoryError(std::string("ink value: a ") + KindName(v_) + " has no float form");
}

// Strings and lists are true when not empty, so the string "0" is true. Void, divert targets and
// variable pointers throw.
bool Value::AsBool() const {
    if (auto* i = std::get_if<int>(&v_)) return *i != 0;
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    if (auto* f = std::get_if<float>(&v_)) return *f != 0.0f;
    if (auto* s = std::get_if<std::string>(&v_)) return !s->empty();
    if (auto* l = std::get_if<List>(&v_)) return !l->items.empty();
    throw StoryError(std::string("ink value: a ") + KindName(v_) + " has no truth value");
}

// No conversion is made; ToString does that. The reference points into this Value and lasts only
// while it keeps its string.
const std::string& Value::AsString() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    throw StoryError(std::string("ink value: a ") + KindName(v_) + " is not a string");
}

const List& Value::AsList() const {
    if (auto* l = std::get_if<List>(&v_)) return *l;
    throw StoryError(std::string("ink value: a ") + KindName(v_) + " is not a list");
}

std::string Value::ToString() const {
    if (auto* i = std::get_if<int>(&v_)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
    if (auto* f = std::get_if<float>(&v_)) {
        // Print the float as the shortest text that reads back to the same float.
        char buf[32];
        // Widening 0.1f directly would give about 0.10000000149. Going through the text "0.1"
        // hands FormatFloat the double nearest 0.1 instead. to_chars writes no terminator, so
        // r.ptr marks the end.
        auto r = std::to_chars(buf, buf + sizeof buf, *f);
        double d = 0;
        std::from_chars(buf, r.ptr, d);
        return detail::FormatFloat(d);
    }
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    if (auto* l = std::get_if<List>(&v_)) return l->ToString();
    if (auto* d = std::get_if<DivertTarget>(&v_)) return d->path;
    if (auto* p = std::get_if<VariablePointer>(&v_)) return p->name;
    return {};
}

}  // namespace ink
