// Restoring the state from ink's own JSON save format (inkSaveVersion 8 and later, with
// flows), as this runtime or the reference one wrote it.
#include <algorithm>
#include <charconv>

#include "ink/detail/JsonCursor.h"
#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

// Rebuilds a Runtime's state from save text by driving a JsonCursor forward through it.
// Reader::Run handles the top level and hands nested parts to ReadFlow, ReadThread, ReadChoice,
// ReadElement and ReadValue, which all go through Members or Elements with a callback. Since a
// required member may turn up late, flags note what was seen and are checked once the object is
// closed; links between parts, such as a choice and its thread, are also made then. Paths and
// names are resolved against the Runtime's program. Runtime::LoadJson moves the results over after
// Run has returned.
constexpr int kMinSaveVersion = 8;
constexpr const char* kDefaultFlow = "DEFAULT_FLOW";

// Reads a save in one pass of our own strict JSON reader, into fresh containers that the
// runtime takes only when all is well. Members may come in any order, as JSON allows.
class Reader {
public:
    Reader(Runtime& rt, std::string_view json) : rt_(rt), p_(rt.prog), j_(json, "ink state JSON") {}

    // The results of Run, which LoadJson moves out. They are complete only once Run has returned
    // without throwing.
    Flow flow;
    std::vector<Val> globals;
    std::vector<int> visits, turns;

    // For JSON that is well formed but wrong as a state. Being noreturn, it can end a function
    // such as ReadValue that otherwise returns a value.
    [[noreturn]] void Fail(const std::string& what) { throw StoryError("ink state JSON: " + what); }

    void Run() {
        // The saver leaves out globals equal to their default, zero visits and turns never set, so
        // whatever the save does not mention must already hold those values here.
        globals = rt_.defaultGlobals;
        visits.assign(static_cast<std::size_t>(p_.countSlots), 0);
        turns.assign(static_cast<std::size_t>(p_.countSlots), kNeverTurn);
        // Flows are kept with their names until the top level is closed, because currentFlowName
        // may come after them.
        std::vector<std::pair<std::string, Flow>> flows;
        bool sawFlows = false;
        std::string current = kDefaultFlow;
        std::vector<Val> eval;
        std::string_view divertTarget;
        bool hasDivert = false;
        int version = 0, turnIndex = 0, seed = 0, prevRandom = 0;
        bool hasVersion = false, hasTurn = false, hasSeed = false;
        Members("the top level", [&](std::string_view key) {
            if (key == "flows") {
                sawFlows = true;
                Members("flows", [&](std::string_view name) { flows.emplace_back(std::string(name), ReadFlow()); });
            } else if (key == "currentFlowName" && j_.Peek() == '"') {
                // A name that is not a string falls through to the last branch and is skipped, so
                // the default flow name stays in force.
                current = std::string(j_.String());
            } else if (key == "variablesState") {
                Members("variablesState", [&](std::string_view name) { ReadVariable(name); });
            } else if (key == "evalStack") {
                Elements("evalStack", [&] { eval.push_back(ReadValue("evalStack")); });
            } else if (key == "currentDivertTarget" && j_.Peek() == '"') {
                // Only remembered here: the flow that takes this pointer is not picked until every
                // member has been read.
                divertTarget = j_.String();
                hasDivert = true;
            } else if (key == "visitCounts") {
                Counts(visits, "visitCounts");
            } else if (key == "turnIndices") {
                Counts(turns, "turnIndices");
            } else if (key == "turnIdx") {
                turnIndex = NeedInt("\"turnIdx\" in the state");
                hasTurn = true;
            } else if (key == "storySeed") {
                seed = NeedInt("\"storySeed\" in the state");
                hasSeed = true;
            } else if (key == "previousRandom") {
                // Optional, unlike the turn and the seed: a missing or non-integer value counts as
                // 0 instead of failing the load.
                if (!TryInt(prevRandom)) prevRandom = 0;
            } else if (key == "inkSaveVersion") {
                // A version written as a string, "10" in quotes, leaves hasVersion false and is
                // rejected below just like a missing one.
                hasVersion = TryInt(version);
            } else {
                j_.Skip();
            }
        });
        // The closing brace of the top level must end the text, apart from what AtEnd passes over.
        if (!j_.AtEnd()) j_.Fail("unexpected text after the state");
        if (!hasVersion) Fail("ink save format incorrect, can't load.");
        // Only a lower bound: 7 is refused, 8 passes, and so does a number above the one this
        // runtime writes. A version 8 save still has to contain "flows" to get past the next
        // check.
        if (version < kMinSaveVersion)
            Fail("Ink save format isn't compatible with the current version (saw '" + std::to_string(version) +
                 "', but minimum is " + std::to_string(kMinSaveVersion) + "), so can't load.");
        if (!sawFlows) Fail("saves without flows (inkSaveVersion < 9) are not supported");
        // The first flow with the current name wins. Other flows have been read, and so can fail
        // the load, but are not kept.
        auto f = std::find_if(flows.begin(), flows.end(), [&](const auto& x) { return x.first == current; });
        if (f == flows.end()) Fail("the current flow '" + current + "' is missing");
        if (!hasTurn) Fail("missing \"turnIdx\" in the state");
        if (!hasSeed) Fail("missing \"storySeed\" in the state");
        // The flow is moved in before the top-level parts are set on it; the other way round, the
        // move would overwrite them.
        flow = std::move(f->second);
        flow.eval = std::move(eval);
        if (hasDivert) flow.diverted = PointerAt(divertTarget);
        flow.turnIndex = turnIndex;
        flow.seed = seed;
        flow.prevRandom = prevRandom;
    }

private:
    // Calls f(key) with the cursor on each member's value; f must consume it.
    template <class F>
    void Members(const char* what, F&& f) {
        // Peeking first gives an error that names the part of the state; Expect then consumes the
        // brace.
        if (j_.Peek() != '{') Fail(std::string(what) + " is not an object");
        j_.Expect('{');
        // An empty object has to return here, since the loop below reads a key before it looks for
        // the end.
        if (j_.Take('}')) return;
        do {
            std::string_view key = j_.String();
            j_.Expect(':');
            f(key);
        } while (j_.More('}'));
    }
    template <class F>
    void Elements(const char* what, F&& f) {
        if (j_.Peek() != '[') Fail(std::string(what) + " is not an array");
        j_.Expect('[');
        // As in Members, the loop runs f once before testing for the end, so an empty array must
        // leave first.
        if (j_.Take(']')) return;
        do f(); while (j_.More(']'));
    }

    // An integer when one is next (consumed either way); false for anything else.
    bool TryInt(int& out) {
        // The first character tells a number from everything else. 7 gives true; "7" in quotes is
        // skipped and gives false; 1.5 is consumed and gives false. On false, out keeps its old
        // value, so callers set their own fallback.
        char c = j_.Peek();
        if (c != '-' && (c < '0' || c > '9')) {
            j_.Skip();
            return false;
        }
        double d;
        int i = 0;
        JsonCursor::Num kind = j_.Number(i, d);
        // A number that overflows a double is an error even where a non-integer would be
        // tolerated.
        if (kind == JsonCursor::Num::TooLarge) j_.Fail("number too large for a double: " + std::string(j_.LastNumber()));
        if (kind != JsonCursor::Num::Int) return false;
        out = i;
        return true;
    }
    // For members the state cannot do without. The caller's text names the member in the error.
    int NeedInt(const std::string& what) {
        int i = 0;
        if (!TryInt(i)) Fail(what + " is not an integer");
        return i;
    }
    // Anything but true counts as false. The value is consumed in each case, by Literal or by
    // Skip, so the cursor stands after it.
    bool TryBool() {
        if (j_.Literal("true")) return true;
        if (!j_.Literal("false")) j_.Skip();
        return false;
    }
    std::string_view NeedString(const std::string& what) {
        if (j_.Peek() != '"') Fail(what + " is not a string");
        return j_.String();
    }

    // Picks the kind of value by its first character, as Saver::Value wrote it. The name in where
    // serves only the error messages.
    Val ReadValue(const char* where) {
        char c = j_.Peek();
        if (c == '-' || (c >= '0' && c <= '9')) {
            int i = 0;
            double d = 0;
            JsonCursor::Num kind = j_.Number(i, d);
            // The number's form decides the type: 3 becomes an Int and 3.5 a Float, so a variable
            // keeps the type it was saved with.
            if (kind == JsonCursor::Num::Int) return Val::Int(i);
            if (kind == JsonCursor::Num::TooLarge) Fail("number " + std::string(j_.LastNumber()) + " in " + where + " is too large for a double");
            return Val::Float(d);
        }
        if (c == 't' || c == 'f') {
            // A misspelt literal matches neither line, fits no later branch and ends in the Fail
            // at the bottom.
            if (j_.Literal("true")) return Val::Bool(true);
            if (j_.Literal("false")) return Val::Bool(false);
        }
        if (c == '"') {
            std::string_view s = j_.String();
            // The prefix must be tested before the markers: "^void" is the text void, while a bare
            // "void" is the marker. A lone "^" gives an empty text.
            if (!s.empty() && s[0] == '^') return Val::Str(std::string(s.substr(1)));
            if (s == "\n") return Val::Static("\n", SF_NEWLINE);
            if (s == "<>") return Val::Mark(VT::Glue);
            if (s == "void") return Val::Void();
            if (s == "str") return Val::Mark(VT::BeginStr);
            if (s == "/str") return Val::Mark(VT::EndStr);
            if (s == "#") return Val::Mark(VT::BeginTag);
            if (s == "/#") return Val::Mark(VT::EndTag);
            Fail("unexpected value \"" + std::string(s) + "\" in " + where);
        }
        if (c == '{') return ReadObjectValue(where);
        Fail(std::string("unexpected value in ") + where);
    }

    // {"^->": path}, {"^var": name, "ci": n}, {"#": tag} or {"list": {...}, "origins": [...]};
    // when an object holds more than one, the first of that order wins.
    Val ReadObjectValue(const char* where) {
        // All members are collected first and the kind is chosen after the object is closed,
        // because "ci" may come before "^var" and "origins" before "list".
        std::string_view divert, var, tag;
        bool hasDivert = false, hasVar = false, hasTag = false, hasList = false;
        // Stays -1 when the save has no "ci" or one that is not an integer.
        int ci = -1;
        ListData list;
        Members(where, [&](std::string_view key) {
            if (key == "^->" && j_.Peek() == '"') {
                divert = j_.String();
                hasDivert = true;
            } else if (key == "^var" && j_.Peek() == '"') {
                var = j_.String();
                hasVar = true;
            } else if (key == "ci") {
                if (!TryInt(ci)) ci = -1;
            } else if (key == "#" && j_.Peek() == '"') {
                tag = j_.String();
                hasTag = true;
            } else if (key == "list" && j_.Peek() == '{') {
                hasList = true;
                Members("a list", [&](std::string_view full) {
                    auto dot = full.find('.');
                    int value = 0;
                    // An item needs a dot in its key and an integer value. "Colors.red": 3 gives
                    // origin Colors, name red and value 3; only the first dot splits, so a later
                    // one stays in the name.
                    if (dot == std::string_view::npos || !TryInt(value)) Fail("malformed list item in " + std::string(where));
                    list.items.push_back({p_.Intern(full.substr(0, dot)), p_.Intern(full.substr(dot + 1)), value});
                });
            } else if (key == "origins" && j_.Peek() == '[') {
                Elements("origins", [&] {
                    // An entry that is not a string is passed over without failing the load.
                    if (j_.Peek() == '"') list.origins.push_back(p_.Intern(j_.String()));
                    else j_.Skip();
                });
            } else {
                j_.Skip();
            }
        });
        if (hasDivert) return Val::Divert(p_.InternPath(divert));
        if (hasVar) return Val::VarPtr(p_.Intern(var), ci);
        if (hasTag) return Val::Str(std::string(tag), VT::Tag);
        if (hasList) return rt_.MakeListVal(std::move(list));
        Fail(std::string("unexpected value in ") + where);
    }

    // Reads one frame of a thread's stack.
    Element ReadElement() {
        Element el;
        std::string_view cPath;
        bool hasPath = false, hasIdx = false, hasType = false;
        int idx = 0, type = 0;
        Members("a callstack element", [&](std::string_view key) {
            if (key == "cPath") {
                cPath = NeedString("cPath");
                hasPath = true;
            } else if (key == "idx") {
                idx = NeedInt("\"idx\" in a callstack element");
                hasIdx = true;
            } else if (key == "exp") {
                el.inExpr = TryBool();
            } else if (key == "type") {
                type = NeedInt("\"type\" in a callstack element");
                hasType = true;
            } else if (key == "temp") {
                // Temporaries are appended in the order the save lists them, each under the
                // program's id for its name.
                Members("temp", [&](std::string_view name) {
                    std::uint32_t id = p_.Intern(name);
                    el.temps.push_back(Temp{id, ReadValue("temp")});
                });
            } else {
                j_.Skip();
            }
        });
        // Without cPath the frame keeps the pointer it was constructed with, and an idx on its own
        // is ignored. This mirrors the saver, which writes neither for a null pointer.
        if (hasPath) {
            int c = p_.ContainerByPath(cPath);
            // A removed container fails the whole load, since a frame cannot go on from a place
            // that does not exist.
            if (c < 0)
                Fail("When loading state, internal story location couldn't be found: " + std::string(cPath) +
                     ". Has the story changed since this save data was created?");
            if (!hasIdx) Fail("missing \"idx\" in a callstack element");
            // The range runs from -1 to count inclusive, where count is one past the last item. A
            // container of 3 items accepts -1 to 3 and refuses 4.
            if (idx < -1 || idx > static_cast<int>(p_.containers[static_cast<std::size_t>(c)].count))
                Fail("idx out of range for " + std::string(cPath));
            el.ptr = Ptr{c, idx};
        }
        if (!hasType) Fail("missing \"type\" in a callstack element");
        // Checked before the cast, so no number outside 0 to 2 becomes a Frame.
        if (type < 0 || type > 2) Fail("unknown callstack element type " + std::to_string(type));
        el.type = static_cast<Frame>(type);
        // The saver writes no such field, so a restored frame starts at 0.
        el.funcStart = 0;
        return el;
    }

    Thread ReadThread() {
        Thread th;
        bool hasStack = false, hasIndex = false;
        Members("a thread", [&](std::string_view key) {
            if (key == "callstack") {
                hasStack = true;
                Elements("a thread's callstack", [&] { th.stack.push_back(ReadElement()); });
            } else if (key == "threadIndex") {
                th.index = NeedInt("\"threadIndex\" in a thread");
                hasIndex = true;
            } else if (key == "previousContentObject" && j_.Peek() == '"') {
                // Optional: the saver leaves it out when the thread has shown nothing yet, and
                // prev then keeps its initial value.
                th.prev = PointerAt(j_.String());
            } else {
                j_.Skip();
            }
        });
        if (!hasStack) Fail("missing \"callstack\" in a thread");
        // Catches an empty array, which Elements accepts without calling back.
        if (th.stack.empty()) Fail("a thread's callstack is not a non-empty array");
        if (!hasIndex) Fail("missing \"threadIndex\" in a thread");
        return th;
    }

    // A choice together with the number of its thread. The number cannot be turned into a thread
    // at once, because "currentChoices" may come before the threads; ReadFlow joins the two at its
    // end.
    struct ChoiceIn {
        ChoiceRt choice;
        int threadIndex;
    };

    ChoiceIn ReadChoice() {
        ChoiceIn in{{}, 0};
        ChoiceRt& ch = in.choice;
        bool hasText = false, hasSource = false, hasTarget = false, hasThread = false;
        Members("a choice", [&](std::string_view key) {
            if (key == "text") {
                ch.text.assign(NeedString("a choice's text"));
                hasText = true;
            } else if (key == "originalChoicePath") {
                // Kept as text and not looked up, so a source path the program lacks does not stop
                // the load at this point.
                ch.sourceText.assign(NeedString("a choice's path"));
                hasSource = true;
            } else if (key == "targetPath") {
                std::string_view tgt = NeedString("a choice's path");
                // The target, by contrast, is resolved at once, and a missing one fails the load:
                // the choice would lead nowhere when taken.
                ch.target = p_.ContainerByPath(tgt);
                if (ch.target < 0) Fail("choice target '" + std::string(tgt) + "' is not in the story");
                hasTarget = true;
            } else if (key == "isInvisibleDefault") {
                ch.invisible = TryBool();
            } else if (key == "tags" && j_.Peek() == '[') {
                Elements("tags", [&] {
                    if (j_.Peek() == '"') ch.tags.emplace_back(j_.String());
                    else j_.Skip();
                });
            } else if (key == "originalThreadIndex") {
                in.threadIndex = NeedInt("\"originalThreadIndex\" in a choice");
                hasThread = true;
            } else {
                j_.Skip();
            }
        });
        if (!hasText) Fail("missing \"text\" in a choice");
        if (!hasSource) Fail("missing \"originalChoicePath\" in a choice");
        if (!hasTarget) Fail("missing \"targetPath\" in a choice");
        if (!hasThread) Fail("missing \"originalThreadIndex\" in a choice");
        return in;
    }

    // Reads all parts of one flow first, then ties each choice to its thread.
    Flow ReadFlow() {
        Flow f;
        bool hasCallstack = false, hasThreads = false, hasCounter = false;
        // Threads that no longer run but that a choice still needs, paired with the number from
        // their key.
        std::vector<std::pair<int, Thread>> choiceThreads;
        std::vector<ChoiceIn> choices;
        Members("the flow", [&](std::string_view key) {
            if (key == "callstack") {
                hasCallstack = true;
                Members("the callstack", [&](std::string_view k) {
                    if (k == "threads") {
                        hasThreads = true;
                        Elements("callstack threads", [&] { f.threads.push_back(ReadThread()); });
                    } else if (k == "threadCounter") {
                        f.threadCounter = NeedInt("\"threadCounter\" in the callstack");
                        hasCounter = true;
                    } else {
                        j_.Skip();
                    }
                });
            } else if (key == "outputStream") {
                Elements("outputStream", [&] { f.output.push_back(ReadValue("outputStream")); });
            } else if (key == "choiceThreads") {
                Members("choiceThreads", [&](std::string_view k) {
                    int index = 0;
                    auto r = std::from_chars(k.data(), k.data() + k.size(), index);
                    // The whole key has to be a number: "12" counts, "12a" does not, although
                    // from_chars would accept its first two digits.
                    bool numbered = r.ec == std::errc() && r.ptr == k.data() + k.size();
                    // The thread is read even under a key that is not a number, as the cursor has
                    // to get past it. It is dropped afterwards, but a malformed one still fails
                    // the load.
                    Thread t = ReadThread();
                    if (numbered) choiceThreads.emplace_back(index, std::move(t));
                });
            } else if (key == "currentChoices") {
                Elements("currentChoices", [&] { choices.push_back(ReadChoice()); });
            } else {
                j_.Skip();
            }
        });
        if (!hasCallstack) Fail("missing \"callstack\" in the flow");
        if (!hasThreads) Fail("missing \"threads\" in the callstack");
        if (f.threads.empty()) Fail("callstack threads is not a non-empty array");
        if (!hasCounter) Fail("missing \"threadCounter\" in the callstack");
        // A choice's thread is a live one when it still runs, else one kept in choiceThreads.
        for (auto& in : choices) {
            ChoiceRt& ch = in.choice;
            // The live threads are searched first. The match is copied into a shared const Thread,
            // so the choice keeps its own picture of the stack while the flow's threads run on and
            // change.
            for (const auto& t : f.threads)
                if (t.index == in.threadIndex) { ch.thread = std::make_shared<const Thread>(t); break; }
            if (!ch.thread) {
                // Matches the number from the key, not the threadIndex stored inside the thread.
                for (const auto& [index, t] : choiceThreads)
                    if (index == in.threadIndex) { ch.thread = std::make_shared<const Thread>(t); break; }
            }
            // Every choice must end up with a thread, as the saver reads c.thread without testing
            // it.
            if (!ch.thread) Fail("the thread of choice '" + ch.text + "' is missing");
            ch.originalThreadIndex = in.threadIndex;
            // Moved last, since the error above still needs the choice's text.
            f.choices.push_back(std::move(ch));
        }
        return f;
    }

    void ReadVariable(std::string_view name) {
        int n = p_.FindName(name);
        // A negative n means the name is unknown. It goes straight to end(), so it is never cast
        // to a large unsigned key.
        auto it = n < 0 ? p_.globalSlot.end() : p_.globalSlot.find(static_cast<std::uint32_t>(n));
        if (it == p_.globalSlot.end()) {
            j_.Skip();  // a variable the story no longer declares
            return;
        }
        // Overwrites the default that Run put into this slot.
        globals[static_cast<std::size_t>(it->second)] = ReadValue("variablesState");
    }

    void Counts(std::vector<int>& into, const char* what) {
        Members(what, [&](std::string_view path) {
            int count = 0;
            // The number is read before the path is looked up, so the cursor moves on even for
            // content that is gone. A value that is not an integer therefore fails the load there
            // too.
            if (!TryInt(count)) Fail(std::string(what) + " holds a value that is not an integer");
            int c = p_.ContainerByPath(path);
            if (c < 0 || p_.containers[static_cast<std::size_t>(c)].countSlot < 0) return;  // content the story no longer has
            // Stored under the container's countSlot, the same index the saver uses for visits and
            // turns.
            into[static_cast<std::size_t>(p_.containers[static_cast<std::size_t>(c)].countSlot)] = count;
        });
    }

    // Turns a path into a pointer by way of the program's path id.
    Ptr PointerAt(std::string_view path) { return p_.PathTarget(p_.InternPath(path)); }

    Runtime& rt_;
    // Not const, because Intern and InternPath are called on it while reading. Those calls act on
    // the program directly and are not part of what LoadJson hands over at the end.
    Program& p_;
    JsonCursor j_;
};

}  // namespace

void Runtime::LoadJson(std::string_view json) {
    Reader r(*this, json);
    // Parsing and state checks throw from here, before the first assignment below, so the
    // runtime's flow, globals and counts stay as they were when a save is refused.
    r.Run();
    flow = std::move(r.flow);
    // Has to follow the move, so that it works on the new flow and not on the replaced one.
    CountOutput();
    globals = std::move(r.globals);
    visits = std::move(r.visits);
    turns = std::move(r.turns);
    // The snapshot flag and the undo list were built up against the replaced state, so they must
    // not be applied to the new one.
    snapActive = false;
    undo.clear();
    // Marks the text and choices as out of date, as they came from the old flow.
    textDirty = true;
    choicesDirty = true;
    // Taken last, when the new state is fully in place.
    lastTags = CurrentTags();
}

}  // namespace ink::detail
