// Operators and built-in functions with ink's type rules, value text, and conversion
// between the runtime's values and the public Value.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

bool Unary(Fn f) {
    switch (f) {
    case Fn::Neg: case Fn::Not: case Fn::Floor: case Fn::Ceiling: case Fn::Int: case Fn::Float:
    case Fn::ListMin: case Fn::ListMax: case Fn::ListAll: case Fn::ListCount: case Fn::ListValue:
    case Fn::ListInvert:
        return true;
    default: return false;
    }
}

const char* FnName(Fn f) {
    static const char* names[] = {"+", "-", "/", "*", "%", "_", "==", ">", "<", ">=", "<=", "!=", "!", "&&", "||",
                                  "MIN", "MAX", "POW", "FLOOR", "CEILING", "INT", "FLOAT", "?", "!?", "^",
                                  "LIST_MIN", "LIST_MAX", "LIST_ALL", "LIST_COUNT", "LIST_VALUE", "LIST_INVERT"};
    return names[static_cast<int>(f)];
}

const char* TypeName(VT t) {
    switch (t) {
    case VT::Bool: return "Bool";
    case VT::Int: return "Int";
    case VT::Float: return "Float";
    case VT::List: return "List";
    case VT::Str: return "String";
    case VT::Divert: return "DivertTarget";
    case VT::VarPtr: return "VariablePointer";
    default: return "Void";
    }
}

int Wrap(long long v) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

std::vector<std::uint32_t> EffOrigins(const ListData& d) {
    if (d.items.empty()) return d.origins;
    std::vector<std::uint32_t> o;
    for (const auto& it : d.items)
        if (std::find(o.begin(), o.end(), it.origin) == o.end()) o.push_back(it.origin);
    return o;
}

bool HasItem(const ListData& d, const ListItemRef& it) {
    for (const auto& x : d.items)
        if (x == it) return true;
    return false;
}

}  // namespace

// Items keep the order they were added in, as the reference runtime keeps them (it
// matters to LIST_RANDOM and to saves); text and the public List sort by value.
Val Runtime::MakeListVal(ListData d) const { return Val::List(std::move(d)); }

void Runtime::SortItems(std::vector<ListItemRef>& items) const {
    const Program& p = prog;
    std::stable_sort(items.begin(), items.end(), [&p](const ListItemRef& a, const ListItemRef& b) {
        if (a.value != b.value) return a.value < b.value;
        return p.Name(a.origin) < p.Name(b.origin);
    });
}

// The first item of least (or greatest) value, as the reference runtime finds it.
const ListItemRef* MinItem(const ListData& d) {
    const ListItemRef* m = nullptr;
    for (const auto& it : d.items)
        if (!m || it.value < m->value) m = &it;
    return m;
}
const ListItemRef* MaxItem(const ListData& d) {
    const ListItemRef* m = nullptr;
    for (const auto& it : d.items)
        if (!m || it.value > m->value) m = &it;
    return m;
}

bool Runtime::Truthy(const Val& v) const {
    switch (v.t) {
    case VT::Bool:
    case VT::Int: return v.i != 0;
    case VT::Float: return v.f != 0.0;
    case VT::Str: return v.len != 0 || !v.S().empty();
    case VT::List: return !v.L().items.empty();
    case VT::Divert: throw StepError{"Shouldn't be checking the truthiness of a divert target"};
    case VT::VarPtr: throw StepError{"Shouldn't be checking the truthiness of a variable pointer"};
    default: throw StepError{"Attempting to use a void value as a condition. Did you forget to \"return\" a value from a function you called here?"};
    }
}

std::string Runtime::ToText(const Val& v) const {
    switch (v.t) {
    case VT::Int: return std::to_string(v.i);
    case VT::Float: return FormatFloat(v.f);
    case VT::Bool: return v.i ? "true" : "false";
    case VT::Str:
    case VT::Tag: return std::string(v.S());
    case VT::List: {
        std::string s;
        std::vector<ListItemRef> items = v.L().items;
        SortItems(items);
        for (const auto& it : items) {
            if (!s.empty()) s += ", ";
            s += prog.Name(it.name);
        }
        return s;
    }
    case VT::Divert: return "DivertTargetValue(" + prog.PathStr(v.path) + ")";
    case VT::VarPtr: return "VariablePointerValue(" + prog.Name(v.vp.name) + ")";
    default: return "";
    }
}

static Val CastTo(const Runtime& rt, const Val& v, VT to) {
    if (v.t == to) return v;
    switch (to) {
    case VT::Int:
        if (v.t == VT::Bool) return Val::Int(v.i);
        if (v.t == VT::Float) return Val::Int(static_cast<int>(std::trunc(v.f)));
        break;
    case VT::Float:
        if (v.t == VT::Bool || v.t == VT::Int) return Val::Float(v.i);
        break;
    case VT::Str:
        if (v.t == VT::Bool || v.t == VT::Int || v.t == VT::Float) return Val::Str(rt.ToText(v));
        break;
    default: break;
    }
    throw StepError{"Can't cast " + rt.ToText(v) + " from " + TypeName(v.t) + " to " + TypeName(to)};
}

void Runtime::CallNative(Fn fn) {
    bool unary = Unary(fn);
    std::size_t n = unary ? 1 : 2;
    if (flow.eval.size() < n) Error(std::string("not enough values on the evaluation stack for '") + FnName(fn) + "'");
    Val b = unary ? Val() : Pop();
    Val a = Pop();
    if (a.t == VT::Void || (!unary && b.t == VT::Void))
        Error(std::string("Attempting to perform ") + FnName(fn) + " on a void value. Did you forget to \"return\" a value from a function you called here?");
    auto bad = [&](VT t) { Error(std::string("Cannot perform operation ") + FnName(fn) + " on " + TypeName(t)); };

    if (!unary && (a.t == VT::List || b.t == VT::List)) {
        if ((fn == Fn::Add || fn == Fn::Sub) && a.t == VT::List && b.t == VT::Int) {
            ListData d;
            for (const auto& it : a.L().items) {
                long long target = fn == Fn::Add ? static_cast<long long>(it.value) + b.i : static_cast<long long>(it.value) - b.i;
                int def = prog.ListDefIndex(it.origin);
                if (def < 0 || target < INT_MIN || target > INT_MAX) continue;
                if (const ListItemRef* x = prog.ListItemByValue(def, static_cast<int>(target))) d.items.push_back(*x);
            }
            Push(MakeListVal(std::move(d)));
            return;
        }
        if ((fn == Fn::And || fn == Fn::Or) && (a.t != VT::List || b.t != VT::List)) {
            bool x = Truthy(a), y = Truthy(b);
            Push(Val::Bool(fn == Fn::And ? (x && y) : (x || y)));
            return;
        }
        if (a.t != VT::List || b.t != VT::List)
            Error(std::string("Can not call use '") + FnName(fn) + "' operation on " + TypeName(a.t) + " and " + TypeName(b.t));
        const ListData& x = a.L();
        const ListData& y = b.L();
        auto minV = [](const ListData& d) { return MinItem(d)->value; };
        auto maxV = [](const ListData& d) { return MaxItem(d)->value; };
        switch (fn) {
        case Fn::Add: {
            ListData d = x;
            for (const auto& it : y.items) if (!HasItem(d, it)) d.items.push_back(it);
            d.origins = EffOrigins(x);
            Push(MakeListVal(std::move(d)));
            return;
        }
        case Fn::Sub: {
            ListData d;
            for (const auto& it : x.items) if (!HasItem(y, it)) d.items.push_back(it);
            d.origins = EffOrigins(x);
            Push(MakeListVal(std::move(d)));
            return;
        }
        case Fn::Intersect: {
            ListData d;
            // A fresh list, as the reference runtime makes it: it keeps no origins of its own.
            for (const auto& it : x.items) if (HasItem(y, it)) d.items.push_back(it);
            Push(MakeListVal(std::move(d)));
            return;
        }
        case Fn::Has:
        case Fn::Hasnt: {
            bool has = !x.items.empty() && !y.items.empty();
            if (has) for (const auto& it : y.items) if (!HasItem(x, it)) { has = false; break; }
            Push(Val::Bool(fn == Fn::Has ? has : !has));
            return;
        }
        case Fn::Eq:
        case Fn::Ne: {
            bool eq = x.items.size() == y.items.size();
            if (eq) for (const auto& it : x.items) if (!HasItem(y, it)) { eq = false; break; }
            Push(Val::Bool(fn == Fn::Eq ? eq : !eq));
            return;
        }
        case Fn::Gt: {
            bool r = x.items.empty() ? false : y.items.empty() ? true : minV(x) > maxV(y);
            Push(Val::Bool(r));
            return;
        }
        case Fn::Lt: {
            bool r = y.items.empty() ? false : x.items.empty() ? true : maxV(x) < minV(y);
            Push(Val::Bool(r));
            return;
        }
        case Fn::Ge: {
            bool r = x.items.empty() ? false : y.items.empty() ? true : (minV(x) >= minV(y) && maxV(x) >= maxV(y));
            Push(Val::Bool(r));
            return;
        }
        case Fn::Le: {
            bool r = y.items.empty() ? false : x.items.empty() ? true : (maxV(x) <= maxV(y) && minV(x) <= minV(y));
            Push(Val::Bool(r));
            return;
        }
        case Fn::And: Push(Val::Bool(!x.items.empty() && !y.items.empty())); return;
        case Fn::Or: Push(Val::Bool(!x.items.empty() || !y.items.empty())); return;
        default: bad(VT::List);
        }
    }

    if (unary && a.t == VT::List) {
        const ListData& x = a.L();
        switch (fn) {
        case Fn::Not: Push(Val::Int(x.items.empty() ? 1 : 0)); return;
        case Fn::ListMin:
        case Fn::ListMax: {
            ListData d;
            if (!x.items.empty()) d.items.push_back(fn == Fn::ListMin ? *MinItem(x) : *MaxItem(x));
            Push(MakeListVal(std::move(d)));
            return;
        }
        case Fn::ListAll:
        case Fn::ListInvert: {
            ListData d;
            for (auto o : EffOrigins(x)) {
                int def = prog.ListDefIndex(o);
                if (def < 0) continue;
                for (const auto& it : prog.listDefs[def].items)
                    if (fn == Fn::ListAll || !HasItem(x, it)) d.items.push_back(it);
            }
            Push(MakeListVal(std::move(d)));
            return;
        }
        case Fn::ListCount: Push(Val::Int(static_cast<int>(x.items.size()))); return;
        case Fn::ListValue: Push(Val::Int(x.items.empty() ? 0 : MaxItem(x)->value)); return;
        default: bad(VT::List);
        }
    }

    VT type = VT::Int;
    if (a.t > type) type = a.t;
    if (!unary && b.t > type) type = b.t;
    if (type == VT::VarPtr) bad(type);
    if (type == VT::Divert) {
        if (a.t != VT::Divert || b.t != VT::Divert || (fn != Fn::Eq && fn != Fn::Ne)) bad(VT::Divert);
        Push(Val::Bool((a.path == b.path) == (fn == Fn::Eq)));
        return;
    }
    a = CastTo(*this, a, type);
    if (!unary) b = CastTo(*this, b, type);

    if (type == VT::Str) {
        std::string_view x = a.S(), y = unary ? std::string_view() : b.S();
        switch (fn) {
        case Fn::Add: {
            std::string s;
            s.reserve(x.size() + y.size());
            s.append(x).append(y);
            Push(Val::Str(std::move(s)));
            return;
        }
        case Fn::Eq: Push(Val::Bool(x == y)); return;
        case Fn::Ne: Push(Val::Bool(x != y)); return;
        case Fn::Has: Push(Val::Bool(x.find(y) != std::string_view::npos)); return;
        case Fn::Hasnt: Push(Val::Bool(x.find(y) == std::string_view::npos)); return;
        default: bad(VT::Str);
        }
    }

    if (type == VT::Int) {
        long long x = a.i, y = unary ? 0 : b.i;
        switch (fn) {
        case Fn::Add: Push(Val::Int(Wrap(x + y))); return;
        case Fn::Sub: Push(Val::Int(Wrap(x - y))); return;
        case Fn::Mul: Push(Val::Int(Wrap(x * y))); return;
        case Fn::Div:
            if (y == 0) Error("Divide by zero");
            Push(Val::Int(Wrap(x / y)));  // truncates toward zero
            return;
        case Fn::Mod:
            if (y == 0) Error("Divide by zero");
            Push(Val::Int(Wrap(x % y)));
            return;
        case Fn::Neg: Push(Val::Int(Wrap(-x))); return;
        case Fn::Eq: Push(Val::Bool(x == y)); return;
        case Fn::Gt: Push(Val::Bool(x > y)); return;
        case Fn::Lt: Push(Val::Bool(x < y)); return;
        case Fn::Ge: Push(Val::Bool(x >= y)); return;
        case Fn::Le: Push(Val::Bool(x <= y)); return;
        case Fn::Ne: Push(Val::Bool(x != y)); return;
        case Fn::Not: Push(Val::Bool(x == 0)); return;
        case Fn::And: Push(Val::Bool(x != 0 && y != 0)); return;
        case Fn::Or: Push(Val::Bool(x != 0 || y != 0)); return;
        case Fn::Min: Push(Val::Int(static_cast<int>(std::min(x, y)))); return;
        case Fn::Max: Push(Val::Int(static_cast<int>(std::max(x, y)))); return;
        case Fn::Pow: Push(Val::Float(std::pow(static_cast<double>(x), static_cast<double>(y)))); return;
        case Fn::Floor:
        case Fn::Ceiling:
        case Fn::Int: Push(Val::Int(static_cast<int>(x))); return;
        case Fn::Float: Push(Val::Float(static_cast<double>(x))); return;
        default: bad(VT::Int);
        }
    }

    if (type == VT::Float) {
        double x = a.f, y = unary ? 0 : b.f;
        switch (fn) {
        case Fn::Add: Push(Val::Float(x + y)); return;
        case Fn::Sub: Push(Val::Float(x - y)); return;
        case Fn::Mul: Push(Val::Float(x * y)); return;
        case Fn::Div: Push(Val::Float(x / y)); return;
        case Fn::Mod: Push(Val::Float(std::fmod(x, y))); return;
        case Fn::Neg: Push(Val::Float(-x)); return;
        case Fn::Eq: Push(Val::Bool(x == y)); return;
        case Fn::Gt: Push(Val::Bool(x > y)); return;
        case Fn::Lt: Push(Val::Bool(x < y)); return;
        case Fn::Ge: Push(Val::Bool(x >= y)); return;
        case Fn::Le: Push(Val::Bool(x <= y)); return;
        case Fn::Ne: Push(Val::Bool(x != y)); return;
        case Fn::Not: Push(Val::Bool(x == 0.0)); return;
        case Fn::And: Push(Val::Bool(x != 0.0 && y != 0.0)); return;
        case Fn::Or: Push(Val::Bool(x != 0.0 || y != 0.0)); return;
        case Fn::Min: Push(Val::Float(std::min(x, y))); return;
        case Fn::Max: Push(Val::Float(std::max(x, y))); return;
        case Fn::Pow: Push(Val::Float(std::pow(x, y))); return;
        case Fn::Floor: Push(Val::Float(std::floor(x))); return;
        case Fn::Ceiling: Push(Val::Float(std::ceil(x))); return;
        case Fn::Int: {
            double t = std::trunc(x);
            if (!(t >= INT_MIN && t <= INT_MAX)) Error("INT() of a float outside the range of ink integers");
            Push(Val::Int(static_cast<int>(t)));
            return;
        }
        case Fn::Float: Push(Val::Float(x)); return;
        default: bad(VT::Float);
        }
    }
    bad(type);
}

std::string FormatFloat(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    bool neg = s[0] == '-';
    if (neg) s.remove_prefix(1);
    auto e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e)) if (c != '.') digits += c;
    int exp = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    int k = static_cast<int>(digits.size()), n = exp + 1;
    std::string out = neg ? "-" : "";
    // The layout of JavaScript's Number.prototype.toString.
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-n), '0');
        out.append(digits);
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out.append(n - 1 >= 0 ? "e+" : "e-");
        out.append(std::to_string(std::abs(n - 1)));
    }
    return out;
}

Value Runtime::ToPublic(const Val& v) const {
    switch (v.t) {
    case VT::Int: return Value(v.i);
    case VT::Float: return Value(v.f);
    case VT::Bool: return Value(v.i != 0);
    case VT::Str:
    case VT::Tag: return Value(std::string(v.S()));
    case VT::List: {
        List l;
        std::vector<ListItemRef> items = v.L().items;
        SortItems(items);
        for (const auto& it : items) l.items.push_back({prog.Name(it.origin), prog.Name(it.name), it.value});
        for (auto o : EffOrigins(v.L())) l.origins.push_back(prog.Name(o));
        return Value(std::move(l));
    }
    case VT::Divert: return Value(DivertTarget{prog.PathStr(v.path)});
    case VT::VarPtr: return Value(VariablePointer{prog.Name(v.vp.name), v.vp.ci});
    default: return Value();
    }
}

Val Runtime::FromPublic(const Value& v) {
    const auto& raw = v.Raw();
    if (auto* i = std::get_if<int>(&raw)) return Val::Int(*i);
    if (auto* f = std::get_if<float>(&raw)) return Val::Float(*f);
    if (auto* b = std::get_if<bool>(&raw)) return Val::Bool(*b);
    if (auto* s = std::get_if<std::string>(&raw)) return Val::Str(*s);
    if (auto* l = std::get_if<List>(&raw)) {
        ListData d;
        for (const auto& it : l->items) {
            std::string origin = it.origin;
            if (origin.empty()) {
                ListItemRef found;
                if (prog.FindListItem(it.name, &found)) origin = prog.Name(found.origin);
            }
            d.items.push_back({prog.Intern(origin), prog.Intern(it.name), it.value});
        }
        for (const auto& o : l->origins) d.origins.push_back(prog.Intern(o));
        return MakeListVal(std::move(d));
    }
    if (auto* d = std::get_if<DivertTarget>(&raw)) return Val::Divert(prog.InternPath(d->path));
    if (auto* p = std::get_if<VariablePointer>(&raw)) return Val::VarPtr(prog.Intern(p->name), p->contextIndex);
    return Val::Void();
}

}  // namespace ink::detail
