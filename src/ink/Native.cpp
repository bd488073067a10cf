// Operators and built-in functions with ink's type rules, value text, and conversion
// between the runtime's values and the public Value.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

// Name and operand count of every native function, in Fn order.
struct FnInfo {
    const char* name;
    // CallNative tests this for exactly 1 and treats every other value as two operands.
    int arity;
};
constexpr FnInfo kFnInfo[] = {
    {"+", 2}, {"-", 2}, {"/", 2}, {"*", 2}, {"%", 2}, {"_", 1}, {"==", 2}, {">", 2}, {"<", 2}, {">=", 2}, {"<=", 2},
    {"!=", 2}, {"!", 1}, {"&&", 2}, {"||", 2}, {"MIN", 2}, {"MAX", 2}, {"POW", 2}, {"FLOOR", 1}, {"CEILING", 1},
    {"INT", 1}, {"FLOAT", 1}, {"?", 2}, {"!?", 2}, {"^", 2}, {"LIST_MIN", 1}, {"LIST_MAX", 1}, {"LIST_ALL", 1},
    {"LIST_COUNT", 1}, {"LIST_VALUE", 1}, {"LIST_INVERT", 1},
};
// Catches a missing or surplus row, but not two rows swapped: the order must still be kept by
// hand, or CallNative pops the wrong number of operands and errors name the wrong operator. The
// test also relies on ListInvert staying the last enumerator.
static_assert(std::size(kFnInfo) == static_cast<std::size_t>(Fn::ListInvert) + 1, "one entry per native function");

const FnInfo& Info(Fn f) { return kFnInfo[static_cast<std::size_t>(f)]; }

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

// Keeps the low 32 bits by going through unsigned types, where reduction is well defined, since
// signed overflow is not. 2147483647 + 1 arrives as 2147483648 and leaves as -2147483648.
int Wrap(long long v) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

bool HasItem(const ListData& d, const ListItemRef& it) {
    for (const auto& x : d.items)
        if (x == it) return true;
    return false;
}

}  // namespace

// Items keep the order they were added in, as the reference runtime keeps them (it
// matters to LIST_RANDOM and to saves); text and the public List sort by value.
Val Runtime::MakeListVal(ListData d) const { return Val::List(std::move(d)); }

// Least value first, then origin by the text of its name rather than its id, so the result does
// not depend on the order in which names were interned. Items equal in both keep their relative
// order because the sort is stable. Callers pass a copy, which leaves the stored order of the list
// alone.
void Runtime::SortItems(std::vector<ListItemRef>& items) const {
    const Program& p = prog;
    std::stable_sort(items.begin(), items.end(), [&p](const ListItemRef& a, const ListItemRef& b) {
        if (a.value != b.value) return a.value < b.value;
        return p.Name(a.origin) < p.Name(b.origin);
    });
}

// A list that has items takes its origins from them, each once and in order of first appearance;
// the stored origins count only when it is empty. That is how an emptied list still knows which
// lists LIST_ALL and LIST_INVERT should draw on.
std::vector<std::uint32_t> OriginNames(const ListData& d) {
    if (d.items.empty()) return d.origins;
    std::vector<std::uint32_t> o;
    for (const auto& it : d.items)
        if (std::find(o.begin(), o.end(), it.origin) == o.end()) o.push_back(it.origin);
    return o;
}

// The first item of least (or greatest) value, as the reference runtime finds it.
const ListItemRef* MinItem(const ListData& d) {
    // Stays null for an empty list, so callers must check for items first. The strict comparison
    // below keeps the earliest of several items with the same value. The result points into
    // d.items and is valid only while that vector is unchanged.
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

// Decides conditions, and also && and || when just one operand is a list. Any non-empty string
// counts as true, even "0" or "false", and a list is true when it holds at least one item,
// whatever the item's value. Types with no sensible truth value throw instead of defaulting to
// false.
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

// Used for output text as well as for coercion to string, so a change here also changes what
// string concatenation and comparison see.
std::string Runtime::ToText(const Val& v) const {
    switch (v.t) {
    case VT::Int: return std::to_string(v.i);
    case VT::Float: return FormatFloat(v.f);
    case VT::Bool: return v.i ? "true" : "false";
    case VT::Str:
    case VT::Tag: return std::string(v.S());
    case VT::List: {
        std::string s;
        // Sorted as a copy, since the value itself must keep its order of addition. Items are
        // printed by bare name, without their origin.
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

// --- Operators ------------------------------------------------------------------------
// CallNative pops the operands and hands them to the family of their type: lists, then
// divert targets, strings, integers and floats after ink's coercion to one type. Each
// family is a flat switch from function to one small expression or helper.
namespace {

// Being noreturn lets the operator switches end in a default that calls this, with no dummy return
// value after it.
[[noreturn]] void CannotPerform(Fn fn, VT t) {
    throw StepError{std::string("Cannot perform operation ") + Info(fn).name + " on " + TypeName(t)};
}

// Numbers go up to float or string, and Bool also to integer. A Bool keeps its value in i, so true
// becomes 1 or 1.0, but as a string it becomes "true" by way of ToText. Combinations not handled
// break out of the switch and reach the throw at the end.
Val CastTo(const Runtime& rt, const Val& v, VT to) {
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

// list + n, list - n: every item moved by n within its own list; items that fall off go.
Val ListShift(const Runtime& rt, Fn fn, const ListData& x, int n) {
    ListData d;
    for (const auto& it : x.items) {
        // Worked out in 64 bits so that neither the sum nor the subtraction of INT_MIN can
        // overflow; the range test below comes before the narrowing back to int.
        long long target = fn == Fn::Add ? static_cast<long long>(it.value) + n : static_cast<long long>(it.value) - n;
        int def = rt.prog.ListDefIndex(it.origin);
        if (def < 0 || target < INT_MIN || target > INT_MAX) continue;
        // Looks for an item with exactly the target value. In a list with values 1, 2 and 5,
        // adding 1 to the items 1 and 2 gives only the item 2, because nothing has the value 3.
        // The result records no origins, so if everything falls off, LIST_ALL of it is empty too.
        if (const ListItemRef* item = rt.prog.ListItemByValue(def, static_cast<int>(target))) d.items.push_back(*item);
    }
    return rt.MakeListVal(std::move(d));
}

Val ListUnion(const Runtime& rt, const ListData& x, const ListData& y) {
    // Starts from x so that its items come first, followed by those of y that are not yet present,
    // in y's order.
    ListData d = x;
    for (const auto& it : y.items)
        if (!HasItem(d, it)) d.items.push_back(it);
    // Matters only when both operands are empty, as OriginNames otherwise reads the items. The
    // result then remembers the lists of the left operand.
    d.origins = OriginNames(x);
    return rt.MakeListVal(std::move(d));
}

Val ListDifference(const Runtime& rt, const ListData& x, const ListData& y) {
    ListData d;
    for (const auto& it : x.items)
        if (!HasItem(y, it)) d.items.push_back(it);
    // Taken from x before the removal, so a list minus itself is empty but keeps its origins, and
    // LIST_ALL of it still yields the full list.
    d.origins = OriginNames(x);
    return rt.MakeListVal(std::move(d));
}

// A fresh list, as the reference runtime makes it: it keeps no origins of its own.
Val ListIntersection(const Runtime& rt, const ListData& x, const ListData& y) {
    ListData d;
    for (const auto& it : x.items)
        if (HasItem(y, it)) d.items.push_back(it);
    return rt.MakeListVal(std::move(d));
}

bool ListContains(const ListData& x, const ListData& y) {
    // An empty list contains nothing and is contained in nothing, so ? is false and !? is true
    // whenever either side is empty. Without this test the loop would accept an empty y.
    if (x.items.empty() || y.items.empty()) return false;
    for (const auto& it : y.items)
        if (!HasItem(x, it)) return false;
    return true;
}

// Ignores order. With equal sizes, checking one direction is enough as long as neither list holds
// the same item twice, which is why ListUnion skips items already present.
bool ListEquals(const ListData& x, const ListData& y) {
    if (x.items.size() != y.items.size()) return false;
    for (const auto& it : x.items)
        if (!HasItem(y, it)) return false;
    return true;
}

// Like MaxValue, this needs a non-empty list, since it dereferences the pointer unchecked. The
// comparisons below test for empty lists first.
int MinValue(const ListData& d) { return MinItem(d)->value; }
int MaxValue(const ListData& d) { return MaxItem(d)->value; }

// Comparisons of lists go by their least and greatest values; an empty list is never
// greater, and anything is greater than it.
bool ListGreater(const ListData& x, const ListData& y) {
    // The whole of x must lie above y: (3, 4) > (1, 2) holds, but (2, 4) > (1, 3) does not,
    // because 2 is not above 3.
    return x.items.empty() ? false : y.items.empty() ? true : MinValue(x) > MaxValue(y);
}
bool ListGreaterOrEqual(const ListData& x, const ListData& y) {
    // Looser than "greater or equal" suggests: both ends are compared separately, so (2, 4) >= (1,
    // 3) holds although neither > nor == does. For (1, 4) and (2, 3) both >= and <= are false. Two
    // empty lists are equal, yet >= and <= are false for them. None of these operators can
    // therefore be written as the negation of another.
    return x.items.empty() ? false : y.items.empty() ? true : (MinValue(x) >= MinValue(y) && MaxValue(x) >= MaxValue(y));
}
bool ListLess(const ListData& x, const ListData& y) {
    return y.items.empty() ? false : x.items.empty() ? true : MaxValue(x) < MinValue(y);
}
bool ListLessOrEqual(const ListData& x, const ListData& y) {
    return y.items.empty() ? false : x.items.empty() ? true : (MaxValue(x) <= MaxValue(y) && MinValue(x) <= MinValue(y));
}

// Two operands of which at least one is a list.
Val ListBinary(const Runtime& rt, Fn fn, const Val& a, const Val& b) {
    // The mixed forms must come before the check that both sides are lists. Shifting needs the
    // list on the left and an Int on the right; 1 + list ends in the type error below.
    if ((fn == Fn::Add || fn == Fn::Sub) && a.t == VT::List && b.t == VT::Int) return ListShift(rt, fn, a.L(), b.i);
    if ((fn == Fn::And || fn == Fn::Or) && (a.t != VT::List || b.t != VT::List)) {
        // Both sides are evaluated before they are combined, so a divert target or variable
        // pointer throws even when the list alone would settle the answer.
        bool x = rt.Truthy(a), y = rt.Truthy(b);
        return Val::Bool(fn == Fn::And ? (x && y) : (x || y));
    }
    if (a.t != VT::List || b.t != VT::List)
        throw StepError{std::string("Can not call use '") + Info(fn).name + "' operation on " + TypeName(a.t) + " and " + TypeName(b.t)};
    const ListData& x = a.L();
    const ListData& y = b.L();
    switch (fn) {
    case Fn::Add: return ListUnion(rt, x, y);
    case Fn::Sub: return ListDifference(rt, x, y);
    case Fn::Intersect: return ListIntersection(rt, x, y);
    case Fn::Has: return Val::Bool(ListContains(x, y));
    case Fn::Hasnt: return Val::Bool(!ListContains(x, y));
    case Fn::Eq: return Val::Bool(ListEquals(x, y));
    case Fn::Ne: return Val::Bool(!ListEquals(x, y));
    case Fn::Gt: return Val::Bool(ListGreater(x, y));
    case Fn::Lt: return Val::Bool(ListLess(x, y));
    case Fn::Ge: return Val::Bool(ListGreaterOrEqual(x, y));
    case Fn::Le: return Val::Bool(ListLessOrEqual(x, y));
    case Fn::And: return Val::Bool(!x.items.empty() && !y.items.empty());
    case Fn::Or: return Val::Bool(!x.items.empty() || !y.items.empty());
    default: CannotPerform(fn, VT::List);
    }
}

Val ListExtreme(const Runtime& rt, const ListData& x, bool least) {
    ListData d;
    // The answer is again a list, holding one item, or none if x is empty. LIST_VALUE is the
    // function that returns a number.
    if (!x.items.empty()) d.items.push_back(least ? *MinItem(x) : *MaxItem(x));
    return rt.MakeListVal(std::move(d));
}

// LIST_ALL (every item of the list's origins) and LIST_INVERT (those it lacks).
Val ListAllOrInverse(const Runtime& rt, const ListData& x, bool inverse) {
    ListData d;
    // Works through the origins in turn, and within each in the order of its definition. For a
    // list holding b, drawn from a, b and c, LIST_ALL gives a, b, c and LIST_INVERT gives a, c. An
    // origin that the program does not define contributes nothing.
    for (auto o : OriginNames(x)) {
        int def = rt.prog.ListDefIndex(o);
        if (def < 0) continue;
        for (const auto& it : rt.prog.listDefs[static_cast<std::size_t>(def)].items)
            if (!inverse || !HasItem(x, it)) d.items.push_back(it);
    }
    return rt.MakeListVal(std::move(d));
}

Val ListUnary(const Runtime& rt, Fn fn, const ListData& x) {
    switch (fn) {
    // Gives an Int, 1 or 0, while ! on numbers gives a Bool; the two print differently, as "1" and
    // "true".
    case Fn::Not: return Val::Int(x.items.empty() ? 1 : 0);
    case Fn::ListMin: return ListExtreme(rt, x, true);
    case Fn::ListMax: return ListExtreme(rt, x, false);
    case Fn::ListAll: return ListAllOrInverse(rt, x, false);
    case Fn::ListInvert: return ListAllOrInverse(rt, x, true);
    case Fn::ListCount: return Val::Int(static_cast<int>(x.items.size()));
    // The greatest value in the list, or 0 when it is empty, so 0 alone does not prove that there
    // are no items.
    case Fn::ListValue: return Val::Int(x.items.empty() ? 0 : MaxItem(x)->value);
    default: CannotPerform(fn, VT::List);
    }
}

// The views borrow from the operands held by ScalarOp, so results must own their text. Ordering
// comparisons and arithmetic other than + are not defined for strings and throw.
Val StringOp(Fn fn, std::string_view x, std::string_view y) {
    switch (fn) {
    case Fn::Add: {
        std::string s;
        s.reserve(x.size() + y.size());
        s.append(x).append(y);
        return Val::Str(std::move(s));
    }
    case Fn::Eq: return Val::Bool(x == y);
    case Fn::Ne: return Val::Bool(x != y);
    // A plain substring search. Unlike ListContains, it finds an empty y in every string.
    case Fn::Has: return Val::Bool(x.find(y) != std::string_view::npos);
    case Fn::Hasnt: return Val::Bool(x.find(y) == std::string_view::npos);
    default: CannotPerform(fn, VT::Str);
    }
}

// ink integers are 32 bits and wrap; the sums are made in 64 bits first.
Val IntOp(Fn fn, long long x, long long y) {
    // The operands are 32-bit values, so even the largest product, 2 to the power 62, fits in 64
    // bits before Wrap cuts it down.
    switch (fn) {
    case Fn::Add: return Val::Int(Wrap(x + y));
    case Fn::Sub: return Val::Int(Wrap(x - y));
    case Fn::Mul: return Val::Int(Wrap(x * y));
    case Fn::Div:
        if (y == 0) throw StepError{"Divide by zero"};
        // INT_MIN / -1 would overflow in 32 bits; here it is 2147483648, which wraps back to
        // INT_MIN.
        return Val::Int(Wrap(x / y));  // truncates toward zero
    case Fn::Mod:
        if (y == 0) throw StepError{"Divide by zero"};
        // The sign follows the left operand: -7 % 3 is -1.
        return Val::Int(Wrap(x % y));
    case Fn::Neg: return Val::Int(Wrap(-x));
    case Fn::Eq: return Val::Bool(x == y);
    case Fn::Gt: return Val::Bool(x > y);
    case Fn::Lt: return Val::Bool(x < y);
    case Fn::Ge: return Val::Bool(x >= y);
    case Fn::Le: return Val::Bool(x <= y);
    case Fn::Ne: return Val::Bool(x != y);
    case Fn::Not: return Val::Bool(x == 0);
    case Fn::And: return Val::Bool(x != 0 && y != 0);
    case Fn::Or: return Val::Bool(x != 0 || y != 0);
    case Fn::Min: return Val::Int(static_cast<int>(std::min(x, y)));
    case Fn::Max: return Val::Int(static_cast<int>(std::max(x, y)));
    // A Float even for two integers, so negative exponents keep their fraction: POW(2, -1) is 0.5.
    case Fn::Pow: return Val::Float(std::pow(static_cast<double>(x), static_cast<double>(y)));
    case Fn::Floor:
    case Fn::Ceiling:
    // Rounding an integer changes nothing, and the type stays Int. On floats, FLOOR and CEILING
    // return a Float and only INT converts.
    case Fn::Int: return Val::Int(static_cast<int>(x));
    case Fn::Float: return Val::Float(static_cast<double>(x));
    default: CannotPerform(fn, VT::Int);
    }
}

Val FloatToInt(double x) {
    double t = std::trunc(x);
    // Written as a negated range test so that NaN, which fails every comparison, is rejected as
    // well. Converting such a value to int would be undefined behaviour. Truncating first lets
    // 2147483647.9 through as 2147483647.
    if (!(t >= INT_MIN && t <= INT_MAX)) throw StepError{"INT() of a float outside the range of ink integers"};
    return Val::Int(static_cast<int>(t));
}

Val FloatOp(Fn fn, double x, double y) {
    switch (fn) {
    case Fn::Add: return Val::Float(x + y);
    case Fn::Sub: return Val::Float(x - y);
    case Fn::Mul: return Val::Float(x * y);
    // Division by zero does not throw here as it does for integers; it follows floating-point
    // rules and gives an infinity or NaN, which FormatFloat can print.
    case Fn::Div: return Val::Float(x / y);
    case Fn::Mod: return Val::Float(std::fmod(x, y));
    case Fn::Neg: return Val::Float(-x);
    case Fn::Eq: return Val::Bool(x == y);
    case Fn::Gt: return Val::Bool(x > y);
    case Fn::Lt: return Val::Bool(x < y);
    case Fn::Ge: return Val::Bool(x >= y);
    case Fn::Le: return Val::Bool(x <= y);
    case Fn::Ne: return Val::Bool(x != y);
    case Fn::Not: return Val::Bool(x == 0.0);
    case Fn::And: return Val::Bool(x != 0.0 && y != 0.0);
    case Fn::Or: return Val::Bool(x != 0.0 || y != 0.0);
    case Fn::Min: return Val::Float(std::min(x, y));
    case Fn::Max: return Val::Float(std::max(x, y));
    case Fn::Pow: return Val::Float(std::pow(x, y));
    case Fn::Floor: return Val::Float(std::floor(x));
    case Fn::Ceiling: return Val::Float(std::ceil(x));
    case Fn::Int: return FloatToInt(x);
    case Fn::Float: return Val::Float(x);
    default: CannotPerform(fn, VT::Float);
    }
}

// Divert targets only compare for (in)equality.
Val DivertOp(Fn fn, const Val& a, const Val& b) {
    if (a.t != VT::Divert || b.t != VT::Divert || (fn != Fn::Eq && fn != Fn::Ne)) CannotPerform(fn, VT::Divert);
    // One expression serves both operators: for == the paths must match, and for != the comparison
    // has to come out false. A divert target paired with any other type has already been refused
    // above.
    return Val::Bool((a.path == b.path) == (fn == Fn::Eq));
}

// Numbers, strings and divert targets: both operands coerced to the higher of their types.
Val ScalarOp(const Runtime& rt, Fn fn, Val a, Val b, bool unary) {
    // Picks the type by comparing enumerators, so the order of VT is part of the coercion rules
    // and must not be rearranged. Starting at Int means that Bools are calculated as 1 and 0,
    // having no family of their own: true + true is 2. Likewise 1 + 2.5 is done in floats and 5 +
    // "a" in strings, giving "5a".
    VT type = VT::Int;
    if (a.t > type) type = a.t;
    if (!unary && b.t > type) type = b.t;
    if (type == VT::VarPtr) CannotPerform(fn, type);
    // Must come before the casts, because CastTo has no conversion to a divert target and would
    // report a failed cast instead of the unsupported operation.
    if (type == VT::Divert) return DivertOp(fn, a, b);
    a = CastTo(rt, a, type);
    if (!unary) b = CastTo(rt, b, type);
    switch (type) {
    // a and b are this function's own copies and outlive the call, which keeps the views valid.
    // For a unary function the second argument is a filler that no unary case reads.
    case VT::Str: return StringOp(fn, a.S(), unary ? std::string_view() : b.S());
    case VT::Int: return IntOp(fn, a.i, unary ? 0 : b.i);
    case VT::Float: return FloatOp(fn, a.f, unary ? 0 : b.f);
    default: CannotPerform(fn, type);
    }
}

}  // namespace

void Runtime::CallNative(Fn fn) {
    bool unary = Info(fn).arity == 1;
    // Checked before anything is popped, so the stack still holds its values when the error is
    // raised.
    if (flow.eval.size() < (unary ? 1u : 2u)) Error(std::string("not enough values on the evaluation stack for '") + Info(fn).name + "'");
    // The right operand was pushed last and so comes off first; swapping the two pops would turn 7
    // - 2 into 2 - 7. A unary function leaves b as a default Val, which the checks below skip.
    Val b = unary ? Val() : Pop();
    Val a = Pop();
    if (a.t == VT::Void || (!unary && b.t == VT::Void))
        Error(std::string("Attempting to perform ") + Info(fn).name + " on a void value. Did you forget to \"return\" a value from a function you called here?");
    // Lists are sent off first because they are not coerced: a single list operand decides the
    // family, and ListBinary sorts out the mixed cases itself.
    if (!unary && (a.t == VT::List || b.t == VT::List)) Push(ListBinary(*this, fn, a, b));
    else if (unary && a.t == VT::List) Push(ListUnary(*this, fn, a.L()));
    else Push(ScalarOp(*this, fn, std::move(a), std::move(b), unary));
}

std::string FormatFloat(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which prints without a sign.
    if (d == 0) return "0";
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    // The fixed scientific form makes it easy to take apart into sign, digits and exponent; at
    // most 24 characters are needed for a double.
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    bool neg = s[0] == '-';
    if (neg) s.remove_prefix(1);
    auto e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e)) if (c != '.') digits += c;
    int exp = 0;
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    // k is the number of digits and n the position of the decimal point counted from the first
    // digit. 1500 arrives as 1.5e+03, giving the digits "15", k = 2 and n = 4, so two zeros are
    // appended. 12.5 has k = 3 and n = 2, which puts the point after "12". 0.05 has n = -1 and
    // gets one zero after "0.".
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
        // Reached for very large and very small numbers: 1e21 has n = 22 and prints as "1e+21",
        // while 1e-7 has n = -6 and prints as "1e-7". The exponent is n - 1, written without the
        // leading zeros to_chars puts there.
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
    // The comparison makes this a bool; passing v.i itself would produce an integer Value.
    case VT::Bool: return Value(v.i != 0);
    case VT::Str:
    case VT::Tag: return Value(std::string(v.S()));
    case VT::List: {
        List l;
        std::vector<ListItemRef> items = v.L().items;
        // Only the items are sorted. The origins below are read from the stored list and so follow
        // the order in which its items were added.
        SortItems(items);
        for (const auto& it : items) l.items.push_back({prog.Name(it.origin), prog.Name(it.name), it.value});
        for (auto o : OriginNames(v.L())) l.origins.push_back(prog.Name(o));
        return Value(std::move(l));
    }
    case VT::Divert: return Value(DivertTarget{prog.PathStr(v.path)});
    case VT::VarPtr: return Value(VariablePointer{prog.Name(v.vp.name), v.vp.ci});
    default: return Value();
    }
}

// The reverse of ToPublic, with names and paths turned back into the program's ids. Items keep the
// order given by the caller, which becomes their order of addition.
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
                // An item given without an origin is looked up by its name alone. Only the origin
                // is taken from the match; the value stays the one the caller supplied. If nothing
                // matches, the origin remains empty and the item is still added.
                if (prog.FindListItem(it.name, &found)) origin = prog.Name(found.origin);
            }
            d.items.push_back({prog.Intern(origin), prog.Intern(it.name), it.value});
        }
        // Copied even when there are items, though OriginNames consults them only for an empty
        // list.
        for (const auto& o : l->origins) d.origins.push_back(prog.Intern(o));
        return MakeListVal(std::move(d));
    }
    if (auto* d = std::get_if<DivertTarget>(&raw)) return Val::Divert(prog.InternPath(d->path));
    if (auto* p = std::get_if<VariablePointer>(&raw)) return Val::VarPtr(prog.Intern(p->name), p->contextIndex);
    return Val::Void();
}

}  // namespace ink::detail
