// Control commands: evaluation mode, strings, tags, returns, counts, randomness, lists.
#include <algorithm>
#include <climits>

#include "ink/detail/Random.h"
#include "ink/detail/Runtime.h"

namespace ink::detail {

void Runtime::PerformCommand(Cmd cmd) {
    switch (cmd) {
    case Cmd::EvalStart:
        if (Cur().inExpr) Error("Already in expression evaluation?");
        Cur().inExpr = true;
        break;
    case Cmd::EvalEnd:
        if (!Cur().inExpr) Error("Not in expression evaluation mode");
        Cur().inExpr = false;
        break;
    case Cmd::Out: {
        // The compiler always leaves a value for "out"; none means a damaged story.
        if (flow.eval.empty()) {
            Error("trying to pop too many objects: output with an empty evaluation stack");
            break;
        }
        Val v = Pop();
        if (v.t == VT::Void) break;
        if (v.t == VT::Str) PushOutput(std::move(v));
        else PushOutput(Val::Str(ToText(v)));
        break;
    }
    case Cmd::Nop:
    case Cmd::Thread:  // handled after the pointer moves on, in Step
        break;
    case Cmd::Dup: {
        Val v = Peek();
        Push(std::move(v));
        break;
    }
    case Cmd::Pop: Pop(); break;
    case Cmd::PopFunction:
    case Cmd::PopTunnel: {
        bool tunnel = cmd == Cmd::PopTunnel;
        int overridePath = -1;
        if (tunnel) {
            Val popped = Pop();
            if (popped.t == VT::Divert) overridePath = static_cast<int>(popped.path);
            else if (popped.t != VT::Void) Error("Expected void if ->-> doesn't override target");
        }
        if (TryExitFunctionEvaluationFromGame()) break;
        Frame want = tunnel ? Frame::Tunnel : Frame::Function;
        if (Cur().type != want || Stack().size() <= 1) {
            auto name = [](Frame f) {
                return f == Frame::Function ? std::string("function return statement (~ return)")
                     : f == Frame::Tunnel   ? std::string("tunnel onwards statement (->->)")
                                            : std::string("function evaluation from the game");
            };
            std::string expected = Stack().size() <= 1 ? std::string("end of flow (-> END or choice)") : name(Cur().type);
            Error("Found " + name(want) + ", when expected " + expected);
        }
        PopCallstack(!tunnel);
        if (overridePath >= 0) flow.diverted = PointerAtPath(static_cast<std::uint32_t>(overridePath));
        break;
    }
    case Cmd::BeginStr:
        if (!Cur().inExpr) Error("Expected to be in an expression when evaluating a string");
        PushOutput(Val::Mark(VT::BeginStr));
        Cur().inExpr = false;
        break;
    case Cmd::EndStr: EndString(); break;
    case Cmd::BeginTag: PushOutput(Val::Mark(VT::BeginTag)); break;
    case Cmd::EndTag:
        if (InStringEvaluation()) EndTagInString();
        else PushOutput(Val::Mark(VT::EndTag));
        break;
    case Cmd::ChoiceCnt: Push(Val::Int(static_cast<int>(flow.choices.size()))); break;
    case Cmd::Turns: Push(Val::Int(flow.turnIndex + 1)); break;
    case Cmd::TurnsSince:
    case Cmd::ReadCount: {
        Val t = Pop();
        if (t.t != VT::Divert) {
            std::string extra = t.t == VT::Int ? ". Did you accidentally pass a read count ('knot_name') instead of a target ('-> knot_name')?" : "";
            Error("TURNS_SINCE / READ_COUNT expected a divert target (knot, stitch, label name), but saw " + ToText(t) + extra);
        }
        bool approx = false;
        Ptr p = prog.PathTarget(t.path, &approx);
        int count;
        if (!p.Null() && p.index < 0 && !approx) {
            count = cmd == Cmd::TurnsSince ? TurnsSince(p.container) : VisitCount(p.container);
        } else {
            count = cmd == Cmd::TurnsSince ? -1 : 0;
            Warning(std::string("Failed to find container for ") + (cmd == Cmd::TurnsSince ? "TURNS_SINCE" : "READ_COUNT") +
                    " lookup at " + prog.PathStr(t.path));
        }
        Push(Val::Int(count));
        break;
    }
    case Cmd::Random: {
        Val maxV = Pop(), minV = Pop();
        if (minV.t != VT::Int) Error("Invalid value for minimum parameter of RANDOM(min, max)");
        if (maxV.t != VT::Int) Error("Invalid value for maximum parameter of RANDOM(min, max)");
        long long range = static_cast<long long>(maxV.i) - minV.i + 1;
        if (range > INT_MAX) Error("RANDOM was called with a range that exceeds the size that ink numbers can use.");
        if (range <= 0)
            Error("RANDOM was called with minimum as " + std::to_string(minV.i) + " and maximum as " + std::to_string(maxV.i) + ". The maximum must be larger");
        Prng r(static_cast<long long>(flow.seed) + flow.prevRandom);
        int next = r.Next();
        Push(Val::Int(static_cast<int>(next % range + minV.i)));
        flow.prevRandom = next;
        break;
    }
    case Cmd::SeedRandom: {
        Val s = Pop();
        if (s.t != VT::Int) Error("Invalid value passed to SEED_RANDOM");
        flow.seed = s.i;
        flow.prevRandom = 0;
        Push(Val::Void());
        break;
    }
    case Cmd::Visit: Push(Val::Int(VisitCount(Pointer().container) - 1)); break;
    case Cmd::Seq: Push(Val::Int(NextSequenceShuffleIndex())); break;
    case Cmd::Done:
        if (CanPopThread()) {
            PopThread();
        } else {
            flow.didSafeExit = true;
            Pointer() = {};
        }
        break;
    case Cmd::End: ForceEnd(); break;
    case Cmd::ListFromInt: {
        Val iv = Pop(), nameV = Pop();
        if (iv.t != VT::Int) Error("Passed non-integer when creating a list element from a numerical value.");
        if (nameV.t != VT::Str) Error("Expected a list name when creating a list element from a numerical value.");
        int n = prog.FindName(nameV.S());
        int def = n < 0 ? -1 : prog.ListDefIndex(static_cast<std::uint32_t>(n));
        if (def < 0) Error("Failed to find LIST called " + std::string(nameV.S()));
        ListData d;
        if (const ListItemRef* item = prog.ListItemByValue(def, iv.i)) d.items.push_back(*item);
        Push(MakeListVal(std::move(d)));
        break;
    }
    case Cmd::ListRange: {
        Val maxV = Pop(), minV = Pop(), target = Pop();
        auto bound = [](const Val& v, bool isMin, int& out) {
            if (v.t == VT::Int) { out = v.i; return true; }
            if (v.t == VT::Float) { out = static_cast<int>(v.f); return true; }
            if (v.t == VT::List) {
                if (!v.L().items.empty()) out = isMin ? MinItem(v.L())->value : MaxItem(v.L())->value;
                return true;
            }
            return false;
        };
        int lo = 0, hi = INT_MAX;
        if (target.t != VT::List || !bound(minV, true, lo) || !bound(maxV, false, hi)) Error("Expected list, minimum and maximum for LIST_RANGE");
        ListData d;
        if (!target.L().items.empty()) {
            // The range is taken in value order, so the result is in value order too.
            std::vector<ListItemRef> sorted = target.L().items;
            SortItems(sorted);
            for (const auto& it : sorted)
                if (it.value >= lo && it.value <= hi) d.items.push_back(it);
            d.origins = target.L().origins;
            if (d.origins.empty())
                for (const auto& it : target.L().items)
                    if (std::find(d.origins.begin(), d.origins.end(), it.origin) == d.origins.end()) d.origins.push_back(it.origin);
        }
        Push(MakeListVal(std::move(d)));
        break;
    }
    case Cmd::ListRandom: {
        Val lv = Pop();
        if (lv.t != VT::List) Error("Expected list for LIST_RANDOM");
        ListData d;
        const auto& items = lv.L().items;
        if (!items.empty()) {
            Prng r(static_cast<long long>(flow.seed) + flow.prevRandom);
            int next = r.Next();
            const ListItemRef& item = items[static_cast<std::size_t>(next) % items.size()];
            d.items.push_back(item);
            d.origins.push_back(item.origin);
            flow.prevRandom = next;
        }
        Push(MakeListVal(std::move(d)));
        break;
    }
    }
}

}  // namespace ink::detail
