// The interpreter: stepping through content, diverts, the call stack, choices.
#include <chrono>
#include <climits>

#include "ink/detail/Random.h"
#include "ink/detail/Runtime.h"

namespace ink::detail {

// The order matters: the literals are built from the loaded program, and ResetState runs story
// code that may already push them.
Runtime::Runtime(std::string_view json, StoryOptions opts) : options(opts) {
    LoadProgram(json, prog);
    literals.reserve(prog.listLits.size());
    for (const auto& l : prog.listLits) literals.push_back(MakeListVal(l));
    ResetState();
}

void Runtime::ResetState() {
    flow = Flow{};
    Thread t;
    Element e;
    e.ptr = Ptr{prog.root, 0};
    t.stack.push_back(std::move(e));
    flow.threads.push_back(std::move(t));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The clock's milliseconds feed a generator whose result is reduced modulo 100, so the
    // starting seed is a small number that differs between runs.
    flow.seed = Prng(static_cast<int>(ms % 1000)).Next() % 100;
    snapActive = false;
    undo.clear();
    globals.assign(prog.globalNames.size(), Val());
    visits.assign(static_cast<std::size_t>(prog.countSlots), 0);
    turns.assign(static_cast<std::size_t>(prog.countSlots), kNeverTurn);
    textDirty = true;
    choicesDirty = true;
    lastTags.clear();
    int gd = prog.FindName("global decl");
    int decl = gd < 0 ? -1 : prog.NamedChild(prog.root, static_cast<std::uint32_t>(gd));
    if (decl >= 0) {
        // The variable declarations are story content and have to be run to give the globals their
        // values. The position is saved and put back, so the story proper still begins at element
        // 0 of the root.
        Ptr original = Pointer();
        ChoosePath(Ptr{decl, 0}, false);
        ContinueInternal();
        Pointer() = original;
    }
    // Taken after the declarations have run, so it holds the declared values. The output reset
    // that follows drops whatever text they left behind.
    defaultGlobals = globals;
    ResetOutput();
    // Every variable has just been given its initial value again.
    for (std::size_t s = 0; s < globals.size(); ++s)
        if (globals[s].t != VT::None) NotifyObservers(static_cast<int>(s), globals[s]);
}

void Runtime::ResetCallstack() { ForceEnd(); }

// Leaves a single thread with a single frame whose pointer is null, which makes CanContinue false.
// Setting didSafeExit keeps ContinueInternal from reporting that the story ran out of content.
// Globals, output and recorded errors are not touched.
void Runtime::ForceEnd() {
    flow.threads.clear();
    Thread t;
    Element e;
    e.ptr = Ptr{prog.root, 0};
    t.stack.push_back(std::move(e));
    flow.threads.push_back(std::move(t));
    flow.threadCounter = 0;
    flow.choices.clear();
    choicesDirty = true;
    Pointer() = {};
    flow.threads.back().prev = {};
    flow.didSafeExit = true;
}

// A recorded error blocks further steps, a warning does not.
bool Runtime::CanContinue() const { return !Cur().ptr.Null() && flow.errors.empty(); }

// The new frame starts at the caller's position, and the caller keeps its own pointer on the call.
// When the frame is popped, NextContent steps on from there and does not run the call twice.
void Runtime::PushFrame(Frame type, int evalHeight, int outputLen) {
    if (Stack().size() >= kMaxCallDepth) Error("call stack overflow: more than " + std::to_string(kMaxCallDepth) + " nested function calls or tunnels");
    Element e;
    e.type = type;
    e.ptr = Cur().ptr;
    e.evalHeight = evalHeight;
    e.funcStart = outputLen;
    Stack().push_back(std::move(e));
}

// Copies the newest thread with its whole call stack and puts the copy on top, so the copy runs
// first and the original waits beneath it. ForkThread makes the same copy but hands it to the
// caller instead.
void Runtime::PushThread() {
    Thread t = flow.threads.back();
    t.index = ++flow.threadCounter;
    flow.threads.push_back(std::move(t));
}

Thread Runtime::ForkThread() {
    Thread t = flow.threads.back();
    t.index = ++flow.threadCounter;
    return t;
}

void Runtime::PopThread() {
    if (!CanPopThread()) Error("Can't pop thread");
    flow.threads.pop_back();
}

// Abandons the current step. ContinueInternal catches the exception around each step and records
// it through AddError, so code outside that loop calls AddError directly.
void Runtime::Error(const std::string& msg) { throw StepError{msg}; }

void Runtime::Warning(const std::string& msg) { AddError(msg, true); }

void Runtime::AddError(const std::string& msg, bool warning) {
    std::string full = warning ? "RUNTIME WARNING: " : "RUNTIME ERROR: ";
    // The position has to be read before ForceEnd below clears it.
    if (!Cur().ptr.Null()) {
        full += '(';
        full.append(prog.PointerPath(Cur().ptr));
        full.append("): ");
    }
    full += msg;
    (warning ? flow.warnings : flow.errors).push_back(std::move(full));
    if (!warning) ForceEnd();
}

void Runtime::Push(Val v) {
    // The limit stops a story that pushes values in a loop and never takes them off.
    if (flow.eval.size() >= kMaxEvalStack) Error("evaluation stack overflow: the story keeps values it never uses");
    flow.eval.push_back(std::move(v));
}

Val Runtime::Pop() {
    if (flow.eval.empty()) Error("trying to pop too many objects from the evaluation stack");
    Val v = std::move(flow.eval.back());
    flow.eval.pop_back();
    return v;
}

const Val& Runtime::Peek() {
    if (flow.eval.empty()) Error("trying to read an empty evaluation stack");
    return flow.eval.back();
}

// --- Continue -------------------------------------------------------------------------

std::string Runtime::ContinueInternal() {
    if (!CanContinue()) throw StoryError("Can't continue - should check canContinue before calling Continue");
    ++continueDepth;
    flow.didSafeExit = false;
    flow.errors.clear();
    flow.warnings.clear();
    ResetOutput();
    // Only the outermost call opens and closes a batch of variable changes. Nested calls add to
    // the same batch, and observers are told once, when the depth is back at zero.
    if (continueDepth == 1) {
        batchObserving = true;
        changedGlobals.clear();
    }
    std::uint64_t budget = options.stepBudget;
    steps = 0;
    bool endsInNewline = false;
    bool runaway = false;
    sawUnsafeExternal = false;
    do {
        // A budget of 0 means no limit. With a budget of 3 the fourth pass stops here, after three
        // full steps.
        if (budget && ++steps > budget) { runaway = true; break; }
        try {
            ContinueSingleStep(endsInNewline);
        } catch (StepError& e) {
            AddError(e.message, false);
            break;
        }
        if (endsInNewline) break;
    } while (CanContinue());
    if (runaway) {
        // The snapshot is dropped first, so the restore below cannot rewind the state after the
        // runaway error has been recorded.
        DiscardSnapshot();
        AddError("runaway story: more than " + std::to_string(budget) + " steps in one Continue", false);
    }
    if (endsInNewline || !CanContinue()) {
        // An open snapshot means the line was already complete and the steps since then were only
        // a look ahead. Rewinding undoes them, and the story may be able to continue again
        // afterwards.
        if (snapActive) RestoreSnapshot();
        if (!CanContinue()) {
            if (CanPopThread()) AddError("Thread available to pop, threads should always be flat by the end of evaluation?", false);
            // The story stopped with no choices, no deliberate end and no earlier error. The frame
            // left on the stack shows what is missing: a tunnel return, a function return, or a
            // closing divert.
            if (flow.choices.empty() && !flow.didSafeExit && flow.errors.empty()) {
                bool canPop = Stack().size() > 1;
                if (canPop && Cur().type == Frame::Tunnel) AddError("unexpectedly reached end of content. Do you need a '->->' to return from a tunnel?", false);
                else if (canPop && Cur().type == Frame::Function) AddError("unexpectedly reached end of content. Do you need a '~ return'?", false);
                else if (!canPop) AddError("ran out of content. Do you need a '-> DONE' or '-> END'?", false);
                else AddError("unexpectedly reached end of content for unknown reason. Please debug compiler!", false);
            }
        }
        flow.didSafeExit = false;
        sawUnsafeExternal = false;
    }
    choicesDirty = true;
    // The depth is lowered and observers are told before the throw, so an error neither leaves the
    // depth too high nor swallows the variable changes.
    --continueDepth;
    if (continueDepth == 0) FlushObservers();
    if (!flow.errors.empty()) throw StoryError(flow.errors.front());
    return CurrentText();
}

enum class NewlineChange { None, Removed, Extended };

// Compares the line at the snapshot with the line now. From "Hi\n", the text "Hi there" has a
// space where the newline was, so it was removed, typically by glue. "Hi\nYo" still has it and was
// extended, and "Hi\n " gained only blanks, which counts as no change.
static NewlineChange CalcNewlineChange(const std::string& prev, const std::string& cur, std::size_t prevTags, std::size_t curTags) {
    bool stillExists = cur.size() >= prev.size() && !prev.empty() && cur[prev.size() - 1] == '\n';
    if (prevTags == curTags && prev.size() == cur.size() && stillExists) return NewlineChange::None;
    if (!stillExists) return NewlineChange::Removed;
    if (curTags > prevTags) return NewlineChange::Extended;
    for (std::size_t i = prev.size(); i < cur.size(); ++i)
        if (cur[i] != ' ' && cur[i] != '\t') return NewlineChange::Extended;
    return NewlineChange::None;
}

// A newline alone does not finish a line, since glue further on may still take it away. So the
// state is saved at the newline and stepping goes on until new content proves the line complete,
// glue removes the newline, or the story stops.
void Runtime::ContinueSingleStep(bool& endsInNewline) {
    endsInNewline = false;
    Step();
    if (!CanContinue() && Cur().type != Frame::FromGame) TryFollowDefaultInvisibleChoice();
    // Text inside a string is a value in the making and cannot end a line.
    if (InStringEvaluation()) return;
    if (snapActive) {
        int fast = FastNewlineCheck();
        // The quick check avoids rebuilding the text after each step; only its answer of -1 leads
        // to the full comparison.
        auto change = fast == 1   ? NewlineChange::Extended
                      : fast == 0 ? NewlineChange::None
                                  : CalcNewlineChange(snapText, CurrentText(), snapTagCount, CurrentTags().size());
        // The new content belongs to the next line, so the story goes back to the newline and will
        // run these steps again on the next Continue. The external function flag ends the look
        // ahead in the same way.
        if (change == NewlineChange::Extended || sawUnsafeExternal) {
            RestoreSnapshot();
            endsInNewline = true;
            return;
        }
        // The newline is gone and the line goes on, so the saved state is of no more use. A later
        // newline takes a new snapshot.
        if (change == NewlineChange::Removed) DiscardSnapshot();
    }
    if (OutputEndsInNewline()) {
        if (CanContinue()) {
            // A snapshot already open is kept, because it marks the first newline and not the
            // latest.
            if (!snapActive) StartSnapshot();
        } else {
            DiscardSnapshot();
        }
    }
}

// --- Stepping -------------------------------------------------------------------------

void Runtime::Step() {
    Ptr p = Pointer();
    if (p.Null()) return;
    // Step into containers until we reach content.
    for (;;) {
        int c = -1;
        if (p.index < 0) {
            c = p.container;
        } else if (const Obj* o = prog.At(p); o && o->op == Op::Container) {
            c = o->Child();
        }
        if (c < 0) break;
        VisitContainer(c, true);
        // An empty container has no element 0 to enter. The pointer stays on the container, and
        // NextContent moves past it.
        if (prog.containers[c].count == 0) break;
        p = Ptr{c, 0};
    }
    Pointer() = p;
    const Obj* obj = p.index < 0 ? nullptr : prog.At(p);
    if (obj && obj->op != Op::Container) {
        bool isLogic = PerformLogic(*obj);
        // The instruction may have ended the story, and there is then no position to advance from.
        if (Pointer().Null()) return;
        if (!isLogic) {
            if (obj->op == Op::ChoicePoint) {
                ProcessChoice(*obj);
            } else {
                Val v;
                switch (obj->op) {
                case Op::Text: v = Val::Static(prog.TextAt(obj->TextOffset(), obj->TextLength()), obj->TextFlags()); break;
                case Op::Tag: v = Val::Static(prog.TextAt(obj->TextOffset(), obj->TextLength()), obj->TextFlags(), VT::Tag); break;
                case Op::Int: v = Val::Int(obj->IntValue()); break;
                case Op::Float: v = Val::Float(obj->FloatValue()); break;
                case Op::Bool: v = Val::Bool(obj->BoolValue()); break;
                case Op::DivertTarget: v = Val::Divert(obj->PathId()); break;
                case Op::ListLit: v = literals[obj->ListIndex()]; break;
                case Op::Void: v = Val::Void(); break;
                case Op::Glue: v = Val::Mark(VT::Glue); break;
                case Op::VarPtr: {
                    int ci = obj->Context();
                    // A context of -1 means that the owner of the variable is still open, so it is
                    // looked up now, while the frame that creates the pointer is current.
                    if (ci == -1) ci = ContextForVariable(obj->NameId());
                    v = Val::VarPtr(obj->NameId(), ci);
                    break;
                }
                default: break;
                }
                if (v.t != VT::None) {
                    if (Cur().inExpr) Push(std::move(v));
                    else PushOutput(std::move(v));
                }
            }
        }
    }
    NextContent();
    // The thread is forked only after the pointer has moved on. With the command at 2 and a divert
    // at 3, both threads stand at 3: the copy takes the divert, and when it is popped the original
    // steps on to 4.
    if (obj && obj->op == Op::Cmd && obj->Command() == Cmd::Thread) PushThread();
}

// Picks the next position in a fixed order: a pending divert, the next element, then a return from
// a function or thread. After a return it goes round again, because the uncovered frame still
// points at the content it had reached.
void Runtime::NextContent() {
    for (;;) {
        flow.threads.back().prev = Pointer();
        if (!flow.diverted.Null()) {
            Pointer() = flow.diverted;
            flow.diverted = {};
            VisitChangedContainersDueToDivert();
            if (!Pointer().Null()) return;
        }
        if (IncrementContentPointer()) return;
        bool didPop = false;
        // Only functions may return by running off their end. A tunnel is left with a null
        // pointer, which ContinueInternal reports as a missing '->->'.
        if (Stack().size() > 1 && Cur().type == Frame::Function) {
            PopCallstack(true);
            // Falling off the end of a function returns nothing; the caller may expect a value.
            if (Cur().inExpr) Push(Val::Void());
            didPop = true;
        } else if (CanPopThread()) {
            PopThread();
            didPop = true;
        } else {
            TryExitFunctionEvaluationFromGame();
        }
        if (!(didPop && !Pointer().Null())) return;
    }
}

// Moves one element on and climbs out of each container that is used up. In a container of 2
// elements that sits at index 1 of a parent with 3, the step after element 1 leads to element 2 of
// the parent. An index of -1 moves to 0.
bool Runtime::IncrementContentPointer() {
    Ptr p = Pointer();
    p.index++;
    bool ok = true;
    while (static_cast<std::uint32_t>(p.index) >= prog.containers[p.container].count) {
        ok = false;
        const Container& c = prog.containers[p.container];
        // Neither the root nor a container that has no position in its parent's content has
        // anything after it, so the flow ends here with a null pointer.
        if (c.parent < 0 || c.indexInParent < 0) break;
        p = Ptr{c.parent, c.indexInParent + 1};
        ok = true;
    }
    if (!ok) p = {};
    Pointer() = p;
    return ok;
}

void Runtime::VisitContainer(int c, bool atStart) {
    const Container& k = prog.containers[c];
    // Containers flagged CF_START_ONLY are counted only when entered at their beginning; the
    // others are counted on any entry.
    if (!(k.flags & CF_START_ONLY) || atStart) {
        if (k.flags & CF_VISITS) IncrementVisit(c);
        if (k.flags & CF_TURNS) RecordTurn(c);
    }
}

// A divert can land deep inside containers that Step never descended through, so their visits are
// counted here. The walk goes up from the target and stops at a container that also surrounded the
// old position, since that one was never left.
void Runtime::VisitChangedContainersDueToDivert() {
    Ptr prev = flow.threads.back().prev;
    Ptr p = Pointer();
    // With index -1 the target is the container itself, and Step counts it on the way in.
    if (p.Null() || p.index == -1) return;
    int prevs[64];
    int nPrev = 0;
    if (!prev.Null()) {
        int anc = prev.container;
        if (const Obj* po = prog.At(prev); po && po->op == Op::Container) anc = po->Child();
        while (anc >= 0 && nPrev < 64) {
            prevs[nPrev++] = anc;
            anc = prog.containers[anc].parent;
        }
    }
    if (!prog.At(p)) return;
    int ancestor = p.container;
    int childIndex = p.index;
    bool allAtStart = true;
    auto inPrev = [&](int c) {
        for (int i = 0; i < nPrev; ++i) if (prevs[i] == c) return true;
        return false;
    };
    // CF_START_ONLY containers are looked at even if the old position was inside them, because a
    // jump back to their start is a new visit.
    while (ancestor >= 0 && (!inPrev(ancestor) || (prog.containers[ancestor].flags & CF_START_ONLY))) {
        const Container& k = prog.containers[ancestor];
        // A container counts as entered at its start only if each level below it was too. If the
        // target is element 0 of a container at index 2 of its parent, the inner one is at its
        // start, but the parent and everything above are not.
        bool atStart = k.count > 0 && childIndex == 0 && allAtStart;
        if (!atStart) allAtStart = false;
        VisitContainer(ancestor, atStart);
        childIndex = k.indexInParent;
        ancestor = k.parent;
    }
}

bool Runtime::PerformLogic(const Obj& o) {
    switch (o.op) {
    case Op::Divert: PerformDivert(prog.diverts[o.DivertIndex()]); return true;
    case Op::Cmd: PerformCommand(o.Command()); return true;
    case Op::Native: CallNative(o.Function()); return true;
    case Op::VarAssign: {
        Val v = Pop();
        Assign(o, std::move(v));
        return true;
    }
    case Op::VarRef: PushVariable(o); return true;
    case Op::ReadCount: {
        if (o.CountTarget() < 0) Error("Failed to find the container for a read count of '" + std::string(prog.TextAt(o.CountPathOffset(), o.CountPathLength())) + "'");
        Push(Val::Int(VisitCount(o.CountTarget())));
        return true;
    }
    default: return false;
    }
}

// A variable's value onto the evaluation stack: a global, a list item named bare, or a
// temporary of the current frame; a pointer is followed to what it points at.
void Runtime::PushVariable(const Obj& o) {
    Val v;
    bool found = false;
    int slot = o.GlobalSlot();
    // A global without a value falls through to the other sources. The order is global, list item,
    // temporary, so a global that has a value hides a temporary of the same name.
    if (slot >= 0 && globals[slot].t != VT::None) {
        v = globals[slot];
        found = true;
        if (v.t == VT::VarPtr) found = GetVariable(v.vp.name, v.vp.ci, -1, v);
    } else if (o.ItemLiteral() >= 0) {
        v = literals[static_cast<std::size_t>(o.ItemLiteral())];
        found = true;
    } else {
        // Neither a global nor a list item: only a temporary can answer.
        found = false;
        for (const auto& t : Cur().temps)
            if (t.name == o.NameId()) { v = t.v; found = true; break; }
        if (found && v.t == VT::VarPtr) found = GetVariable(v.vp.name, v.vp.ci, -1, v);
    }
    if (!found) {
        Warning("Variable not found: '" + prog.Name(o.NameId()) + "'. Using default value of 0 (false). This can happen with temporary variables if the declaration hasn't yet been hit. Globals are always given a default value on load if a value doesn't exist in the save state.");
        // A missing variable does not stop the story: it reads as 0, and the warning tells the
        // caller.
        v = Val::Int(0);
    }
    Push(std::move(v));
}

// Only records the target in flow.diverted; NextContent makes the jump after the instruction is
// done.
void Runtime::PerformDivert(const DivertInfo& d) {
    // The condition is popped whether or not the divert is taken, which keeps the evaluation stack
    // balanced.
    if (d.conditional && !Truthy(Pop())) return;
    if (d.kind == DivKind::External) {
        CallExternal(d.name, d.exArgs);
        return;
    }
    if (d.kind == DivKind::Variable) {
        const std::string& name = prog.Name(d.name);
        Val v;
        if (!GetVariable(d.name, -1, -1, v)) Error("Tried to divert using a target from a variable that could not be found (" + name + ")");
        if (v.t != VT::Divert) {
            std::string msg = "Tried to divert to a target from a variable, but the variable (" + name + ") didn't contain a divert target, it ";
            if (v.t == VT::Int && v.i == 0) msg += "was empty/null (the value 0).";
            else msg += "contained '" + ToText(v) + "'.";
            Error(msg);
        }
        flow.diverted = PointerAtPath(v.path);
    } else {
        flow.diverted = d.target;
    }
    // The current output length goes into the frame, so that whitespace at the start and end of a
    // function's text can be trimmed later.
    if (d.pushes) PushFrame(d.pushKind == DivKind::Function ? Frame::Function : Frame::Tunnel, 0, static_cast<int>(flow.output.size()));
    if (flow.diverted.Null()) {
        if (d.kind == DivKind::Variable) Error("Divert resolution failed: the variable " + prog.Name(d.name) + " led nowhere");
        Error("Divert target doesn't exist: " + std::string(prog.TextAt(d.pathOff, d.pathLen)));
    }
}

Ptr Runtime::PointerAtPath(std::uint32_t pathId) {
    bool approx = false;
    Ptr p = prog.PathTarget(pathId, &approx);
    // A path that leads nowhere ends the step, while an approximate match only warns and the story
    // goes on from there.
    if (p.Null()) Error("Failed to find content at path '" + prog.PathStr(pathId) + "', and no approximation of it was possible.");
    if (approx) Warning("Failed to find content at path '" + prog.PathStr(pathId) + "', so it was approximated to: '" + prog.PointerPath(p) + "'.");
    return p;
}

void Runtime::PopCallstack(bool) {
    // The trimming reads funcStart from the current frame, so it must come before the pop.
    if (Cur().type == Frame::Function) TrimWhitespaceFromFunctionEnd();
    Stack().pop_back();
}

// A function called by the game has no story caller to return to. Its frame stays on the stack,
// the null pointer stops the stepping, and didSafeExit marks the end as intended.
bool Runtime::TryExitFunctionEvaluationFromGame() {
    if (Cur().type != Frame::FromGame) return false;
    Pointer() = {};
    flow.didSafeExit = true;
    return true;
}

}  // namespace ink::detail
