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

struct NameCode { const char* name; std::uint8_t code; };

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

enum class Fix : std::uint8_t { Divert, DivertTarget, ReadCount, Choice };
struct Fixup {
    Fix kind;
    std::uint32_t index;  // object index or divert index
    int from;             // container holding the object
    std::string path;
};

class Loader {
public:
    explicit Loader(Program& p) : p_(p) {}

    void Run(JVal& doc) {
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
        std::string where = "$.root";
        p_.root = BuildContainer(root->value, -1, -1, -1, where, 0);
        ComputePaths();
        ResolveFixups();
        FindGlobals();
    }

private:
    [[noreturn]] void Fail(const std::string& what, const std::string& where) {
        throw StoryError("ink story JSON: " + what + " (at " + where + ")");
    }

    void LoadListDefs(JVal& defs) {
        if (!defs.IsObject()) Fail("listDefs is not an object", "$.listDefs");
        for (auto& d : defs.GetObject()) {
            ListDef def;
            def.name = p_.Intern(std::string_view(d.name.GetString(), d.name.GetStringLength()));
            if (!d.value.IsObject()) Fail("list definition is not an object", std::string("$.listDefs.") + d.name.GetString());
            for (auto& it : d.value.GetObject()) {
                if (!it.value.IsInt()) Fail("list item value is not an integer", std::string("$.listDefs.") + d.name.GetString());
                def.items.push_back({def.name, p_.Intern(std::string_view(it.name.GetString(), it.name.GetStringLength())), it.value.GetInt()});
            }
            std::stable_sort(def.items.begin(), def.items.end(), [](auto& a, auto& b) { return a.value < b.value; });
            p_.listDefs.push_back(std::move(def));
        }
    }

    int BuildContainer(JVal& arr, int parent, int indexInParent, int name, std::string& where, int depth) {
        if (depth > kMaxDepth) Fail("containers nested too deeply", where);
        int id = static_cast<int>(p_.containers.size());
        p_.containers.emplace_back();
        auto n = arr.Size();
        JVal* last = n > 0 ? &arr[n - 1] : nullptr;
        std::uint32_t count = n > 0 ? n - 1 : 0;
        if (n == 0) Fail("a container array must end with null or an object", where);
        std::uint32_t first = static_cast<std::uint32_t>(p_.objs.size());
        p_.objs.resize(first + count);
        {
            Container& c = p_.containers[id];
            c.first = first; c.count = count; c.parent = parent; c.indexInParent = indexInParent; c.name = name;
        }
        std::vector<std::pair<std::uint32_t, int>> named;
        std::size_t whereLen = where.size();
        for (std::uint32_t i = 0; i < count; ++i) {
            where += '['; where += std::to_string(i); where += ']';
            JVal& e = arr[i];
            if (e.IsArray()) {
                int child = BuildContainer(e, id, static_cast<int>(i), -1, where, depth + 1);
                p_.objs[first + i] = Obj{Op::Container, 0, 0, static_cast<std::uint32_t>(child), 0, 0};
                if (p_.containers[child].name >= 0) named.emplace_back(p_.containers[child].name, child);
            } else {
                p_.objs[first + i] = Element(e, id, first + i, where);
            }
            where.resize(whereLen);
        }
        if (last->IsObject()) {
            for (auto& m : last->GetObject()) {
                std::string_view key(m.name.GetString(), m.name.GetStringLength());
                if (key == "#f") {
                    if (!m.value.IsInt()) Fail("container flags are not an integer", where);
                    p_.containers[id].flags = static_cast<std::uint8_t>(m.value.GetInt());
                } else if (key == "#n") {
                    if (!m.value.IsString()) Fail("container name is not a string", where);
                    p_.containers[id].name = static_cast<int>(p_.Intern(m.value.GetString()));
                } else {
                    if (!m.value.IsArray()) Fail("named content '" + std::string(key) + "' is not a container", where);
                    where += '.'; where += key;
                    int nm = static_cast<int>(p_.Intern(key));
                    int child = BuildContainer(m.value, id, -1, nm, where, depth + 1);
                    named.emplace_back(nm, child);
                    where.resize(whereLen);
                }
            }
        } else if (!last->IsNull()) {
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

    Obj TextObj(std::string_view s, Op op) {
        Obj o{op, StringFlags(s), 0, AddText(s), static_cast<std::uint32_t>(s.size()), 0};
        return o;
    }

    static std::string_view Sv(const JVal& v) { return {v.GetString(), v.GetStringLength()}; }

    Obj Element(JVal& e, int container, std::uint32_t objIndex, const std::string& where) {
        if (e.IsString()) return StringElement(Sv(e), where);
        if (e.IsBool()) return Obj{Op::Bool, 0, 0, e.GetBool() ? 1u : 0u, 0, 0};
        if (e.IsInt()) return Obj{Op::Int, 0, 0, static_cast<std::uint32_t>(e.GetInt()), 0, 0};
        if (e.IsNumber()) {
            double d = e.GetDouble();
            Obj o{Op::Float, 0, 0, 0, 0, 0};
            std::uint64_t bits; std::memcpy(&bits, &d, 8);
            o.a = static_cast<std::uint32_t>(bits); o.b = static_cast<std::uint32_t>(bits >> 32);
            return o;
        }
        if (e.IsObject()) return ObjectElement(e, container, objIndex, where);
        Fail("Failed to convert token to runtime object: null", where);
    }

    Obj StringElement(std::string_view s, const std::string& where) {
        if (!s.empty() && s[0] == '^') return TextObj(s.substr(1), Op::Text);
        if (s == "\n") return TextObj(s, Op::Text);
        if (s == "<>") return Obj{Op::Glue, 0, 0, 0, 0, 0};
        if (s == "void") return Obj{Op::Void, 0, 0, 0, 0, 0};
        for (auto& c : kCommands) if (s == c.name) return Obj{Op::Cmd, c.code, 0, 0, 0, 0};
        for (auto& f : kNatives) if (s == f.name) return Obj{Op::Native, f.code, 0, 0, 0, 0};
        // Older compilers wrote directional glue; both forms behave as plain glue now.
        if (s == "G<" || s == "G>") return Obj{Op::Glue, 0, 0, 0, 0, 0};
        Fail("Failed to convert token to runtime object: unknown control command \"" + std::string(s) + "\"", where);
    }

    const JVal* Get(JVal& o, const char* key) {
        auto it = o.FindMember(key);
        return it == o.MemberEnd() ? nullptr : &it->value;
    }
    std::string_view NeedString(JVal& o, const char* key, const std::string& where) {
        const JVal* v = Get(o, key);
        if (!v || !v->IsString()) Fail(std::string("\"") + key + "\" is not a string", where);
        return Sv(*v);
    }
    bool Flag(JVal& o, const char* key) {
        const JVal* v = Get(o, key);
        return v && v->IsBool() && v->GetBool();
    }

    Obj ObjectElement(JVal& e, int container, std::uint32_t objIndex, const std::string& where) {
        if (const JVal* v = Get(e, "^->")) {
            if (!v->IsString()) Fail("divert target is not a string", where);
            return Obj{Op::DivertTarget, 0, 0, p_.InternPath(Sv(*v)), 0, 0};
        }
        if (const JVal* v = Get(e, "^var")) {
            if (!v->IsString()) Fail("variable pointer name is not a string", where);
            const JVal* ci = Get(e, "ci");
            int ctx = ci && ci->IsInt() ? ci->GetInt() : -1;
            return Obj{Op::VarPtr, 0, 0, p_.Intern(Sv(*v)), static_cast<std::uint32_t>(ctx), 0};
        }
        const char* divKeys[] = {"->", "f()", "->t->", "x()"};
        for (int k = 0; k < 4; ++k) {
            const JVal* v = Get(e, divKeys[k]);
            if (!v) continue;
            if (!v->IsString()) Fail(std::string("divert \"") + divKeys[k] + "\" target is not a string", where);
            return DivertElement(e, k, Sv(*v), container, where);
        }
        if (const JVal* v = Get(e, "*")) {
            if (!v->IsString()) Fail("choice target is not a string", where);
            const JVal* fl = Get(e, "flg");
            Obj o{Op::ChoicePoint, 0, static_cast<std::uint16_t>(fl && fl->IsInt() ? fl->GetInt() : 0), 0, 0, 0};
            fixups_.push_back({Fix::Choice, objIndex, container, std::string(Sv(*v))});
            return o;
        }
        if (const JVal* v = Get(e, "VAR?")) {
            if (!v->IsString()) Fail("variable name is not a string", where);
            return Obj{Op::VarRef, 0, 0, p_.Intern(Sv(*v)), 0, 0};
        }
        if (const JVal* v = Get(e, "CNT?")) {
            if (!v->IsString()) Fail("read count path is not a string", where);
            fixups_.push_back({Fix::ReadCount, objIndex, container, std::string(Sv(*v))});
            return Obj{Op::ReadCount, 0, 0, 0, p_.InternPath(Sv(*v)), 0};
        }
        bool global = Get(e, "VAR=") != nullptr;
        if (global || Get(e, "temp=")) {
            std::string_view name = NeedString(e, global ? "VAR=" : "temp=", where);
            std::uint16_t f = static_cast<std::uint16_t>((global ? VF_GLOBAL : 0) | (Flag(e, "re") ? VF_RE : 0));
            return Obj{Op::VarAssign, 0, f, p_.Intern(name), 0, 0};
        }
        if (const JVal* v = Get(e, "#")) {
            if (!v->IsString()) Fail("tag text is not a string", where);
            return TextObj(Sv(*v), Op::Tag);
        }
        if (JVal* v = const_cast<JVal*>(Get(e, "list"))) return ListElement(e, *v, where);
        Fail("Failed to convert token to runtime object: unknown object", where);
    }

    Obj DivertElement(JVal& e, int kind, std::string_view target, int container, const std::string& where) {
        DivertInfo d;
        d.conditional = Flag(e, "c");
        bool isVar = Flag(e, "var");
        if (kind == 3) {
            d.kind = DivKind::External;
            d.name = p_.Intern(target);
            const JVal* ex = Get(e, "exArgs");
            d.exArgs = ex && ex->IsInt() ? ex->GetInt() : 0;
            if (d.exArgs < 0) Fail("negative external argument count", where);
        } else {
            d.pushes = kind == 1 || kind == 2;
            d.pushKind = kind == 1 ? DivKind::Function : kind == 2 ? DivKind::Tunnel : DivKind::Goto;
            if (isVar) {
                d.kind = DivKind::Variable;
                d.name = p_.Intern(target);
            } else {
                d.kind = d.pushKind;
                d.pathId = p_.InternPath(target);
                fixups_.push_back({Fix::Divert, static_cast<std::uint32_t>(p_.diverts.size()), container, std::string(target)});
            }
        }
        p_.diverts.push_back(d);
        return Obj{Op::Divert, 0, 0, static_cast<std::uint32_t>(p_.diverts.size() - 1), 0, 0};
    }

    Obj ListElement(JVal& e, JVal& items, const std::string& where) {
        if (!items.IsObject()) Fail("list value is not an object", where);
        ListData d;
        for (auto& m : items.GetObject()) {
            std::string_view full = Sv(m.name);
            auto dot = full.find('.');
            if (dot == std::string_view::npos || !m.value.IsInt()) Fail("list item \"" + std::string(full) + "\" is malformed", where);
            d.items.push_back({p_.Intern(full.substr(0, dot)), p_.Intern(full.substr(dot + 1)), m.value.GetInt()});
        }
        if (const JVal* o = Get(e, "origins")) {
            if (o->IsArray())
                for (auto& n : o->GetArray())
                    if (n.IsString()) d.origins.push_back(p_.Intern(Sv(n)));
        }
        p_.listLits.push_back(std::move(d));
        return Obj{Op::ListLit, 0, 0, static_cast<std::uint32_t>(p_.listLits.size() - 1), 0, 0};
    }

    void ComputePaths() {
        // Parents are always created before their children.
        for (std::size_t i = 0; i < p_.containers.size(); ++i) {
            Container& c = p_.containers[i];
            std::string path;
            if (c.parent >= 0) {
                path = std::string(p_.ContainerPath(c.parent));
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
            switch (f.kind) {
            case Fix::Divert:
                p_.diverts[f.index].target = p_.DivertPointer(f.path, f.from);
                break;
            case Fix::Choice:
            case Fix::ReadCount:
                p_.objs[f.index].a = static_cast<std::uint32_t>(p_.ContainerAt(f.path, f.from));
                break;
            default:
                break;
            }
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
            if (o.op == Op::VarRef || o.op == Op::VarAssign || o.op == Op::VarPtr) {
                auto it = p_.globalSlot.find(o.a);
                o.c = it == p_.globalSlot.end() ? 0 : static_cast<std::uint32_t>(it->second + 1);
            }
            if (o.op == Op::VarRef && o.c == 0) {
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
};

}  // namespace

void LoadProgram(std::string_view json, Program& prog) {
    if (json.size() >= 3 && static_cast<unsigned char>(json[0]) == 0xEF && static_cast<unsigned char>(json[1]) == 0xBB &&
        static_cast<unsigned char>(json[2]) == 0xBF)
        json.remove_prefix(3);
    std::string buf(json);
    rapidjson::Document doc;
    doc.ParseInsitu<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(buf.data());
    if (doc.HasParseError())
        throw StoryError(std::string("ink story JSON: malformed JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                         " (at byte " + std::to_string(doc.GetErrorOffset()) + ")");
    Loader(prog).Run(doc);
}

}  // namespace ink::detail
