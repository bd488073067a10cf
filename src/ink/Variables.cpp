// Global and temporary variables, variable pointers, visit and turn counts, observers,
// and the undo log that lets a lookahead past a newline be rolled back.
#include <algorithm>
#include <cstdint>

#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

// Tags for undo records, which tell RestoreSnapshot which array an entry's index belongs to. A
// U_GLOBAL record carries the old value in oldVal, while the two count kinds use oldInt.
enum : std::uint8_t { U_GLOBAL, U_VISIT, U_TURN };

// Returns -1 when no global has this name; callers test for a negative slot.
int SlotOf(const Program& prog, std::uint32_t name) {
    auto it = prog.globalSlot.find(name);
    return it == prog.globalSlot.end() ? -1 : it->second;
}

}  // namespace

// Reads one variable without following pointers. Context 0 means globals, -1 means globals first
// and then the top frame, and a positive number is a 1-based frame. A slot of -1 asks for a lookup
// by name. A global that holds nothing yet falls back to its default, and then the name is tried
// as a list item, which yields a one-item list. With ci 0 the frame check below fails, so
// temporaries are not searched.
bool Runtime::GetRaw(std::uint32_t name, int ci, int slot, Val& out) {
    if (ci == 0 || ci == -1) {
        if (slot < 0) slot = SlotOf(prog, name);
        if (slot >= 0 && globals[slot].t != VT::None) { out = globals[slot]; return true; }
        if (slot >= 0 && slot < static_cast<int>(defaultGlobals.size()) && defaultGlobals[slot].t != VT::None) {
            out = defaultGlobals[slot];
            return true;
        }
        ListItemRef item;
        if (prog.FindListItem(prog.Name(name), &item)) {
            ListData d;
            d.items.push_back(item);
            out = MakeListVal(std::move(d));
            return true;
        }
    }
    auto& st = Stack();
    int ctx = ci == -1 ? static_cast<int>(st.size()) : ci;
    if (ctx < 1 || ctx > static_cast<int>(st.size())) return false;
    for (auto& t : st[ctx - 1].temps)
        if (t.name == name) { out = t.v; return true; }
    return false;
}

// Follows pointers until a plain value is reached, and returns false if a link names nothing. The
// name and context are copied out first because GetRaw overwrites out. The guard turns a cycle
// into an error instead of an endless loop.
bool Runtime::GetVariable(std::uint32_t name, int ci, int slot, Val& out) {
    if (!GetRaw(name, ci, slot, out)) return false;
    for (int guard = 0; out.t == VT::VarPtr; ++guard) {
        if (guard > 1000) Error("variable pointers form a loop at '" + prog.Name(name) + "'");
        std::uint32_t n = out.vp.name;
        int c = out.vp.ci;
        if (!GetRaw(n, c, -1, out)) return false;
    }
    return true;
}

// Uses the same numbering as GetRaw: the 1-based index of the top frame when the name is a
// temporary there, otherwise 0 for global.
int Runtime::ContextForVariable(std::uint32_t name) {
    for (auto& t : Cur().temps)
        if (t.name == name) return static_cast<int>(Stack().size());
    return 0;
}

// A declaration picks global or temporary by its flag. A reassignment goes to the global if its
// slot already holds a value, and to a temporary otherwise.
void Runtime::Assign(const Obj& o, Val v) {
    std::uint32_t name = o.NameId();
    int ci = -1;
    bool isNew = !(o.flags & VF_RE);
    int slot = o.GlobalSlot();
    bool setGlobal;
    if (isNew) setGlobal = (o.flags & VF_GLOBAL) != 0;
    else setGlobal = slot >= 0 && globals[slot].t != VT::None;
    if (isNew) {
        if (v.t == VT::VarPtr) {
            // Point at the final target so chains of references never build up.
            int c = v.vp.ci;
            if (c == -1) {
                int s = SlotOf(prog, v.vp.name);
                // An unknown context becomes 0 for a live global, otherwise the frame below the
                // top one. With three frames on the stack that is frame 2.
                c = (s >= 0 && globals[s].t != VT::None) ? 0 : static_cast<int>(Stack().size()) - 1;
            }
            Val target;
            if (GetRaw(v.vp.name, c, -1, target) && target.t == VT::VarPtr) v = target;
            else v = Val::VarPtr(v.vp.name, c);
        }
    } else {
        for (int guard = 0; guard < 1000; ++guard) {
            Val raw;
            // The slot belongs to the original name, so it serves only the first step. After a hop
            // it is reset to -1 and the lookup goes by the pointer's own name and context.
            if (!GetRaw(name, ci, ci == -1 ? slot : -1, raw) || raw.t != VT::VarPtr) break;
            name = raw.vp.name;
            ci = raw.vp.ci;
            setGlobal = ci == 0;
            slot = -1;
        }
    }
    if (setGlobal) {
        if (slot < 0) slot = SlotOf(prog, name);
        if (slot < 0) Error("Could not find global variable to set: " + prog.Name(name));
        SetGlobal(slot, std::move(v));
    } else {
        SetTemp(name, std::move(v), isNew, ci);
    }
}

// Assigning the empty list keeps the lists the variable's old value belonged to, so that
// LIST_ALL still knows them. As in ink's original runtime the assigned value itself takes
// them on: when it is shared (another variable's empty list, a list literal of the story),
// every holder sees the change. Stories compiled for that runtime rely on it.
static void RetainListOrigins(const Val& old, Val& v) {
    if (old.t != VT::List || v.t != VT::List || !v.L().items.empty()) return;
    std::vector<std::uint32_t> origins = OriginNames(old.L());
    v.SharedL().origins = std::move(origins);
}

// The old value is logged before it is overwritten, so a rollback can put it back. The first value
// a slot receives does not reach the observers. Later ones are queued while batching, or reported
// at once.
void Runtime::SetGlobal(int slot, Val v) {
    Val& old = globals[slot];
    RetainListOrigins(old, v);
    // Any assignment to an existing variable counts, even of the same value.
    bool changed = old.t != VT::None;
    if (snapActive) undo.push_back(Undo{U_GLOBAL, slot, 0, old});
    old = std::move(v);
    if (!changed || observers.empty()) return;
    if (batchObserving) changedGlobals.push_back(slot);
    else NotifyObservers(slot, globals[slot]);
}

// Replaces the temporary if the frame already has that name, even when declaring, so a name
// appears once per frame. Adding a new one needs declareNew; otherwise it is an error. Unlike
// SetGlobal, this writes no undo record.
void Runtime::SetTemp(std::uint32_t name, Val v, bool declareNew, int ci) {
    auto& st = Stack();
    int ctx = ci == -1 ? static_cast<int>(st.size()) : ci;
    if (ctx < 1 || ctx > static_cast<int>(st.size())) Error("temporary variable '" + prog.Name(name) + "' refers to a call stack frame that does not exist");
    auto& temps = st[ctx - 1].temps;
    for (auto& t : temps) {
        if (t.name == name) {
            RetainListOrigins(t.v, v);
            t.v = std::move(v);
            return;
        }
    }
    if (!declareNew) Error("Could not find temporary variable to set: " + prog.Name(name));
    temps.push_back(Temp{name, std::move(v)});
}

// Logs the old count first; countSlot indexes both visits and turns.
void Runtime::IncrementVisit(int c) {
    int s = prog.containers[c].countSlot;
    if (snapActive) undo.push_back(Undo{U_VISIT, s, visits[s], Val()});
    visits[s]++;
}

void Runtime::RecordTurn(int c) {
    int s = prog.containers[c].countSlot;
    if (snapActive) undo.push_back(Undo{U_TURN, s, turns[s], Val()});
    turns[s] = flow.turnIndex;
}

// Reading a count requires the container to carry the CF_VISITS flag; without it this is an error,
// not zero. The message uses the container's path when it has no name.
int Runtime::VisitCount(int c) {
    const Container& k = prog.containers[c];
    if (!(k.flags & CF_VISITS)) {
        std::string name = k.name >= 0 ? prog.Name(k.name) : std::string(prog.ContainerPath(c));
        Error("Read count for target (" + name + " - on null) unknown.");
    }
    return visits[k.countSlot];
}

int Runtime::TurnsSince(int c) {
    const Container& k = prog.containers[c];
    if (!(k.flags & CF_TURNS)) {
        std::string name = k.name >= 0 ? prog.Name(k.name) : std::string(prog.ContainerPath(c));
        Error("TURNS_SINCE() for target (" + name + " - on null) unknown.");
    }
    // A container last recorded on turn 5 gives 2 on turn 7 and 0 on turn 5 itself; one never
    // recorded gives -1.
    int t = turns[k.countSlot];
    return t == kNeverTurn ? -1 : flow.turnIndex - t;
}

// Copies flow whole, but globals, visits and turns are only logged as they change. The undo log
// must therefore start empty, and snapActive is set last to begin the logging.
void Runtime::StartSnapshot() {
    snapText = CurrentText();
    snapTags = CurrentTags();
    snapTagCount = snapTags.size();
    lowWater = SIZE_MAX;
    snapOutputSize = flow.output.size();
    snapInTag = false;
    // The last tag marker decides: output ending in an unclosed BeginTag leaves snapInTag true.
    for (const auto& o : flow.output) {
        if (o.t == VT::BeginTag) snapInTag = true;
        else if (o.t == VT::EndTag) snapInTag = false;
    }
    snap = flow;
    undo.clear();
    // Remembers how many changes were already queued, so a restore drops only those queued after
    // this point.
    snapChangedCount = changedGlobals.size();
    snapActive = true;
}

void Runtime::RestoreSnapshot() {
    // Newest first, because a slot may be logged more than once. A global going 1, 2, 3 logs 1 and
    // then 2, and undoing in reverse ends on 1.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        switch (it->kind) {
        case U_GLOBAL: globals[it->idx] = std::move(it->oldVal); break;
        case U_VISIT: visits[it->idx] = it->oldInt; break;
        case U_TURN: turns[it->idx] = it->oldInt; break;
        }
    }
    undo.clear();
    // Swapping keeps the lookahead's buffers for the next snapshot to reuse.
    std::swap(flow, snap);
    lowWater = 0;
    // The output is the snapshot's again, and so is its text.
    textCache = snapText;
    tagsCache = snapTags;
    if (changedGlobals.size() > snapChangedCount) changedGlobals.resize(snapChangedCount);
    snapActive = false;
    textDirty = false;
    choicesDirty = true;
}

// Keeps everything done since StartSnapshot, including queued observer changes, and stops the
// logging.
void Runtime::DiscardSnapshot() {
    snapActive = false;
    undo.clear();
}

// Callbacks are copied out before any runs, so one that alters the observer list cannot disturb
// the loop. The value is converted once, so each callback receives the same value even if an
// earlier one assigns the variable.
void Runtime::NotifyObservers(int slot, const Val& v) {
    std::uint32_t name = prog.globalNames[slot];
    std::vector<Story::Observer> fns;
    for (auto& o : observers)
        if (o.name == name) fns.push_back(o.fn);
    if (fns.empty()) return;
    Value pub = ToPublic(v);
    const std::string& n = prog.Name(name);
    for (auto& f : fns) f(n, pub);
}

// Batching ends and the queue is emptied before any callback runs, so assignments made by
// callbacks are reported directly. Each slot is reported once, with its value at that moment: a
// queue of 4, 2, 4 notifies 4 and then 2.
void Runtime::FlushObservers() {
    batchObserving = false;
    std::vector<int> slots;
    slots.swap(changedGlobals);
    std::vector<bool> seen(globals.size(), false);
    for (int s : slots) {
        if (seen[s]) continue;
        seen[s] = true;
        NotifyObservers(s, globals[s]);
    }
}

}  // namespace ink::detail
