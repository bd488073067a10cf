// Control commands: evaluation mode, strings, tags, returns, counts, randomness, lists.
// PerformCommand is a flat table from command to the small function that carries it out.
#include <algorithm>
#include <climits>

#include "ink/detail/Random.h"
#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

// Carries out control commands against the evaluation stack, the output stream, the callstack and
// the random state. PerformCommand hands a command to a small function, which pops its operands in
// reverse order of pushing, checks their types and pushes any result for the next command. The
// inExpr flag of the current frame links commands: EvalStart sets it, while EvalEnd and BeginStr
// require it and clear it. RANDOM and LIST_RANDOM share one generator state, which SEED_RANDOM
// resets.
void BeginEvaluation(Runtime& rt) {
    if (rt.Cur().inExpr) rt.Error("Already in expression evaluation?");
    rt.Cur().inExpr = true;
}

void EndEvaluation(Runtime& rt) {
    if (!rt.Cur().inExpr) rt.Error("Not in expression evaluation mode");
    rt.Cur().inExpr = false;
}

void Output(Runtime& rt) {
    // The compiler always leaves a value for "out"; none means a damaged story.
    if (rt.flow.eval.empty()) rt.Error("trying to pop too many objects: output with an empty evaluation stack");
    Val v = rt.Pop();
    // A Void is consumed without printing, so a call that gives no result leaves no mark in the
    // text.
    if (v.t == VT::Void) return;
    if (v.t == VT::Str) rt.PushOutput(std::move(v));
    else rt.PushOutput(Val::Str(rt.ToText(v)));
}

void Duplicate(Runtime& rt) {
    Val v = rt.Peek();
    rt.Push(std::move(v));
}

// Used for both halves of the mismatch message: what the command wanted and what the current frame
// would have accepted.
std::string ReturnName(Frame f) {
    return f == Frame::Function ? "function return statement (~ return)"
         : f == Frame::Tunnel   ? "tunnel onwards statement (->->)"
                                : "function evaluation from the game";
}

// "->->" (with an optional divert target overriding where the tunnel returns to) and "~ret".
void Return(Runtime& rt, Frame want) {
    int overridePath = -1;
    if (want == Frame::Tunnel) {
        // A tunnel return finds a value on the stack either way: Void for a plain "->->", or a
        // divert target that replaces the return point.
        Val popped = rt.Pop();
        if (popped.t == VT::Divert) overridePath = static_cast<int>(popped.path);
        else if (popped.t != VT::Void) rt.Error("Expected void if ->-> doesn't override target");
    }
    // When this reports true the return is complete, so the frame checks and the override below
    // are passed over.
    if (rt.TryExitFunctionEvaluationFromGame()) return;
    // With one frame left there is nothing to return to, which is reported as the end of the flow
    // and not as a wrong frame type.
    if (rt.Cur().type != want || rt.Stack().size() <= 1) {
        std::string expected = rt.Stack().size() <= 1 ? std::string("end of flow (-> END or choice)") : ReturnName(rt.Cur().type);
        rt.Error("Found " + ReturnName(want) + ", when expected " + expected);
    }
    rt.PopCallstack(want == Frame::Function);
    // Path id 0 is valid, which is why -1 marks the absence of an override.
    if (overridePath >= 0) rt.flow.diverted = rt.PointerAtPath(static_cast<std::uint32_t>(overridePath));
}

// The marker records where the string starts in the output stream. Expression mode is off
// afterwards, so a nested string needs its own EvalStart first.
void BeginString(Runtime& rt) {
    if (!rt.Cur().inExpr) rt.Error("Expected to be in an expression when evaluating a string");
    rt.PushOutput(Val::Mark(VT::BeginStr));
    rt.Cur().inExpr = false;
}

void EndTag(Runtime& rt) {
    if (rt.InStringEvaluation()) rt.EndTagInString();
    else rt.PushOutput(Val::Mark(VT::EndTag));
}

// TURNS_SINCE and READ_COUNT of a divert target.
void CountOf(Runtime& rt, bool turnsSince) {
    Val t = rt.Pop();
    if (t.t != VT::Divert) {
        std::string extra = t.t == VT::Int ? ". Did you accidentally pass a read count ('knot_name') instead of a target ('-> knot_name')?" : "";
        rt.Error("TURNS_SINCE / READ_COUNT expected a divert target (knot, stitch, label name), but saw " + rt.ToText(t) + extra);
    }
    bool approx = false;
    Ptr p = rt.prog.PathTarget(t.path, &approx);
    int count;
    // A negative index means that the path names a container itself and not an object inside it;
    // only then is there a count to read.
    if (!p.Null() && p.index < 0 && !approx) {
        count = turnsSince ? rt.TurnsSince(p.container) : rt.VisitCount(p.container);
    } else {
        // A failed lookup gives the answers for a place not yet visited, -1 turns or 0 reads, and
        // a warning, so the story can go on.
        count = turnsSince ? -1 : 0;
        rt.Warning(std::string("Failed to find container for ") + (turnsSince ? "TURNS_SINCE" : "READ_COUNT") + " lookup at " +
                   rt.prog.PathStr(t.path));
    }
    rt.Push(Val::Int(count));
}

// The story's generator, one step on from the last random number it gave.
int NextRandom(Runtime& rt) {
    // The sum is made in 64 bits so that a large seed cannot overflow. Seed and last number are
    // the whole state, so restoring both repeats the sequence.
    Prng r(static_cast<long long>(rt.flow.seed) + rt.flow.prevRandom);
    int next = r.Next();
    rt.flow.prevRandom = next;
    return next;
}

void Random(Runtime& rt) {
    Val maxV = rt.Pop(), minV = rt.Pop();
    if (minV.t != VT::Int) rt.Error("Invalid value for minimum parameter of RANDOM(min, max)");
    if (maxV.t != VT::Int) rt.Error("Invalid value for maximum parameter of RANDOM(min, max)");
    // Computed wide because the full int range does not fit an int. RANDOM(1, 6) has range 6, and
    // a draw of 10 gives 10 % 6 + 1 = 5.
    long long range = static_cast<long long>(maxV.i) - minV.i + 1;
    if (range > INT_MAX) rt.Error("RANDOM was called with a range that exceeds the size that ink numbers can use.");
    if (range <= 0)
        rt.Error("RANDOM was called with minimum as " + std::to_string(minV.i) + " and maximum as " + std::to_string(maxV.i) +
                 ". The maximum must be larger");
    rt.Push(Val::Int(static_cast<int>(NextRandom(rt) % range + minV.i)));
}

void SeedRandom(Runtime& rt) {
    Val s = rt.Pop();
    if (s.t != VT::Int) rt.Error("Invalid value passed to SEED_RANDOM");
    rt.flow.seed = s.i;
    rt.flow.prevRandom = 0;
    // The Void gives a following Out or Pop a value to take.
    rt.Push(Val::Void());
}

// With a thread to pop, only that thread ends. Otherwise the flow stops, and didSafeExit records
// that the story asked for it.
void Done(Runtime& rt) {
    if (rt.CanPopThread()) {
        rt.PopThread();
    } else {
        rt.flow.didSafeExit = true;
        rt.Pointer() = {};
    }
}

// LIST_VALUE's inverse: the item of a named list with a given value.
void ListFromInt(Runtime& rt) {
    Val iv = rt.Pop(), nameV = rt.Pop();
    if (iv.t != VT::Int) rt.Error("Passed non-integer when creating a list element from a numerical value.");
    if (nameV.t != VT::Str) rt.Error("Expected a list name when creating a list element from a numerical value.");
    int n = rt.prog.FindName(nameV.S());
    int def = n < 0 ? -1 : rt.prog.ListDefIndex(static_cast<std::uint32_t>(n));
    if (def < 0) rt.Error("Failed to find LIST called " + std::string(nameV.S()));
    ListData d;
    // An unknown value gives an empty list, while an unknown list name above is an error.
    if (const ListItemRef* item = rt.prog.ListItemByValue(def, iv.i)) d.items.push_back(*item);
    rt.Push(rt.MakeListVal(std::move(d)));
}

// A LIST_RANGE bound: a number, or the least (greatest) value of a list.
bool RangeBound(const Val& v, bool isMin, int& out) {
    if (v.t == VT::Int) { out = v.i; return true; }
    if (v.t == VT::Float) { out = static_cast<int>(v.f); return true; }
    if (v.t == VT::List) {
        // An empty list leaves the caller's default in place, so it sets no bound of its own: 0
        // stays as minimum and INT_MAX as maximum.
        if (!v.L().items.empty()) out = isMin ? MinItem(v.L())->value : MaxItem(v.L())->value;
        return true;
    }
    return false;
}

void ListRange(Runtime& rt) {
    Val maxV = rt.Pop(), minV = rt.Pop(), target = rt.Pop();
    int lo = 0, hi = INT_MAX;
    if (target.t != VT::List || !RangeBound(minV, true, lo) || !RangeBound(maxV, false, hi))
        rt.Error("Expected list, minimum and maximum for LIST_RANGE");
    ListData d;
    if (!target.L().items.empty()) {
        // The range is taken in value order, so the result is in value order too.
        std::vector<ListItemRef> sorted = target.L().items;
        rt.SortItems(sorted);
        // Both bounds are inclusive: values 1, 2, 3 with bounds 2 and 3 keep 2 and 3.
        for (const auto& it : sorted)
            if (it.value >= lo && it.value <= hi) d.items.push_back(it);
        // Origins are kept even when no item passes, so an empty result still knows its lists. A
        // target without origins gets them from its items, without duplicates.
        d.origins = target.L().origins;
        if (d.origins.empty())
            for (const auto& it : target.L().items)
                if (std::find(d.origins.begin(), d.origins.end(), it.origin) == d.origins.end()) d.origins.push_back(it.origin);
    }
    rt.Push(rt.MakeListVal(std::move(d)));
}

void ListRandom(Runtime& rt) {
    Val lv = rt.Pop();
    if (lv.t != VT::List) rt.Error("Expected list for LIST_RANDOM");
    ListData d;
    const auto& items = lv.L().items;
    // An empty list draws no number, so it leaves the random sequence where it was.
    if (!items.empty()) {
        const ListItemRef& item = items[static_cast<std::size_t>(NextRandom(rt)) % items.size()];
        d.items.push_back(item);
        d.origins.push_back(item.origin);
    }
    rt.Push(rt.MakeListVal(std::move(d)));
}

}  // namespace

void Runtime::PerformCommand(Cmd cmd) {
    switch (cmd) {
    case Cmd::EvalStart: BeginEvaluation(*this); break;
    case Cmd::EvalEnd: EndEvaluation(*this); break;
    case Cmd::Out: Output(*this); break;
    case Cmd::Pop: Pop(); break;
    case Cmd::PopTunnel: Return(*this, Frame::Tunnel); break;
    case Cmd::PopFunction: Return(*this, Frame::Function); break;
    case Cmd::Dup: Duplicate(*this); break;
    case Cmd::BeginStr: BeginString(*this); break;
    case Cmd::EndStr: EndString(); break;
    case Cmd::Nop: break;
    // Invisible choices are counted too.
    case Cmd::ChoiceCnt: Push(Val::Int(static_cast<int>(flow.choices.size()))); break;
    case Cmd::Turns: Push(Val::Int(flow.turnIndex + 1)); break;
    case Cmd::TurnsSince: CountOf(*this, true); break;
    case Cmd::ReadCount: CountOf(*this, false); break;
    case Cmd::Random: Random(*this); break;
    case Cmd::SeedRandom: SeedRandom(*this); break;
    // The current visit is already counted, so a first visit pushes 0 and can serve as an index.
    case Cmd::Visit: Push(Val::Int(VisitCount(Pointer().container) - 1)); break;
    case Cmd::Seq: Push(Val::Int(NextSequenceShuffleIndex())); break;
    case Cmd::Thread: break;  // forked after the pointer moves on, in Step
    case Cmd::Done: Done(*this); break;
    case Cmd::End: ForceEnd(); break;
    case Cmd::ListFromInt: ListFromInt(*this); break;
    case Cmd::ListRange: ListRange(*this); break;
    case Cmd::ListRandom: ListRandom(*this); break;
    case Cmd::BeginTag: PushOutput(Val::Mark(VT::BeginTag)); break;
    case Cmd::EndTag: EndTag(*this); break;
    }
}

}  // namespace ink::detail
