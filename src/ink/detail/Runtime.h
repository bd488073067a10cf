#pragma once
// The running story: state (call stack with threads, evaluation stack, output stream,
// choices, variables, visit counts) and the interpreter that steps through the Program.

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ink/Story.h"
#include "ink/detail/Program.h"

namespace ink::detail {

// Limits that turn a runaway story into a story error long before memory runs out; real
// stories stay far below them.
constexpr std::size_t kMaxEvalStack = 100'000;
constexpr std::size_t kMaxCallDepth = 10'000;
constexpr std::size_t kMaxOutput = 1'000'000;

// Turn index of a container that was never visited (turn -1 is a real turn: the start).
constexpr int kNeverTurn = INT_MIN;

enum class Frame : std::uint8_t { Tunnel = 0, Function = 1, FromGame = 2 };

struct Temp {
    std::uint32_t name;
    Val v;
};

struct Element {
    Frame type = Frame::Tunnel;
    bool inExpr = false;
    Ptr ptr;
    int evalHeight = 0;
    int funcStart = -1;  // output stream length when a function was entered
    std::vector<Temp> temps;
};

struct Thread {
    std::vector<Element> stack;
    int index = 0;
    Ptr prev;
};

struct ChoiceRt {
    std::string text;
    int target = -1;      // the container taking the choice leads to
    Ptr source;           // the choice point; its path is made only when asked for
    std::string sourceText;  // the choice point's path as a save gave it, when it did
    bool invisible = false;
    std::vector<std::string> tags;
    // Shared and never changed once made, so copying the choices (as every lookahead
    // snapshot does) copies no call stacks.
    std::shared_ptr<const Thread> thread;
    int originalThreadIndex = 0;
};

// Everything a lookahead past a newline may change, apart from variables and counts
// (those keep an undo log instead, as they can be large).
struct Flow {
    std::vector<Thread> threads;
    int threadCounter = 0;
    std::vector<Val> output;
    // How many string starts and glue marks the output holds, so the checks made on
    // every step need not scan it.
    int outBeginStr = 0, outGlue = 0;
    std::vector<ChoiceRt> choices;
    std::vector<Val> eval;
    Ptr diverted;
    bool didSafeExit = false;
    int turnIndex = -1;
    int seed = 0;
    int prevRandom = 0;
    std::vector<std::string> errors, warnings;
};

// Thrown inside the interpreter for a story error; caught by Continue, which records it.
struct StepError {
    std::string message;
};

class Runtime {
public:
    Program prog;
    StoryOptions options;
    Flow flow;
    std::vector<Val> globals, defaultGlobals;
    // One value per list literal of the story (Program::listLits), shared by every
    // evaluation of it, as ink's original runtime shares its content objects.
    std::vector<Val> literals;
    std::vector<int> visits, turns;  // by container count slot

    // --- lookahead snapshot -----------------------------------------------------------
    struct Undo { std::uint8_t kind; int idx; int oldInt; Val oldVal; };
    bool snapActive = false;
    Flow snap;
    std::vector<Undo> undo;
    std::size_t snapChangedCount = 0;
    std::string snapText;
    std::size_t snapTagCount = 0;
    std::vector<std::string> snapTags;
    bool sawUnsafeExternal = false;
    // Cheap newline check during lookahead (see FastNewlineCheck).
    std::size_t lowWater = 0;  // lowest output index removed since the snapshot
    std::size_t snapOutputSize = 0;
    bool snapInTag = false;

    // --- observers and externals ------------------------------------------------------
    struct ObserverEntry { int id; std::uint32_t name; Story::Observer fn; };
    std::vector<ObserverEntry> observers;
    int nextObserverId = 1;
    bool batchObserving = false;
    std::vector<int> changedGlobals;  // slots changed while batching
    struct External { Story::ExternalFunction fn; bool lookaheadSafe; };
    std::map<std::uint32_t, External> externals;
    bool* allowFallbacks = nullptr;
    bool externalsValidated = false;
    // Once, before the game first continues: every EXTERNAL needs a binding or, when
    // fallbacks are allowed, an ink function of that name. Throws StoryError.
    void ValidateExternals();

    // --- cached text of the current output --------------------------------------------
    mutable bool textDirty = true;
    mutable std::string textCache;
    mutable std::vector<std::string> tagsCache;
    std::vector<std::string> lastTags;  // tags of the line Continue returned
    std::vector<Choice> publicChoices;
    bool choicesDirty = true;
    int continueDepth = 0;
    std::uint64_t steps = 0;

    explicit Runtime(std::string_view json, StoryOptions opts);
    void ResetState();
    void ResetCallstack();
    void ForceEnd();

    // Flow
    bool CanContinue() const;
    std::string ContinueInternal();
    void ContinueSingleStep(bool& endsInNewline);
    void Step();
    void NextContent();
    bool IncrementContentPointer();
    void VisitContainer(int c, bool atStart);
    void VisitChangedContainersDueToDivert();
    bool PerformLogic(const Obj& o);
    void PerformCommand(Cmd cmd);
    void PushVariable(const Obj& o);
    void PerformDivert(const DivertInfo& d);
    void ProcessChoice(const Obj& o);
    bool TryFollowDefaultInvisibleChoice();
    void ChoosePath(Ptr target, bool incrementTurn);
    void ChooseChoiceIndex(int index);
    void CallExternal(std::uint32_t name, int args);
    void PopCallstack(bool isFunctionPop);
    bool TryExitFunctionEvaluationFromGame();
    int NextSequenceShuffleIndex();
    Ptr PointerAtPath(std::uint32_t pathId);  // errors when the path leads nowhere

    Element& Cur() { return flow.threads.back().stack.back(); }
    const Element& Cur() const { return flow.threads.back().stack.back(); }
    std::vector<Element>& Stack() { return flow.threads.back().stack; }
    Ptr& Pointer() { return Cur().ptr; }
    bool CanPopThread() const { return flow.threads.size() > 1 && Cur().type != Frame::FromGame; }
    void PushFrame(Frame type, int evalHeight, int outputLen);
    void PushThread();
    void PopThread();
    Thread ForkThread();

    // Errors
    [[noreturn]] void Error(const std::string& msg);
    void Warning(const std::string& msg);
    void AddError(const std::string& msg, bool warning);

    // Evaluation stack
    void Push(Val v);
    Val Pop();
    const Val& Peek();

    // Output (Output.cpp)
    void PushOutput(Val v);
    void PushOutputIndividual(Val v);
    void TrimNewlinesFromOutputStream();
    void RemoveExistingGlue();
    bool OutputEndsInNewline() const;
    bool OutputContainsContent() const;
    bool InStringEvaluation() const;
    void TrimWhitespaceFromFunctionEnd();
    void ResetOutput();
    void CountOutput();                                  // recounts outBeginStr / outGlue
    void TruncateOutput(std::size_t from);               // drops output from `from` on
    const std::string& CurrentText() const;
    // 1: text went on past the snapshot's newline, 0: not (yet), -1: needs the full check.
    int FastNewlineCheck() const;
    void NoteRemoval(std::size_t index) { if (index < lowWater) lowWater = index; }
    const std::vector<std::string>& CurrentTags() const;
    void EndString();
    void EndTagInString();

    // Variables (Variables.cpp)
    bool GetVariable(std::uint32_t name, int ci, int slotHint, Val& out);
    bool GetRaw(std::uint32_t name, int ci, int slotHint, Val& out);
    void Assign(const Obj& o, Val v);
    void SetGlobal(int slot, Val v);
    void SetTemp(std::uint32_t name, Val v, bool declareNew, int ci);
    int ContextForVariable(std::uint32_t name);
    void IncrementVisit(int c);
    void RecordTurn(int c);
    int VisitCount(int c);
    int TurnsSince(int c);
    void StartSnapshot();
    void RestoreSnapshot();
    void DiscardSnapshot();
    void NotifyObservers(int slot, const Val& v);
    void FlushObservers();

    // Values (Native.cpp)
    void CallNative(Fn fn);
    std::string ToText(const Val& v) const;
    bool Truthy(const Val& v) const;
    Val MakeListVal(ListData d) const;
    void SortItems(std::vector<ListItemRef>& items) const;  // by value, then origin name
    Value ToPublic(const Val& v) const;
    Val FromPublic(const Value& v);

    // State JSON (StateJson.cpp)
    std::string SaveJson() const;
    void LoadJson(std::string_view json);

    std::string SourcePath(const ChoiceRt& c) const { return c.sourceText.empty() ? prog.PointerPath(c.source) : c.sourceText; }

    // Function evaluation from the game
    Value EvaluateFunction(std::string_view name, std::span<const Value> args, std::string* text);
};

const ListItemRef* MinItem(const ListData& d);  // nullptr when empty
// The lists a list value belongs to: those of its items, or for an empty list the ones it
// was given (so that LIST_ALL of an emptied list still knows them).
std::vector<std::uint32_t> OriginNames(const ListData& d);
const ListItemRef* MaxItem(const ListData& d);

// Text of a float as ink prints it (shortest round-trip form).
std::string FormatFloat(double d);

}  // namespace ink::detail
