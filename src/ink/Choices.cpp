// Choices and what else moves the story on between lines: choosing, jumping, external
// calls and shuffled sequences.
#include "ink/detail/Random.h"
#include "ink/detail/Runtime.h"

namespace ink::detail {

// Carries out the jumps that leave the straight run of the story. ProcessChoice turns a choice
// point into a pending entry holding a fork of the thread; taking one, by index or as an invisible
// default, puts that thread back and ends in ChoosePath, which empties the pending list, sets the
// pointer and then counts the containers entered. CallExternal and NextSequenceShuffleIndex take
// their operands from the evaluation stack instead.
void Runtime::ChoosePath(Ptr target, bool incrementTurn) {
    flow.choices.clear();
    choicesDirty = true;
    if (!target.Null() && target.index == -1) target.index = 0;
    Pointer() = target;
    if (incrementTurn) flow.turnIndex++;
    VisitChangedContainersDueToDivert();
}

// Operands come off the stack in reverse: condition, choice-only text, start text. All are popped
// before the choice can be dropped, so a refused choice leaves nothing behind for the next
// command.
void Runtime::ProcessChoice(const Obj& o) {
    bool show = true;
    if (o.flags & CHF_CONDITION) show = Truthy(Pop());
    std::string start, only;
    std::vector<std::string> tags;
    auto popText = [&](std::string& out) {
        Val s = Pop();
        if (s.t != VT::Str) Error("expected the text of a choice on the evaluation stack");
        out.assign(s.S());
        // Tags lie beneath their text and surface last first, so inserting at the front restores
        // their order and puts the start text's tags ahead of the choice-only ones.
        while (!flow.eval.empty() && flow.eval.back().t == VT::Tag) {
            tags.insert(tags.begin(), std::string(flow.eval.back().S()));
            flow.eval.pop_back();
        }
    };
    if (o.flags & CHF_CHOICE_ONLY) popText(only);
    if (o.flags & CHF_START_TEXT) popText(start);
    int target = o.ChoiceTarget();
    if (target < 0) Error("choice target not found");
    if ((o.flags & CHF_ONCE_ONLY) && VisitCount(target) > 0) show = false;
    if (!show) return;
    ChoiceRt c;
    c.target = target;
    c.source = Pointer();
    c.invisible = (o.flags & CHF_INVISIBLE) != 0;
    c.tags = std::move(tags);
    c.thread = std::make_shared<const Thread>(ForkThread());
    std::string text = start + only;
    std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    // Blank text gives npos and becomes an empty string; otherwise " go on " becomes "go on".
    c.text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    flow.choices.push_back(std::move(c));
    choicesDirty = true;
}

// Follows the first choice when all pending ones are invisible; a single visible one means the
// player must decide. The turn counter stays as it is.
bool Runtime::TryFollowDefaultInvisibleChoice() {
    if (flow.choices.empty()) return false;
    for (auto& c : flow.choices)
        if (!c.invisible) return false;
    // Moved out first, because ChoosePath clears the list that owns it.
    ChoiceRt c = std::move(flow.choices.front());
    flow.threads.clear();
    flow.threads.push_back(*c.thread);
    if (snapActive) flow.threads.back() = ForkThread();
    ChoosePath(Ptr{c.target, 0}, false);
    return true;
}

// The index counts visible choices: with an invisible one followed by A and B, index 1 takes B at
// position 2. A negative index matches nothing and ends in the range error.
void Runtime::ChooseChoiceIndex(int index) {
    int k = -1, visible = 0;
    for (std::size_t i = 0; i < flow.choices.size(); ++i) {
        if (flow.choices[i].invisible) continue;
        if (visible++ == index) { k = static_cast<int>(i); break; }
    }
    if (k < 0) throw StoryError("choice out of range: " + std::to_string(index) + " (" + std::to_string(visible) + " choices offered)");
    ChoiceRt c = std::move(flow.choices[k]);
    flow.threads.clear();
    flow.threads.push_back(*c.thread);
    flow.errors.clear();
    flow.warnings.clear();
    ChoosePath(Ptr{c.target, 0}, true);
}

void Runtime::CallExternal(std::uint32_t name, int args) {
    auto it = externals.find(name);
    // During a snapshot such a function is not run. The flag is raised and the arguments stay on
    // the stack.
    if (it != externals.end() && !it->second.lookaheadSafe && snapActive) {
        sawUnsafeExternal = true;
        return;
    }
    if (it == externals.end()) {
        int fallback = prog.NamedChild(prog.root, name);
        if (allowFallbacks && *allowFallbacks && fallback >= 0) {
            // The arguments stay on the evaluation stack for the ink function, which is entered
            // through the divert.
            PushFrame(Frame::Function, 0, static_cast<int>(flow.output.size()));
            flow.diverted = Ptr{fallback, 0};
            return;
        }
        if (allowFallbacks && !*allowFallbacks)
            Error("Trying to call EXTERNAL function '" + prog.Name(name) + "' which has not been bound (and ink fallbacks disabled).");
        Error("Trying to call EXTERNAL function '" + prog.Name(name) + "' which has not been bound, and fallback ink function could not be found.");
    }
    if (flow.eval.size() < static_cast<std::size_t>(args)) Error("not enough arguments on the evaluation stack for EXTERNAL function '" + prog.Name(name) + "'");
    std::vector<Value> values(static_cast<std::size_t>(args));
    // The last argument is on top, so filling from the back gives the binding its arguments in
    // call order.
    for (int i = args - 1; i >= 0; --i) values[i] = ToPublic(Pop());
    Value result;
    auto fn = it->second.fn;  // the binding may be replaced while it runs
    try {
        result = fn(std::span<const Value>(values));
    } catch (StoryError& e) {
        Error(std::string("EXTERNAL function '") + prog.Name(name) + "' failed: " + e.what());
    }
    Push(FromPublic(result));
}

// The order is recomputed from path, round and seed, so no shuffle state is stored. A count of 7
// over 3 elements is round 2, draw 1.
int Runtime::NextSequenceShuffleIndex() {
    Val numV = Pop();
    if (numV.t != VT::Int) Error("expected number of elements in sequence for shuffle index");
    Val countV = Pop();
    if (countV.t != VT::Int) Error("expected sequence count for shuffle index");
    int num = numV.i, count = countV.i;
    if (num <= 0) Error("sequence shuffle over no elements");
    int loopIndex = count / num;
    int iterationIndex = count % num;
    // The hash counts UTF-16 code units, as the reference runtimes see the path.
    std::string_view path = prog.ContainerPath(Pointer().container);
    long long hash = 0;
    for (std::size_t i = 0; i < path.size();) {
        unsigned char ch = static_cast<unsigned char>(path[i]);
        std::uint32_t cp = ch;
        int n = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
        if (n > 1) {
            cp = ch & (0x3F >> (n - 1));
            for (int k = 1; k < n && i + k < path.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(path[i + k]) & 0x3F);
        }
        // Above 0xFFFF both surrogates are added: U+1F600 counts as 0xD83D + 0xDE00.
        if (cp >= 0x10000) hash += 0xD800 + ((cp - 0x10000) >> 10) + 0xDC00 + ((cp - 0x10000) & 0x3FF);
        else hash += cp;
        i += static_cast<std::size_t>(n);
    }
    Prng random(static_cast<int>(hash + loopIndex + flow.seed));
    std::vector<int> unpicked(static_cast<std::size_t>(num));
    for (int i = 0; i < num; ++i) unpicked[i] = i;
    // Earlier draws of the round are replayed and removed, so an element does not repeat before
    // the round ends.
    for (int i = 0; i <= iterationIndex; ++i) {
        int chosen = random.Next() % static_cast<int>(unpicked.size());
        int chosenIndex = unpicked[chosen];
        unpicked.erase(unpicked.begin() + chosen);
        if (i == iterationIndex) return chosenIndex;
    }
    return 0;
}

}  // namespace ink::detail
