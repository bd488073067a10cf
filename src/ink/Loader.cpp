// Compiled story JSON -> Program. One pass builds the container tree, a second resolves
// every path to a pointer, so running the story never parses a path again.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "ink/Value.h"
#include "ink/detail/JsonCursor.h"
#include "ink/detail/OpNames.h"
#include "ink/detail/Program.h"

namespace ink::detail {
namespace {

// Turns story JSON into the flat arrays of a Program. Run walks the top-level members;
// BuildContainer recurses through the content arrays, and ReadObject, Scalar and ObjectElement
// turn their elements into objects. Paths may lead forward, so they are noted as fixups and
// resolved once the tree is complete; after that, variables get their slots and external functions
// are listed. Fixups hold views into the JSON, which must therefore stay alive until Run returns.
constexpr int kMinVersion = 18;
constexpr int kMaxVersion = 21;
// Bounds the recursion of BuildContainer and sizes its scratch lists: depths 0 to 400 pass, and
// 401 is refused before a list is indexed.
constexpr int kMaxDepth = 400;

// Where an element sits in the JSON, kept as a chain on the stack and only turned into
// text when something is wrong.
struct Loc {
    // Points into the caller's stack frame, so a Loc is valid only while that call runs.
    const Loc* up;
    int index;             // array index, or -1 for a named member
    std::string_view key;  // member name when index is -1
};

// A deep place is shortened to its first and last steps, so the message stays one line.
std::string Where(const Loc* l) {
    constexpr std::size_t kEnds = 4;
    std::vector<const Loc*> chain;
    for (; l; l = l->up) chain.push_back(l);
    std::string s = "$";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto step = static_cast<std::size_t>(it - chain.rbegin());
        // Up to 9 steps are shown in full. With 12, steps 0 to 3 and 8 to 11 are printed, and
        // "..." is written once, at step 4.
        if (chain.size() > 2 * kEnds + 1 && step >= kEnds && step < chain.size() - kEnds) {
            if (step == kEnds) s += "...";
            continue;
        }
        if ((*it)->index >= 0) {
            s += '[';
            s.append(std::to_string((*it)->index));
            s += ']';
        } else {
            s += '.';
            s.append((*it)->key);
        }
    }
    return s;
}

// Comparison with a literal that the compiler can inline (size first, then bytes).
template <std::size_t N>
inline bool Is(std::string_view s, const char (&lit)[N]) {
    // N includes the literal's terminating zero, which the view does not have.
    return s.size() == N - 1 && std::memcmp(s.data(), lit, N - 1) == 0;
}

// The kind decides what the index means. A Divert has its own entry in the divert array, while the
// other two give a position within their container, because its objects have no final place until
// its array closes.
enum class Fix : std::uint8_t { Divert, ReadCount, Choice };
struct Fixup {
    Fix kind;
    int container;          // container holding the object
    std::uint32_t index;    // object index in it, or the divert index
    std::string_view path;  // points into the parsed text, alive for the whole load
};

// An object element read in one pass over its members, before we know whether it is
// content or the container's closing dictionary.
struct ObjectKeys {
    std::string_view kind;  // the first key that says what the object is
    enum class VKind : std::uint8_t { None, Str, Int, Float, Bool, Null } vkind;
    std::string_view str;
    int i;
    double d;
    bool var, cond, re;
    int exArgs, flg, ci, flags;
    std::string_view name;  // "#n"
    bool hasName, hasList, hasOrigins, hasNamedContent;

    // Field by field: this runs for every object in a story, and zeroing the whole
    // struct costs more than these stores.
    void Reset() {
        // The views str and name are not cleared: they are read only after vkind says Str or
        // hasName is set.
        kind = {};
        vkind = VKind::None;
        i = 0;
        d = 0;
        var = cond = re = false;
        exArgs = flg = 0;
        // For these two, 0 is a real value, so -1 marks a missing key.
        ci = flags = -1;
        hasName = hasList = hasOrigins = hasNamedContent = false;
    }
};

// Writes straight into the Program it is given, so a load that throws leaves that Program partly
// filled.
class Loader {
public:
    Loader(Program& p, JsonCursor& j) : p_(p), j_(j) {}

    void Run(std::size_t jsonSize) {
        // An estimate only: a story with more objects still loads, at the price of regrowth.
        p_.objs.reserve(jsonSize / 11);
        p_.text.reserve(jsonSize);  // all text is taken from the JSON, so it never grows
        p_.containers.reserve(jsonSize / 100);
        // Sized from what compiled stories hold per byte, so growth does not touch twice
        // the memory in copies.
        p_.diverts.reserve(jsonSize / 80);
        fixups_.reserve(jsonSize / 55);
        scratch_.resize(kMaxDepth + 2);
        named_.resize(kMaxDepth + 2);
        bool haveVersion = false, haveRoot = false;
        j_.Expect('{');
        if (!j_.Take('}')) {
            do {
                std::string_view key = j_.String();
                j_.Expect(':');
                if (Is(key, "inkVersion")) {
                    int v = 0;
                    double d;
                    if (j_.Peek() == '"' || j_.Peek() == '[' || j_.Peek() == '{' || j_.Number(v, d) != JsonCursor::Num::Int)
                        Fail("ink version number not found. Are you sure it's a valid .ink.json file?", "$.inkVersion");
                    if (v > kMaxVersion) Fail("Version of ink used to build story was newer than the current version of the engine (inkVersion " + std::to_string(v) + ")", "$.inkVersion");
                    if (v < kMinVersion) Fail("Version of ink used to build story is too old to be loaded by this version of the engine (inkVersion " + std::to_string(v) + ")", "$.inkVersion");
                    p_.inkVersion = v;
                    haveVersion = true;
                } else if (Is(key, "root")) {
                    // The version must come before root in the text, so content of an unsupported
                    // format is refused before any of it is read.
                    if (!haveVersion) Fail("ink version number not found. Are you sure it's a valid .ink.json file?", "$.inkVersion");
                    if (j_.Peek() != '[') Fail("Root node for ink not found. Are you sure it's a valid .ink.json file?", "$.root");
                    Loc top{nullptr, -1, "root"};
                    p_.root = BuildContainer(-1, -1, &top, 0);
                    haveRoot = true;
                } else if (Is(key, "listDefs")) {
                    // This may come before or after root, since item names in the content are not
                    // looked up until FindGlobals.
                    LoadListDefs();
                } else {
                    j_.Skip();
                }
            } while (j_.More('}'));
        }
        if (!j_.AtEnd()) j_.Fail("unexpected text after the story");
        if (!haveVersion) Fail("ink version number not found. Are you sure it's a valid .ink.json file?", "$.inkVersion");
        if (!haveRoot) Fail("Root node for ink not found. Are you sure it's a valid .ink.json file?", "$.root");
        // These steps need the whole tree, because a path can name a container read later than the
        // object that uses it.
        ComputePaths();
        ResolveFixups();
        FindGlobals();
        FindExternals();
    }

private:
    [[noreturn]] void Fail(const std::string& what, const std::string& where) {
        throw StoryError("ink story JSON: " + what + " (at " + where + ")");
    }
    [[noreturn]] void Fail(const std::string& what, const Loc* where) { Fail(what, Where(where)); }
    [[noreturn]] void TooLarge(const Loc* where) {
        Fail("number " + std::string(j_.LastNumber()) + " is too large for a double", where);
    }

    void LoadListDefs() {
        j_.Expect('{');
        if (j_.Take('}')) return;
        do {
            ListDef def;
            std::string_view name = j_.String();
            def.name = p_.Intern(name);
            j_.Expect(':');
            j_.Expect('{');
            if (!j_.Take('}')) {
                do {
                    std::string_view item = j_.String();
                    j_.Expect(':');
                    int v = 0;
                    double d;
                    if (j_.Peek() == '"' || j_.Number(v, d) != JsonCursor::Num::Int)
                        Fail("list item value is not an integer", "$.listDefs." + std::string(name));
                    // The item carries its list's name id beside its own, so it can be traced back
                    // to the list.
                    def.items.push_back({def.name, p_.Intern(item), v});
                } while (j_.More('}'));
            }
            p_.listDefs.push_back(std::move(def));
        } while (j_.More('}'));
    }

    // Reads one array and returns its container id. The id is taken before the children are read,
    // but the objects are appended after theirs, which keeps each container's objects in one run.
    // For [["^a",null],"^b",null] the outer container is 0 and the inner 1; the text "a" is object
    // 0, and the outer container has first 1 and count 2.
    int BuildContainer(int parent, int indexInParent, const Loc* where, int depth) {
        if (depth > kMaxDepth)
            Fail("containers nested " + std::to_string(depth) + " deep, more than the limit of " + std::to_string(kMaxDepth), where);
        j_.Expect('[');
        int id = static_cast<int>(p_.containers.size());
        p_.containers.emplace_back();
        // Reached by index and not through a reference, because reading a child adds containers
        // and can move the array.
        p_.containers[id].parent = parent;
        p_.containers[id].indexInParent = indexInParent;
        auto& objs = scratch_[static_cast<std::size_t>(depth)];
        auto& named = named_[static_cast<std::size_t>(depth)];
        // An earlier container at the same depth has left its entries here.
        objs.clear();
        named.clear();
        if (j_.Peek() == ']') Fail("a container array must end with null or an object", where);
        for (std::uint32_t i = 0;; ++i) {
            Loc here{where, static_cast<int>(i), {}};
            char c = j_.Peek();
            if (c == '[') {
                int child = BuildContainer(id, static_cast<int>(i), &here, depth + 1);
                objs.push_back(Obj::Of(Op::Container, static_cast<std::uint32_t>(child)));
                // A child that names itself with "#n" can be reached both by position and by name.
                if (p_.containers[child].name >= 0) named.emplace_back(p_.containers[child].name, child);
                if (!j_.More(']')) Fail("a container array must end with null or an object", where);
                continue;
            }
            if (c == 'n') {
                if (!j_.Literal("null")) j_.Fail("invalid literal");
                // A null is valid only as the last element, where it says that there are no flags,
                // name or named content.
                if (j_.More(']')) Fail("Failed to convert token to runtime object: null", &here);
                break;
            }
            if (c == '{') {
                ObjectKeys k;
                k.Reset();
                ReadObject(k, id, depth, &here);
                // Position alone decides: the last object is the closing dictionary and does not
                // become content. ReadObject has by then added its named children to this depth's
                // list.
                if (!j_.More(']')) {
                    // The closing dictionary: flags, name and named content.
                    if (k.flags >= 0) p_.containers[id].flags = static_cast<std::uint8_t>(k.flags);
                    if (k.hasName) p_.containers[id].name = static_cast<int>(p_.Intern(k.name));
                        break;
                }
                if (k.hasNamedContent) Fail("named content inside a content object", &here);
                objs.push_back(ObjectElement(k, id, static_cast<std::uint32_t>(i), &here));
                continue;
            }
            objs.push_back(Scalar(&here));
            if (!j_.More(']')) Fail("a container array must end with null or an object", where);
        }
        // No more containers are added in this call, so a reference can be held from here on.
        Container& k = p_.containers[id];
        k.first = static_cast<std::uint32_t>(p_.objs.size());
        k.count = static_cast<std::uint32_t>(objs.size());
        p_.objs.insert(p_.objs.end(), objs.begin(), objs.end());
        // Sorted by name id, then container id, so when a name occurs twice the container read
        // first is the one kept.
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end(), [](auto& a, auto& b) { return a.first == b.first; }), named.end());
        k.namedFirst = static_cast<std::uint32_t>(p_.named.size());
        k.namedCount = static_cast<std::uint32_t>(named.size());
        p_.named.insert(p_.named.end(), named.begin(), named.end());
        return id;
    }

    void ReadObject(ObjectKeys& k, int container, int depth, const Loc* where) {
        j_.Expect('{');
        // One list_ serves all objects, so ObjectElement has to copy it before the next object is
        // read.
        list_.items.clear();
        list_.origins.clear();
        if (j_.Take('}')) return;
        do {
            std::string_view key = j_.String();
            j_.Expect(':');
            char c = j_.Peek();
            if (c == '[') {
                // An array under "origins" belongs to a list value. Under another key it is a
                // named child container, with index -1 because it has no position in the content.
                if (Is(key, "origins")) {
                    ReadOrigins(k);
                } else {
                    Loc here{where, -1, key};
                    int nm = static_cast<int>(p_.Intern(key));
                    int child = BuildContainer(container, -1, &here, depth + 1);
                    // Set after the child is built, so the key wins over a "#n" in the child's own
                    // dictionary.
                    p_.containers[child].name = nm;
                    // This depth is that of the enclosing container, so the child lands in the
                    // list which BuildContainer stores for it.
                    named_[static_cast<std::size_t>(depth)].emplace_back(nm, child);
                    k.hasNamedContent = true;
                }
                continue;
            }
            if (c == '{') {
                if (key != "list" || k.hasList) Fail("unexpected object under \"" + std::string(key) + "\"", where);
                ReadListItems(k, where);
                if (k.kind.empty()) k.kind = key;
                continue;
            }
            ReadMember(k, key, where);
        } while (j_.More('}'));
    }

    void ReadOrigins(ObjectKeys& k) {
        j_.Expect('[');
        k.hasOrigins = true;
        if (j_.Take(']')) return;
        do {
            if (j_.Peek() == '"') list_.origins.push_back(p_.Intern(j_.String()));
            else j_.Skip();
        } while (j_.More(']'));
    }

    void ReadListItems(ObjectKeys& k, const Loc* where) {
        j_.Expect('{');
        k.hasList = true;
        if (j_.Take('}')) return;
        do {
            std::string_view full = j_.String();
            j_.Expect(':');
            int v = 0;
            double d;
            // The first dot separates list and item: "Food.apple" gives Food and apple.
            auto dot = full.find('.');
            if (dot == std::string_view::npos || j_.Peek() == '"' || j_.Number(v, d) != JsonCursor::Num::Int)
                Fail("list item \"" + std::string(full) + "\" is malformed", where);
            list_.items.push_back({p_.Intern(full.substr(0, dot)), p_.Intern(full.substr(dot + 1)), v});
        } while (j_.More('}'));
    }

    // The value is read before the key is looked at. Known attribute keys fill their own fields
    // and another key becomes the kind, so {"x()":"f","exArgs":2} gives the same result in either
    // order.
    void ReadMember(ObjectKeys& k, std::string_view key, const Loc* where) {
        char c = j_.Peek();
        ObjectKeys::VKind vk;
        std::string_view str;
        int i = 0;
        double d = 0;
        if (c == '"') {
            str = j_.String();
            vk = ObjectKeys::VKind::Str;
        } else if (c == 't' || c == 'f') {
            if (j_.Literal("true")) i = 1;
            else if (!j_.Literal("false")) j_.Fail("invalid literal");
            vk = ObjectKeys::VKind::Bool;
        } else if (c == 'n') {
            if (!j_.Literal("null")) j_.Fail("invalid literal");
            vk = ObjectKeys::VKind::Null;
        } else {
            JsonCursor::Num kind = j_.Number(i, d);
            if (kind == JsonCursor::Num::TooLarge) TooLarge(where);
            vk = kind == JsonCursor::Num::Int ? ObjectKeys::VKind::Int : ObjectKeys::VKind::Float;
        }
        // Tests the kind as well as the number, since a true also leaves 1 in i.
        auto asInt = [&](const char* what) {
            if (vk != ObjectKeys::VKind::Int) Fail(std::string("\"") + what + "\" is not an integer", where);
            return i;
        };
        // Switching on the length spares most keys the string comparisons.
        switch (key.size()) {
        case 1: if (key[0] == 'c') { k.cond = i != 0 && vk == ObjectKeys::VKind::Bool; return; } break;
        case 2:
            if (Is(key, "re")) { k.re = i != 0 && vk == ObjectKeys::VKind::Bool; return; }
            if (Is(key, "ci")) { k.ci = asInt("ci"); return; }
            if (Is(key, "#f")) { k.flags = asInt("#f"); return; }
            if (Is(key, "#n")) {
                if (vk != ObjectKeys::VKind::Str) Fail("container name is not a string", where);
                k.name = str;
                k.hasName = true;
                return;
            }
            break;
        case 3:
            if (Is(key, "var")) { k.var = i != 0 && vk == ObjectKeys::VKind::Bool; return; }
            if (Is(key, "flg")) { k.flg = asInt("flg"); return; }
            break;
        case 6: if (Is(key, "exArgs")) { k.exArgs = asInt("exArgs"); return; } break;
        default: break;
        }
        if (!k.kind.empty()) return;  // a second identifying key: the first one wins
        k.kind = key;
        k.vkind = vk;
        k.str = str;
        k.i = i;
        k.d = d;
    }

    // Returns an offset and adds no terminator, so the caller must keep the length too.
    std::uint32_t AddText(std::string_view s) {
        auto off = static_cast<std::uint32_t>(p_.text.size());
        p_.text.append(s);
        return off;
    }

    Obj TextObj(std::string_view s, Op op) {
        Obj o = Obj::Of(op, AddText(s), static_cast<std::uint32_t>(s.size()));
        // The flags are worked out once here, so the text need not be scanned again for them.
        o.sub = StringFlags(s);
        return o;
    }

    Obj Scalar(const Loc* where) {
        char c = j_.Peek();
        if (c == '"') return StringElement(j_.String(), where);
        if (c == 't' || c == 'f') {
            bool v = j_.Literal("true");
            if (!v && !j_.Literal("false")) j_.Fail("invalid literal");
            return Obj::Of(Op::Bool, v ? 1u : 0u);
        }
        int i = 0;
        double d = 0;
        JsonCursor::Num kind = j_.Number(i, d);
        // The cast keeps the bits of a negative number: -1 is stored as 0xFFFFFFFF.
        if (kind == JsonCursor::Num::Int) return Obj::Of(Op::Int, static_cast<std::uint32_t>(i));
        if (kind == JsonCursor::Num::TooLarge) TooLarge(where);
        return Obj::OfFloat(d);
    }

    // A leading '^' marks text, so "^ev" prints "ev" while "ev" is a command. A lone newline is
    // the one text accepted without the mark. What is left must be a known command.
    Obj StringElement(std::string_view s, const Loc* where) {
        if (!s.empty() && s[0] == '^') return TextObj(s.substr(1), Op::Text);
        if (s.size() == 1 && s[0] == '\n') return TextObj(s, Op::Text);
        if (s.empty()) Fail("Failed to convert token to runtime object: \"\"", where);
        // The commonest commands first, before the table search.
        if (Is(s, "ev")) return Obj::OfCommand(Cmd::EvalStart);
        if (Is(s, "/ev")) return Obj::OfCommand(Cmd::EvalEnd);
        if (Is(s, "out")) return Obj::OfCommand(Cmd::Out);
        if (Is(s, "<>")) return Obj::Of(Op::Glue);
        if (Is(s, "void")) return Obj::Of(Op::Void);
        if (const OpCode* o = FindOp(s)) {
            Obj r = Obj::Of(o->op);
            r.sub = o->code;  // the Cmd or Fn
            return r;
        }
        // Older compilers wrote directional glue; both forms behave as plain glue now.
        if (Is(s, "G<") || Is(s, "G>")) return Obj::Of(Op::Glue);
        Fail("Failed to convert token to runtime object: unknown control command \"" + std::string(s) + "\"", where);
    }

    Obj ObjectElement(ObjectKeys& k, int container, std::uint32_t index, const Loc* where) {
        std::string_view kind = k.kind;
        if (Is(kind, "list")) {
            // Handled before the string check below, because a list's value is an object.
            // {"list":5} has the kind but no items object, and fails here.
            if (!k.hasList) Fail("list value is not an object", where);
            p_.listLits.push_back(list_);
            return Obj::Of(Op::ListLit, static_cast<std::uint32_t>(p_.listLits.size() - 1));
        }
        if (kind.empty()) Fail("Failed to convert token to runtime object: an object without a known key", where);
        if (k.vkind != ObjectKeys::VKind::Str) Fail("\"" + std::string(kind) + "\" is not a string", where);
        std::string_view text = k.str;
        if (Is(kind, "^->")) return Obj::Of(Op::DivertTarget, p_.InternPath(text));
        if (Is(kind, "^var")) return Obj::Of(Op::VarPtr, p_.Intern(text), static_cast<std::uint32_t>(k.ci));
        // The number tells DivertElement the sort: 0 goto, 1 function, 2 tunnel, 3 external.
        if (Is(kind, "->")) return DivertElement(0, text, k, container, where);
        if (Is(kind, "f()")) return DivertElement(1, text, k, container, where);
        if (Is(kind, "->t->")) return DivertElement(2, text, k, container, where);
        if (Is(kind, "x()")) return DivertElement(3, text, k, container, where);
        if (Is(kind, "*")) {
            fixups_.push_back({Fix::Choice, container, index, text});
            Obj o = Obj::Of(Op::ChoicePoint);  // the target is filled in by ResolveFixups
            o.flags = static_cast<std::uint16_t>(k.flg);
            return o;
        }
        if (Is(kind, "VAR?")) return Obj::Of(Op::VarRef, p_.Intern(text));
        if (Is(kind, "CNT?")) {
            fixups_.push_back({Fix::ReadCount, container, index, text});
            // The path text is stored as well as the container, which ResolveFixups writes into
            // the object later.
            return Obj::Of(Op::ReadCount, 0, AddText(text), static_cast<std::uint32_t>(text.size()));
        }
        if (Is(kind, "VAR=") || Is(kind, "temp=")) {
            // FindGlobals depends on these two flags: one tells globals from temporaries, the
            // other a re-assignment from a declaration.
            std::uint16_t f = static_cast<std::uint16_t>((Is(kind, "VAR=") ? VF_GLOBAL : 0) | (k.re ? VF_RE : 0));
            Obj o = Obj::Of(Op::VarAssign, p_.Intern(text));
            o.flags = f;
            return o;
        }
        if (Is(kind, "#")) return TextObj(text, Op::Tag);
        Fail("Failed to convert token to runtime object: unknown object key \"" + std::string(kind) + "\"", where);
    }

    Obj DivertElement(int kind, std::string_view target, const ObjectKeys& k, int container, const Loc* where) {
        DivertInfo d;
        d.conditional = k.cond;
        if (kind == 3) {
            d.kind = DivKind::External;
            d.name = p_.Intern(target);
            d.exArgs = k.exArgs;
            if (d.exArgs < 0) Fail("negative external argument count", where);
        } else {
            d.pushes = kind == 1 || kind == 2;
            // The push kind is kept apart from the kind, because a variable target replaces the
            // latter: {"f()":"x","var":true} is a Variable divert named x that still pushes a
            // Function frame.
            d.pushKind = kind == 1 ? DivKind::Function : kind == 2 ? DivKind::Tunnel : DivKind::Goto;
            if (k.var) {
                d.kind = DivKind::Variable;
                d.name = p_.Intern(target);
            } else {
                d.kind = d.pushKind;
                d.pathOff = AddText(target);
                d.pathLen = static_cast<std::uint32_t>(target.size());
                // The size is the index this divert gets from the push below, so nothing may be
                // added to the array in between.
                fixups_.push_back({Fix::Divert, container, static_cast<std::uint32_t>(p_.diverts.size()), target});
            }
        }
        p_.diverts.push_back(d);
        return Obj::Of(Op::Divert, static_cast<std::uint32_t>(p_.diverts.size() - 1));
    }

    // Gives a count slot to containers flagged for visits or turns, so those without either flag
    // take no room in the counters.
    void ComputePaths() {
        for (auto& c : p_.containers)
            if (c.flags & (CF_VISITS | CF_TURNS)) c.countSlot = p_.countSlots++;
    }

    void ResolveFixups() {
        for (auto& f : fixups_) {
            if (f.kind == Fix::Divert) {
                p_.diverts[f.index].target = p_.DivertPointer(f.path, f.container);
            } else {
                // The target container of a ChoicePoint or ReadCount (-1 when none).
                std::uint32_t obj = p_.containers[f.container].first + f.index;
                // Adding the container's first object is possible only now that its objects are in
                // place. A path that finds no container stores -1, which ProcessChoice reports
                // when the choice is reached.
                p_.objs[obj].a = static_cast<std::uint32_t>(p_.ContainerAt(f.path, f.container));
            }
        }
    }

    void FindGlobals() {
        // Slots by name id: a plain array, as every variable object is looked up once.
        std::vector<int> slotOf(p_.NameCount(), -1);
        // Declarations first, in the order the story declares them; a global that is only
        // ever re-assigned (never declared) comes after.
        for (int pass = 0; pass < 2; ++pass) {
            // With a re-assignment of x, a declaration of y and a declaration of x in that order,
            // the first pass gives y slot 0 and x slot 1, and the second finds nothing left to do.
            for (auto& o : p_.objs) {
                if (o.op != Op::VarAssign || !(o.flags & VF_GLOBAL) || slotOf[o.NameId()] >= 0) continue;
                if (pass == 0 && (o.flags & VF_RE)) continue;
                slotOf[o.NameId()] = static_cast<int>(p_.globalNames.size());
                p_.globalSlot.emplace(o.NameId(), slotOf[o.NameId()]);
                p_.globalNames.push_back(o.NameId());
            }
        }
        bool lists = !p_.listDefs.empty();
        // One literal per item named bare, however often it is named: the value is shared.
        std::vector<std::uint32_t> itemLiteral(p_.NameCount(), 0);
        for (auto& o : p_.objs) {
            if (o.op != Op::VarRef && o.op != Op::VarAssign && o.op != Op::VarPtr) continue;
            // A name without a slot has -1 in slotOf, so 0 here says that it is not a global.
            o.c = static_cast<std::uint32_t>(slotOf[o.NameId()] + 1);  // the global slot + 1
            // A global hides a list item of the same name, since the item is looked up only when
            // there is no slot.
            if (o.op == Op::VarRef && o.GlobalSlot() < 0 && lists) {
                ListItemRef item;
                std::uint32_t& lit = itemLiteral[o.NameId()];
                if (lit == 0 && p_.FindListItem(p_.Name(o.NameId()), &item)) {
                    ListData d;
                    d.items.push_back(item);
                    p_.listLits.push_back(std::move(d));
                    // The size after the push is the new index plus one, which leaves 0 free to
                    // mean no literal.
                    lit = static_cast<std::uint32_t>(p_.listLits.size());
                }
                o.b = lit;  // the item literal + 1
            }
        }
    }

    // In story order: each container's content (nested containers in place), then the
    // containers only reachable by name, as the reference runtime walks them.
    void FindExternals() {
        // Stories without external calls skip the walk and its tables.
        bool any = false;
        for (const auto& d : p_.diverts) any = any || d.kind == DivKind::External;
        if (!any) return;
        std::vector<std::vector<int>> namedOnly(p_.containers.size());
        for (std::size_t c = 0; c < p_.containers.size(); ++c)
            if (p_.containers[c].parent >= 0 && p_.containers[c].indexInParent < 0)
                namedOnly[static_cast<std::size_t>(p_.containers[c].parent)].push_back(static_cast<int>(c));
        // A place in the walk: the container, its next object and its next named child. An
        // explicit stack takes the place of recursion.
        struct Frame { int c; std::uint32_t i; std::size_t n; };
        std::vector<Frame> stack{{p_.root, 0, 0}};
        while (!stack.empty()) {
            Frame& f = stack.back();
            const Container& k = p_.containers[f.c];
            if (f.i < k.count) {
                // The position moves on before a child is pushed, because the push can move the
                // stack and leave f dangling. The parent later resumes after the child.
                const Obj& o = p_.objs[k.first + f.i++];
                if (o.op == Op::Container) {
                    stack.push_back({o.Child(), 0, 0});
                } else if (o.op == Op::Divert && p_.diverts[o.DivertIndex()].kind == DivKind::External) {
                    std::uint32_t n = p_.diverts[o.DivertIndex()].name;
                    // A name is added at its first use only, so the list has no duplicates and
                    // keeps story order.
                    if (std::find(p_.externalNames.begin(), p_.externalNames.end(), n) == p_.externalNames.end())
                        p_.externalNames.push_back(n);
                }
            } else if (f.n < namedOnly[static_cast<std::size_t>(f.c)].size()) {
                int child = namedOnly[static_cast<std::size_t>(f.c)][f.n++];
                stack.push_back({child, 0, 0});
            } else {
                stack.pop_back();
            }
        }
    }

    Program& p_;
    JsonCursor& j_;
    // Filled while the tree is read and used once, in ResolveFixups.
    std::vector<Fixup> fixups_;
    ListData list_;  // the list literal of the object being read
    // Scratch lists, one per nesting depth, sized once so a child never moves its parent's.
    std::vector<std::vector<Obj>> scratch_;
    // Pairs of name id and container id, added by both BuildContainer and ReadObject.
    std::vector<std::vector<std::pair<std::uint32_t, int>>> named_;
};

}  // namespace

// Entry point of the loader. A UTF-8 byte order mark is dropped first, because the parser expects
// '{' at the start. The size passed to Run only guides how much memory is reserved.
void LoadProgram(std::string_view json, Program& prog) {
    if (json.size() >= 3 && static_cast<unsigned char>(json[0]) == 0xEF && static_cast<unsigned char>(json[1]) == 0xBB &&
        static_cast<unsigned char>(json[2]) == 0xBF)
        json.remove_prefix(3);
    JsonCursor cursor(json);
    Loader(prog, cursor).Run(json.size());
}

}  // namespace ink::detail
