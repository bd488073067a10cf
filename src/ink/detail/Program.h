#pragma once
// The loaded story: a flat, immutable tree of containers and content objects. Paths in
// the JSON are resolved to (container, index) pointers once at load; names are interned.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ink/detail/Val.h"

namespace ink::detail {

enum class Op : std::uint8_t {
    Container, Text, Int, Float, Bool, Divert, DivertTarget, VarPtr, ListLit, Void,
    Cmd, Native, ChoicePoint, VarAssign, VarRef, ReadCount, Tag, Glue
};

enum class Cmd : std::uint8_t {
    EvalStart, EvalEnd, Out, Pop, PopTunnel, PopFunction, Dup, BeginStr, EndStr, Nop,
    ChoiceCnt, Turns, TurnsSince, ReadCount, Random, SeedRandom, Visit, Seq, Thread,
    Done, End, ListFromInt, ListRange, ListRandom, BeginTag, EndTag
};

enum class Fn : std::uint8_t {
    Add, Sub, Div, Mul, Mod, Neg, Eq, Gt, Lt, Ge, Le, Ne, Not, And, Or, Min, Max, Pow,
    Floor, Ceiling, Int, Float, Has, Hasnt, Intersect, ListMin, ListMax, ListAll,
    ListCount, ListValue, ListInvert
};

struct Ptr {
    int container = -1;
    int index = -1;  // -1: the container itself
    bool Null() const { return container < 0; }
    bool operator==(const Ptr&) const = default;
};

// One instruction of the loaded story. What a, b and c hold depends on the opcode; read
// them through the named accessors below rather than by letter.
//
//   op            sub        flags       a                  b                   c
//   Container     -          -           child container    -                   -
//   Text, Tag     SF_* bits  -           text offset        text length         -
//   Int           -          -           value (its bits)   -                   -
//   Float         -          -           low 32 bits        high 32 bits        -
//   Bool          -          -           0 or 1             -                   -
//   Divert        -          -           Program::diverts   -                   -
//   DivertTarget  -          -           path id            -                   -
//   VarPtr        -          -           name id            context index (ci)  global slot + 1
//   ListLit       -          -           Program::listLits  -                   -
//   Cmd           Cmd        -           -                  -                   -
//   Native        Fn         -           -                  -                   -
//   ChoicePoint   -          CHF_* bits  target container   -                   -
//   VarAssign     -          VF_* bits   name id            -                   global slot + 1
//   VarRef        -          -           name id            list literal + 1    global slot + 1
//   ReadCount     -          -           container or -1    path text offset    path text length
//   Void, Glue    -          -           -                  -                   -
//
// "+ 1" fields are 0 when there is none. The record stays 16 bytes: the interpreter walks
// arrays of them on every step.
struct Obj {
    Op op;
    std::uint8_t sub = 0;
    std::uint16_t flags = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;

    int Child() const { return static_cast<int>(a); }                 // Container
    std::uint32_t TextOffset() const { return a; }                      // Text, Tag
    std::uint32_t TextLength() const { return b; }
    std::uint8_t TextFlags() const { return sub; }
    int IntValue() const { return static_cast<int>(a); }                // Int
    double FloatValue() const {                                         // Float
        std::uint64_t bits = a | (static_cast<std::uint64_t>(b) << 32);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    bool BoolValue() const { return a != 0; }                           // Bool
    std::uint32_t DivertIndex() const { return a; }                     // Divert
    std::uint32_t PathId() const { return a; }                          // DivertTarget
    std::uint32_t NameId() const { return a; }                          // VarPtr, VarAssign, VarRef
    int Context() const { return static_cast<int>(b); }                 // VarPtr
    int GlobalSlot() const { return static_cast<int>(c) - 1; }          // VarPtr, VarAssign, VarRef; -1: none
    std::uint32_t ListIndex() const { return a; }                       // ListLit
    int ItemLiteral() const { return static_cast<int>(b) - 1; }         // VarRef; -1: none
    Cmd Command() const { return static_cast<Cmd>(sub); }               // Cmd
    Fn Function() const { return static_cast<Fn>(sub); }                // Native
    int ChoiceTarget() const { return static_cast<int>(a); }            // ChoicePoint; -1: not found
    int CountTarget() const { return static_cast<int>(a); }             // ReadCount; -1: not found
    std::uint32_t CountPathOffset() const { return b; }
    std::uint32_t CountPathLength() const { return c; }

    static Obj Of(Op op, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0) { return Obj{op, 0, 0, a, b, c}; }
    static Obj OfCommand(Cmd cmd) { return Obj{Op::Cmd, static_cast<std::uint8_t>(cmd), 0, 0, 0, 0}; }
    static Obj OfFloat(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return Of(Op::Float, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32));
    }
};
static_assert(sizeof(Obj) == 16);

// ChoicePoint flags, as the compiler writes them in "flg".
enum : std::uint16_t {
    CHF_CONDITION = 1,    // a condition value is on the evaluation stack
    CHF_START_TEXT = 2,   // text shown in the choice and in the output after it
    CHF_CHOICE_ONLY = 4,  // text shown only in the choice
    CHF_INVISIBLE = 8,    // an invisible default choice, taken when nothing else is offered
    CHF_ONCE_ONLY = 16,   // offered only while its target was never visited
};

enum : std::uint8_t { CF_VISITS = 1, CF_TURNS = 2, CF_START_ONLY = 4 };

struct Container {
    std::uint32_t first = 0, count = 0;  // indexed content in Program::objs
    int parent = -1;
    int indexInParent = -1;  // -1 when only reachable by name
    int name = -1;           // interned, -1 when unnamed
    std::uint8_t flags = 0;
    std::uint32_t namedFirst = 0, namedCount = 0;  // Program::named, sorted by name id
    int countSlot = -1;  // index into visit/turn arrays, -1 when not counted
};

enum class DivKind : std::uint8_t { Goto, Function, Tunnel, External, Variable };

struct DivertInfo {
    Ptr target;
    std::uint32_t pathOff = 0, pathLen = 0;  // target path text in Program::text (for messages)
    std::uint32_t name = 0;    // variable or external function name
    DivKind kind = DivKind::Goto;
    bool pushes = false;       // function or tunnel call (may also be variable)
    DivKind pushKind = DivKind::Goto;
    bool conditional = false;
    int exArgs = 0;
};

struct ListDef {
    std::uint32_t name;
    std::vector<ListItemRef> items;  // sorted by value
};

// VarAssign flags: a global ("VAR=", else "temp=") and a re-assignment ("re") rather than
// a declaration.
enum : std::uint16_t { VF_GLOBAL = 1, VF_RE = 2 };

// FNV-1a over text; Extend continues a hash over more text.
constexpr std::uint64_t kPathHashSeed = 1469598103934665603ull;
inline std::uint64_t ExtendPathHash(std::uint64_t h, std::string_view s) {
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// Interned strings: ids in first-seen order, found by an open-addressed hash table that
// holds only ids (the strings live in `strings`).
class StringTable {
public:
    std::vector<std::string> strings;

    int Find(std::string_view s) const {
        if (slots_.empty()) return -1;
        std::uint64_t h = ExtendPathHash(kPathHashSeed, s);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask; slots_[i] >= 0; i = (i + 1) & mask) {
            int id = slots_[i];
            if (hashes_[static_cast<std::size_t>(id)] == h && strings[static_cast<std::size_t>(id)] == s) return id;
        }
        return -1;
    }
    std::uint32_t Intern(std::string_view s) {
        std::uint64_t h = ExtendPathHash(kPathHashSeed, s);
        if (!slots_.empty()) {
            std::size_t mask = slots_.size() - 1;
            for (std::size_t i = h & mask; slots_[i] >= 0; i = (i + 1) & mask) {
                int id = slots_[i];
                if (hashes_[static_cast<std::size_t>(id)] == h && strings[static_cast<std::size_t>(id)] == s) return static_cast<std::uint32_t>(id);
            }
        }
        auto id = static_cast<std::uint32_t>(strings.size());
        strings.emplace_back(s);
        hashes_.push_back(h);
        if (strings.size() * 2 > slots_.size()) Rehash(slots_.empty() ? 256 : slots_.size() * 2);
        else Place(id);
        return id;
    }

private:
    void Place(std::uint32_t id) {
        std::size_t mask = slots_.size() - 1;
        std::size_t i = hashes_[id] & mask;
        while (slots_[i] >= 0) i = (i + 1) & mask;
        slots_[i] = static_cast<int>(id);
    }
    void Rehash(std::size_t size) {
        slots_.assign(size, -1);
        for (std::uint32_t id = 0; id < strings.size(); ++id) Place(id);
    }
    std::vector<int> slots_;
    std::vector<std::uint64_t> hashes_;
};

class Program {
public:
    std::vector<Obj> objs;
    std::vector<Container> containers;
    std::vector<std::pair<std::uint32_t, int>> named;  // (name id, container)
    std::string text;                                  // all string content and paths
    std::vector<DivertInfo> diverts;
    std::vector<ListData> listLits;
    std::vector<ListDef> listDefs;
    int inkVersion = 0;
    int root = 0;
    int countSlots = 0;

    // Interned names (variables, list names, container names, external functions).
    std::uint32_t Intern(std::string_view s);
    int FindName(std::string_view s) const;  // -1 when never seen
    const std::string& Name(std::uint32_t id) const { return names_.strings[id]; }
    std::size_t NameCount() const { return names_.strings.size(); }

    // Divert-target paths, interned so that equal paths are equal ids.
    std::uint32_t InternPath(std::string_view s);
    const std::string& PathStr(std::uint32_t id) const { return paths_[id].str; }
    // Resolves (and caches) the pointer a path leads to; Null when nothing is there.
    Ptr PathTarget(std::uint32_t id, bool* approximate = nullptr) const;

    std::string_view TextAt(std::uint32_t off, std::uint32_t len) const { return {text.data() + off, len}; }
    // A container's path ("knot.0.c-1", "" for the root). Paths are made for all
    // containers on first use, as playing rarely needs them.
    std::string_view ContainerPath(int c) const {
        if (pathSpan_.empty()) MakePaths();
        auto [off, len] = pathSpan_[static_cast<std::size_t>(c)];
        return {pathText_.data() + off, len};
    }
    std::string PointerPath(Ptr p) const;
    int NamedChild(int c, std::uint32_t name) const;
    const Obj* At(Ptr p) const {
        if (p.container < 0 || p.index < 0) return nullptr;
        const Container& k = containers[static_cast<std::size_t>(p.container)];
        if (static_cast<std::uint32_t>(p.index) >= k.count) return nullptr;
        return &objs[k.first + static_cast<std::uint32_t>(p.index)];
    }
    // Follows a path from `from` (a container) as ink does; sets approximate when it had
    // to stop early. Returns the container reached and the object index in it (-1 for
    // the container itself).
    Ptr Resolve(std::string_view path, int from, bool* approximate) const;
    // The pointer a divert to `path` leads to (start of a container, or an index).
    Ptr DivertPointer(std::string_view path, int from) const;
    // The container a path names (relative paths start at `from`), -1 when none.
    int ContainerAt(std::string_view path, int from) const;
    // The container an absolute path names, -1 when none (ContainerAt from the root, made
    // cheap for the long runs of related paths that saves hold).
    int ContainerByPath(std::string_view path) const;
    int ListDefIndex(std::uint32_t name) const;
    const ListItemRef* ListItemByValue(int def, int value) const;
    // "list.item" or a bare item name unique across lists.
    bool FindListItem(std::string_view name, ListItemRef* out) const;

    std::vector<std::uint32_t> globalNames;  // declared globals in declaration order
    std::vector<std::uint32_t> externalNames;  // functions called as EXTERNAL, in story order
    std::unordered_map<std::uint32_t, int> globalSlot;

private:
    struct PathEntry {
        std::string str;
        Ptr ptr;
        bool resolved = false;
        bool approximate = false;
    };
    StringTable names_;
    mutable std::vector<PathEntry> paths_;
    StringTable pathIds_;
    void MakePaths() const;
    mutable std::string pathText_;  // written once, in one go: views into it stay valid
    mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> pathSpan_;
    // The last path ContainerByPath walked and the container at the end of each of its
    // components, so that the next path (a save names them in runs that share their
    // beginnings) starts from the longest prefix they share.
    mutable std::string lastPath_;
    mutable std::vector<std::pair<std::uint32_t, int>> lastSteps_;  // (end offset, container)
};

// Parses compiled story JSON into `prog`; throws StoryError naming the JSON place.
void LoadProgram(std::string_view json, Program& prog);

}  // namespace ink::detail
