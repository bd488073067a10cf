// Compiled story JSON -> Program. One pass builds the container tree, a second resolves
// every path to a pointer, so running the story never parses a path again.
#include <algorithm>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "ink/Value.h"
#include "ink/detail/Program.h"

namespace ink::detail {
namespace {

using JVal = rapidjson::Value;

constexpr int kMinVersion = 18;
constexpr int kMaxVersion = 21;
constexpr int kMaxDepth = 1000;

struct NameCode { std::string_view name; std::uint8_t code; };

constexpr NameCode kCommands[] = {
    {"ev", (std::uint8_t)Cmd::EvalStart}, {"/ev", (std::uint8_t)Cmd::EvalEnd},
    {"out", (std::uint8_t)Cmd::Out}, {"pop", (std::uint8_t)Cmd::Pop},
    {"->->", (std::uint8_t)Cmd::PopTunnel}, {"~ret", (std::uint8_t)Cmd::PopFunction},
    {"du", (std::uint8_t)Cmd::Dup}, {"str", (std::uint8_t)Cmd::BeginStr},
    {"/str", (std::uint8_t)Cmd::EndStr}, {"nop", (std::uint8_t)Cmd::Nop},
    {"choiceCnt", (std::uint8_t)Cmd::ChoiceCnt}, {"turn", (std::uint8_t)Cmd::Turns},
    {"turns", (std::uint8_t)Cmd::TurnsSince}, {"readc", (std::uint8_t)Cmd::ReadCount},
    {"rnd", (std::uint8_t)Cmd::Random}, {"srnd", (std::uint8_t)Cmd::SeedRandom},
    {"visit", (std::uint8_t)Cmd::Visit}, {"seq", (std::uint8_t)Cmd::Seq},
    {"thread", (std::uint8_t)Cmd::Thread}, {"done", (std::uint8_t)Cmd::Done},
    {"end", (std::uint8_t)Cmd::End}, {"listInt", (std::uint8_t)Cmd::ListFromInt},
    {"range", (std::uint8_t)Cmd::ListRange}, {"lrnd", (std::uint8_t)Cmd::ListRandom},
    {"#", (std::uint8_t)Cmd::BeginTag}, {"/#", (std::uint8_t)Cmd::EndTag},
};

constexpr NameCode kNatives[] = {
    {"+", (std::uint8_t)Fn::Add}, {"-", (std::uint8_t)Fn::Sub}, {"/", (std::uint8_t)Fn::Div},
    {"*", (std::uint8_t)Fn::Mul}, {"%", (std::uint8_t)Fn::Mod}, {"_", (std::uint8_t)Fn::Neg},
    {"==", (std::uint8_t)Fn::Eq}, {">", (std::uint8_t)Fn::Gt}, {"<", (std::uint8_t)Fn::Lt},
    {">=", (std::uint8_t)Fn::Ge}, {"<=", (std::uint8_t)Fn::Le}, {"!=", (std::uint8_t)Fn::Ne},
    {"!", (std::uint8_t)Fn::Not}, {"&&", (std::uint8_t)Fn::And}, {"||", (std::uint8_t)Fn::Or},
    {"MIN", (std::uint8_t)Fn::Min}, {"MAX", (std::uint8_t)Fn::Max}, {"POW", (std::uint8_t)Fn::Pow},
    {"FLOOR", (std::uint8_t)Fn::Floor}, {"CEILING", (std::uint8_t)Fn::Ceiling},
    {"INT", (std::uint8_t)Fn::Int}, {"FLOAT", (std::uint8_t)Fn::Float},
    {"?", (std::uint8_t)Fn::Has}, {"!?", (std::uint8_t)Fn::Hasnt}, {"L^", (std::uint8_t)Fn::Intersect},
    {"LIST_MIN", (std::uint8_t)Fn::ListMin}, {"LIST_MAX", (std::uint8_t)Fn::ListMax},
    {"LIST_ALL", (std::uint8_t)Fn::ListAll}, {"LIST_COUNT", (std::uint8_t)Fn::ListCount},
    {"LIST_VALUE", (std::uint8_t)Fn::ListValue}, {"LIST_INVERT", (std::uint8_t)Fn::ListInvert},
};

// Where an element sits in the JSON, kept as a chain on the stack and only turned into
// text when something is wrong.
struct Loc {
    const Loc* up;
    int index;             // array index, or -1 for a named member
    std::string_view key;  // member name when index is -1
};

std::string Where(const Loc* l) {
    std::vector<const Loc*> chain;
    for (; l; l = l->up) chain.push_back(l);
    std::string s = "$";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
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

template <std::size_t N>
int LookUp(const NameCode (&table)[N], std::string_view s) {
    for (const auto& e : table)
        if (e.name.size() == s.size() && e.name[0] == s[0] && e.name == s) return e.code;
    return -1;
}

enum class Fix : std::uint8_t { Divert, DivertTarget, ReadCount, Choice };
struct Fixup {
    Fix kind;
    std::uint32_t index;  // object index or divert index
    int from;             // container holding the object
    std::string_view path;  // points into the parsed text, alive for the whole load
};

class Loader {
public:
    explicit Loader(Program& p) : p_(p) {}

    void Run(JVal& doc, std::size_t jsonSize) {
        if (!doc.IsObject()) Fail("the top level is not an object", "$");
        auto ver = doc.FindMember("inkVersion");
        if (ver == doc.MemberEnd() || !ver->value.IsInt())
            Fail("ink version number not found. Are you sure it's a valid .ink.json file?", "$.inkVersion");
        int v = ver->value.GetInt();
        if (v > kMaxVersion) Fail("Version of ink used to build story was newer than the current version of the engine (inkVersion " + std::to_string(v) + ")", "$.inkVersion");
        if (v < kMinVersion) Fail("Version of ink used to build story is too old to be loaded by this version of the engine (inkVersion " + std::to_string(v) + ")", "$.inkVersion");
        p_.inkVersion = v;
        auto lists = doc.FindMember("listDefs");
        if (lists != doc.MemberEnd()) LoadListDefs(lists->value);
        auto root = doc.FindMember("root");
        if (root == doc.MemberEnd() || !root->value.IsArray())
            Fail("Root node for ink not found. Are you sure it's a valid .ink.json file?", "$.root");
        p_.objs.reserve(jsonSize / 10);
        p_.text.reserve(jsonSize / 2);
        p_.containers.reserve(jsonSize / 150);
        named_.resize(kMaxDepth + 2);  // sized once: children must not move a parent's list
        Loc top{nullptr, -1, "root"};
        p_.root = BuildContainer(root->value, -1, -1, -1, &top, 0);
        ComputePaths();
        ResolveFixups();
        FindGlobals();
    }

private:
    [[noreturn]] void Fail(const std::string& what, const std::string& where) {
        throw StoryError("ink story JSON: " + what + " (at " + where + ")");
    }
    [[noreturn]] void Fail(const std::string& what, const Loc* where) { Fail(what, Where(where)); }

    static std::string_view Sv(const JVal& v) { return {v.GetString(), v.GetStringLength()}; }

    void LoadListDefs(JVal& defs) {
        if (!defs.IsObject()) Fail("listDefs is not an object", "$.listDefs");
        for (auto& d : defs.GetObject()) {
            ListDef def;
            def.name = p_.Intern(Sv(d.name));
            if (!d.value.IsObject()) Fail("list definition is not an object", "$.listDefs." + std::string(Sv(d.name)));
            for (auto& it : d.value.GetObject()) {
                if (!it.value.IsInt()) Fail("list item value is not an integer", "$.listDefs." + std::string(Sv(d.name)));
                def.items.push_back({def.name, p_.Intern(Sv(it.name)), it.value.GetInt()});
            }
            std::stable_sort(def.items.begin(), def.items.end(), [](auto& a, auto& b) { return a.value < b.value; });
            p_.listDefs.push_back(std::move(def));
        }
    }

    int BuildContainer(JVal& arr, int parent, int indexInParent, int name, const Loc* where, int depth) {
        if (depth > kMaxDepth) Fail("containers nested too deeply", where);
        auto n = arr.Size();
        if (n == 0) Fail("a container array must end with null or an object", where);
        int id = static_cast<int>(p_.containers.size());
        p_.containers.emplace_back();
        JVal& last = arr[n - 1];
        std::uint32_t count = n - 1;
        std::uint32_t first = static_cast<std::uint32_t>(p_.objs.size());
        p_.objs.resize(first + count);
        {
            Container& c = p_.containers[id];
            c.first = first; c.count = count; c.parent = parent; c.indexInParent = indexInParent; c.name = name;
        }
        auto& named = named_[static_cast<std::size_t>(depth)];
        named.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            Loc here{where, static_cast<int>(i), {}};
            JVal& e = arr[i];
            if (e.IsArray()) {
                int child = BuildContainer(e, id, static_cast<int>(i), -1, &here, depth + 1);
                p_.objs[first + i] = Obj{Op::Container, 0, 0, static_cast<std::uint32_t>(child), 0, 0};
                if (p_.containers[child].name >= 0) named.emplace_back(p_.containers[child].name, child);
            } else {
                p_.objs[first + i] = Element(e, id, first + i, &here);
            }
        }
        if (last.IsObject()) {
            for (auto& m : last.GetObject()) {
                std::string_view key = Sv(m.name);
                if (key == "#f") {
                    if (!m.value.IsInt()) Fail("container flags are not an integer", where);
                    p_.containers[id].flags = static_cast<std::uint8_t>(m.value.GetInt());
                } else if (key == "#n") {
                    if (!m.value.IsString()) Fail("container name is not a string", where);
                    p_.containers[id].name = static_cast<int>(p_.Intern(Sv(m.value)));
                } else {
                    Loc here{where, -1, key};
                    if (!m.value.IsArray()) Fail("named content '" + std::string(key) + "' is not a container", &here);
                    int nm = static_cast<int>(p_.Intern(key));
                    int child = BuildContainer(m.value, id, -1, nm, &here, depth + 1);
                    named.emplace_back(nm, child);
                }
            }
        } else if (!last.IsNull()) {
            Fail("a container array must end with null or an object", where);
        }
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end(), [](auto& a, auto& b) { return a.first == b.first; }), named.end());
        Container& c = p_.containers[id];
        c.namedFirst = static_cast<std::uint32_t>(p_.named.size());
        c.namedCount = static_cast<std::uint32_t>(named.size());
        p_.named.insert(p_.named.end(), named.begin(), named.end());
        return id;
    }

    std::uint32_t AddText(std::string_view s) {
        auto off = static_cast<std::uint32_t>(p_.text.size());
        p_.text.append(s);
        return off;
    }

    Obj TextObj(std::string_view s, Op op) { return Obj{op, StringFlags(s), 0, AddText(s), static_cast<std::uint32_t>(s.size()), 0}; }

    Obj Element(JVal& e, int container, std::uint32_t objIndex, const Loc* where) {
        if (e.IsString()) return StringElement(Sv(e), where);
        if (e.IsInt()) return Obj{Op::Int, 0, 0, static_cast<std::uint32_t>(e.GetInt()), 0, 0};
        if (e.IsBool()) return Obj{Op::Bool, 0, 0, e.GetBool() ? 1u : 0u, 0, 0};
        if (e.IsNumber()) {
            double d = e.GetDouble();
            Obj o{Op::Float, 0, 0, 0, 0, 0};
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            o.a = static_cast<std::uint32_t>(bits);
            o.b = static_cast<std::uint32_t>(bits >> 32);
            return o;
        }
        if (e.IsObject()) return ObjectElement(e, container, objIndex, where);
        Fail("Failed to convert token to runtime object: null", where);
    }

    Obj StringElement(std::string_view s, const Loc* where) {
        if (!s.empty() && s[0] == '^') return TextObj(s.substr(1), Op::Text);
        if (s.size() == 1 && s[0] == '\n') return TextObj(s, Op::Text);
        if (s == "<>") return Obj{Op::Glue, 0, 0, 0, 0, 0};
        if (s == "void") return Obj{Op::Void, 0, 0, 0, 0, 0};
        // The commonest commands first, before the table search.
        if (s == "ev") return Obj{Op::Cmd, static_cast<std::uint8_t>(Cmd::EvalStart), 0, 0, 0, 0};
        if (s == "/ev") return Obj{Op::Cmd, static_cast<std::uint8_t>(Cmd::EvalEnd), 0, 0, 0, 0};
        if (s == "out") return Obj{Op::Cmd, static_cast<std::uint8_t>(Cmd::Out), 0, 0, 0, 0};
        if (int c = LookUp(kCommands, s); c >= 0) return Obj{Op::Cmd, static_cast<std::uint8_t>(c), 0, 0, 0, 0};
        if (int f = LookUp(kNatives, s); f >= 0) return Obj{Op::Native, static_cast<std::uint8_t>(f), 0, 0, 0, 0};
        // Older compilers wrote directional glue; both forms behave as plain glue now.
        if (s == "G<" || s == "G>") return Obj{Op::Glue, 0, 0, 0, 0, 0};
        Fail("Failed to convert token to runtime object: unknown control command \"" + std::string(s) + "\"", where);
    }

    // The keys an object element may carry, read in one pass over its members.
    struct Keys {
        const JVal* main = nullptr;  // the key that says what the object is
        std::string_view kind;
        const JVal* var = nullptr;
        const JVal* c = nullptr;
        const JVal* re = nullptr;
        const JVal* exArgs = nullptr;
        const JVal* flg = nullptr;
        const JVal* ci = nullptr;
        const JVal* origins = nullptr;
    };

    static bool True(const JVal* v) { return v && v->IsBool() && v->GetBool(); }

    Obj ObjectElement(JVal& e, int container, std::uint32_t objIndex, const Loc* where) {
        Keys k;
        for (auto& m : e.GetObject()) {
            std::string_view key = Sv(m.name);
            const JVal** slot = nullptr;
            switch (key.size()) {
            case 1: if (key[0] == 'c') slot = &k.c; break;
            case 2: if (key == "re") slot = &k.re; else if (key == "ci") slot = &k.ci; break;
            case 3: if (key == "var") slot = &k.var; else if (key == "flg") slot = &k.flg; break;
            case 6: if (key == "exArgs") slot = &k.exArgs; break;
            case 7: if (key == "origins") slot = &k.origins; break;
            default: break;
            }
            if (slot) *slot = &m.value;
            else if (!k.main) { k.main = &m.value; k.kind = key; }
        }
        if (!k.main) Fail("Failed to convert token to runtime object: an object without a known key", where);
        std::string_view kind = k.kind;
        const JVal& v = *k.main;
        if (kind == "list") return ListElement(v, k.origins, where);
        if (!v.IsString()) Fail("\"" + std::string(kind) + "\" is not a string", where);
        std::string_view text = Sv(v);
        if (kind == "^->") return Obj{Op::DivertTarget, 0, 0, p_.InternPath(text), 0, 0};
        if (kind == "^var") {
            int ctx = k.ci && k.ci->IsInt() ? k.ci->GetInt() : -1;
            return Obj{Op::VarPtr, 0, 0, p_.Intern(text), static_cast<std::uint32_t>(ctx), 0};
        }
        if (kind == "->") return DivertElement(0, text, k, container, where);
        if (kind == "f()") return DivertElement(1, text, k, container, where);
        if (kind == "->t->") return DivertElement(2, text, k, container, where);
        if (kind == "x()") return DivertElement(3, text, k, container, where);
        if (kind == "*") {
            fixups_.push_back({Fix::Choice, objIndex, container, text});
            int flags = k.flg && k.flg->IsInt() ? k.flg->GetInt() : 0;
            return Obj{Op::ChoicePoint, 0, static_cast<std::uint16_t>(flags), 0, 0, 0};
        }
        if (kind == "VAR?") return Obj{Op::VarRef, 0, 0, p_.Intern(text), 0, 0};
        if (kind == "CNT?") {
            fixups_.push_back({Fix::ReadCount, objIndex, container, text});
            return Obj{Op::ReadCount, 0, 0, 0, p_.InternPath(text), 0};
        }
        if (kind == "VAR=" || kind == "temp=") {
            std::uint16_t f = static_cast<std::uint16_t>((kind == "VAR=" ? VF_GLOBAL : 0) | (True(k.re) ? VF_RE : 0));
            return Obj{Op::VarAssign, 0, f, p_.Intern(text), 0, 0};
        }
        if (kind == "#") return TextObj(text, Op::Tag);
        Fail("Failed to convert token to runtime object: unknown object key \"" + std::string(kind) + "\"", where);
    }

    Obj DivertElement(int kind, std::string_view target, const Keys& k, int container, const Loc* where) {
        DivertInfo d;
        d.conditional = True(k.c);
        if (kind == 3) {
            d.kind = DivKind::External;
            d.name = p_.Intern(target);
            d.exArgs = k.exArgs && k.exArgs->IsInt() ? k.exArgs->GetInt() : 0;
            if (d.exArgs < 0) Fail("negative external argument count", where);
        } else {
            d.pushes = kind == 1 || kind == 2;
            d.pushKind = kind == 1 ? DivKind::Function : kind == 2 ? DivKind::Tunnel : DivKind::Goto;
            if (True(k.var)) {
                d.kind = DivKind::Variable;
                d.name = p_.Intern(target);
            } else {
                d.kind = d.pushKind;
                d.pathId = p_.InternPath(target);
                fixups_.push_back({Fix::Divert, static_cast<std::uint32_t>(p_.diverts.size()), container, target});
            }
        }
        p_.diverts.push_back(d);
        return Obj{Op::Divert, 0, 0, static_cast<std::uint32_t>(p_.diverts.size() - 1), 0, 0};
    }

    Obj ListElement(const JVal& items, const JVal* origins, const Loc* where) {
        if (!items.IsObject()) Fail("list value is not an object", where);
        ListData d;
        for (auto& m : items.GetObject()) {
            std::string_view full = Sv(m.name);
            auto dot = full.find('.');
            if (dot == std::string_view::npos || !m.value.IsInt()) Fail("list item \"" + std::string(full) + "\" is malformed", where);
            d.items.push_back({p_.Intern(full.substr(0, dot)), p_.Intern(full.substr(dot + 1)), m.value.GetInt()});
        }
        if (origins && origins->IsArray())
            for (auto& n : origins->GetArray())
                if (n.IsString()) d.origins.push_back(p_.Intern(Sv(n)));
        p_.listLits.push_back(std::move(d));
        return Obj{Op::ListLit, 0, 0, static_cast<std::uint32_t>(p_.listLits.size() - 1), 0, 0};
    }

    void ComputePaths() {
        // Parents are always created before their children.
        std::string path;
        for (std::size_t i = 0; i < p_.containers.size(); ++i) {
            Container& c = p_.containers[i];
            path.clear();
            if (c.parent >= 0) {
                path.append(p_.ContainerPath(c.parent));
                if (!path.empty()) path += '.';
                if (c.name >= 0) path += p_.Name(c.name);
                else path += std::to_string(c.indexInParent);
            }
            c.pathOff = AddText(path);
            c.pathLen = static_cast<std::uint32_t>(path.size());
            if (c.flags & (CF_VISITS | CF_TURNS)) c.countSlot = p_.countSlots++;
        }
    }

    void ResolveFixups() {
        for (auto& f : fixups_) {
            if (f.kind == Fix::Divert) p_.diverts[f.index].target = p_.DivertPointer(f.path, f.from);
            else p_.objs[f.index].a = static_cast<std::uint32_t>(p_.ContainerAt(f.path, f.from));
        }
    }

    void FindGlobals() {
        for (auto& o : p_.objs) {
            if (o.op == Op::VarAssign && (o.flags & VF_GLOBAL) && !p_.globalSlot.count(o.a)) {
                p_.globalSlot.emplace(o.a, static_cast<int>(p_.globalNames.size()));
                p_.globalNames.push_back(o.a);
            }
        }
        for (auto& o : p_.objs) {
            if (o.op != Op::VarRef && o.op != Op::VarAssign && o.op != Op::VarPtr) continue;
            auto it = p_.globalSlot.find(o.a);
            o.c = it == p_.globalSlot.end() ? 0 : static_cast<std::uint32_t>(it->second + 1);
            if (o.op == Op::VarRef && o.c == 0 && !p_.listDefs.empty()) {
                ListItemRef item;
                if (p_.FindListItem(p_.Name(o.a), &item)) {
                    ListData d;
                    d.items.push_back(item);
                    p_.listLits.push_back(std::move(d));
                    o.b = static_cast<std::uint32_t>(p_.listLits.size());
                }
            }
        }
    }

    Program& p_;
    std::vector<Fixup> fixups_;
    std::vector<std::vector<std::pair<std::uint32_t, int>>> named_;  // scratch, one per depth
};

}  // namespace

void LoadProgram(std::string_view json, Program& prog) {
    if (json.size() >= 3 && static_cast<unsigned char>(json[0]) == 0xEF && static_cast<unsigned char>(json[1]) == 0xBB &&
        static_cast<unsigned char>(json[2]) == 0xBF)
        json.remove_prefix(3);
    std::string buf(json);
    rapidjson::Document doc;
    // The iterative parser keeps deeply nested input from exhausting the stack.
    doc.ParseInsitu<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(buf.data());
    if (doc.HasParseError())
        throw StoryError(std::string("ink story JSON: malformed JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                         " (at byte " + std::to_string(doc.GetErrorOffset()) + ")");
    Loader(prog).Run(doc, json.size());
}

}  // namespace ink::detail
