// Saving and restoring the state in ink's own JSON save format (inkSaveVersion 10), so
// saves move freely between this runtime and the reference one.
#include <charconv>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ink/detail/JsonCursor.h"
#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

constexpr int kSaveVersion = 10;
constexpr int kMinSaveVersion = 8;
constexpr const char* kDefaultFlow = "DEFAULT_FLOW";

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using JVal = rapidjson::Value;

void Str(Writer& w, std::string_view s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }

const char* MarkName(VT t) {
    switch (t) {
    case VT::BeginStr: return "str";
    case VT::EndStr: return "/str";
    case VT::BeginTag: return "#";
    case VT::EndTag: return "/#";
    case VT::Glue: return "<>";
    case VT::Void: return "void";
    default: return nullptr;
    }
}

class Saver {
public:
    Saver(const Runtime& rt, Writer& w) : rt_(rt), p_(rt.prog), w_(w) {}

    void Value(const Val& v) {
        switch (v.t) {
        case VT::Int: w_.Int(v.i); break;
        case VT::Float: w_.Double(v.f); break;
        case VT::Bool: w_.Bool(v.i != 0); break;
        case VT::Str: {
            if (v.IsNewline()) { w_.String("\n"); break; }
            std::string s = "^";
            s.append(v.S());
            Str(w_, s);
            break;
        }
        case VT::Tag:
            w_.StartObject(); w_.Key("#"); Str(w_, v.S()); w_.EndObject();
            break;
        case VT::Divert:
            w_.StartObject(); w_.Key("^->"); Str(w_, p_.PathStr(v.path)); w_.EndObject();
            break;
        case VT::VarPtr:
            w_.StartObject(); w_.Key("^var"); Str(w_, p_.Name(v.vp.name)); w_.Key("ci"); w_.Int(v.vp.ci); w_.EndObject();
            break;
        case VT::List: {
            w_.StartObject();
            w_.Key("list");
            w_.StartObject();
            for (const auto& it : v.L().items) {
                std::string key = p_.Name(it.origin) + "." + p_.Name(it.name);
                Str(w_, key);
                w_.Int(it.value);
            }
            w_.EndObject();
            if (v.L().items.empty() && !v.L().origins.empty()) {
                w_.Key("origins");
                w_.StartArray();
                for (auto o : v.L().origins) Str(w_, p_.Name(o));
                w_.EndArray();
            }
            w_.EndObject();
            break;
        }
        default:
            if (const char* n = MarkName(v.t)) w_.String(n);
            else w_.Null();
        }
    }

    std::string ObjectPath(Ptr p) {
        if (p.index >= 0) {
            if (const Obj* o = p_.At(p); o && o->op == Op::Container) return std::string(p_.ContainerPath(o->Child()));
        }
        return p_.PointerPath(p);
    }

    void ThreadJson(const Thread& t) {
        w_.StartObject();
        w_.Key("callstack");
        w_.StartArray();
        for (const auto& e : t.stack) {
            w_.StartObject();
            if (!e.ptr.Null()) {
                w_.Key("cPath"); Str(w_, p_.ContainerPath(e.ptr.container));
                w_.Key("idx"); w_.Int(e.ptr.index);
            }
            w_.Key("exp"); w_.Bool(e.inExpr);
            w_.Key("type"); w_.Int(static_cast<int>(e.type));
            if (!e.temps.empty()) {
                w_.Key("temp");
                w_.StartObject();
                for (const auto& tv : e.temps) { Str(w_, p_.Name(tv.name)); Value(tv.v); }
                w_.EndObject();
            }
            w_.EndObject();
        }
        w_.EndArray();
        w_.Key("threadIndex"); w_.Int(t.index);
        if (!t.prev.Null()) { w_.Key("previousContentObject"); Str(w_, ObjectPath(t.prev)); }
        w_.EndObject();
    }

    void FlowJson(const Flow& f) {
        w_.StartObject();
        w_.Key("callstack");
        w_.StartObject();
        w_.Key("threads");
        w_.StartArray();
        for (const auto& t : f.threads) ThreadJson(t);
        w_.EndArray();
        w_.Key("threadCounter"); w_.Int(f.threadCounter);
        w_.EndObject();
        w_.Key("outputStream");
        w_.StartArray();
        for (const auto& o : f.output) Value(o);
        w_.EndArray();
        bool any = false;
        for (const auto& c : f.choices) {
            bool live = false;
            for (const auto& t : f.threads) live = live || t.index == c.thread->index;
            if (live) continue;
            if (!any) { w_.Key("choiceThreads"); w_.StartObject(); any = true; }
            std::string key = std::to_string(c.thread->index);
            Str(w_, key);
            ThreadJson(*c.thread);
        }
        if (any) w_.EndObject();
        w_.Key("currentChoices");
        w_.StartArray();
        int visible = 0;
        for (const auto& c : f.choices) {
            w_.StartObject();
            w_.Key("text"); Str(w_, c.text);
            w_.Key("index"); w_.Int(c.invisible ? 0 : visible++);
            w_.Key("originalChoicePath"); Str(w_, rt_.SourcePath(c));
            w_.Key("originalThreadIndex"); w_.Int(c.thread->index);
            w_.Key("targetPath"); Str(w_, p_.ContainerPath(c.target));
            w_.Key("isInvisibleDefault"); w_.Bool(c.invisible);
            if (!c.tags.empty()) {
                w_.Key("tags");
                w_.StartArray();
                for (const auto& t : c.tags) Str(w_, t);
                w_.EndArray();
            }
            w_.EndObject();
        }
        w_.EndArray();
        w_.EndObject();
    }

    void Run() {
        const Flow& f = rt_.flow;
        w_.StartObject();
        w_.Key("flows");
        w_.StartObject();
        w_.Key(kDefaultFlow);
        FlowJson(f);
        w_.EndObject();
        w_.Key("currentFlowName"); w_.String(kDefaultFlow);
        w_.Key("variablesState");
        w_.StartObject();
        for (std::size_t s = 0; s < rt_.globals.size(); ++s) {
            const Val& v = rt_.globals[s];
            if (v.t == VT::None) continue;
            if (s < rt_.defaultGlobals.size() && SameVal(v, rt_.defaultGlobals[s])) continue;
            Str(w_, p_.Name(p_.globalNames[s]));
            Value(v);
        }
        w_.EndObject();
        w_.Key("evalStack");
        w_.StartArray();
        for (const auto& v : f.eval) Value(v);
        w_.EndArray();
        if (!f.diverted.Null()) { w_.Key("currentDivertTarget"); Str(w_, ObjectPath(f.diverted)); }
        w_.Key("visitCounts");
        w_.StartObject();
        for (std::size_t c = 0; c < p_.containers.size(); ++c) {
            const Container& k = p_.containers[c];
            if (k.countSlot < 0 || rt_.visits[k.countSlot] == 0) continue;
            Str(w_, p_.ContainerPath(static_cast<int>(c)));
            w_.Int(rt_.visits[k.countSlot]);
        }
        w_.EndObject();
        w_.Key("turnIndices");
        w_.StartObject();
        for (std::size_t c = 0; c < p_.containers.size(); ++c) {
            const Container& k = p_.containers[c];
            if (k.countSlot < 0 || rt_.turns[k.countSlot] == kNeverTurn) continue;
            Str(w_, p_.ContainerPath(static_cast<int>(c)));
            w_.Int(rt_.turns[k.countSlot]);
        }
        w_.EndObject();
        w_.Key("turnIdx"); w_.Int(f.turnIndex);
        w_.Key("storySeed"); w_.Int(f.seed);
        w_.Key("previousRandom"); w_.Int(f.prevRandom);
        w_.Key("inkSaveVersion"); w_.Int(kSaveVersion);
        w_.Key("inkFormatVersion"); w_.Int(21);
        w_.EndObject();
    }

    static bool SameVal(const Val& a, const Val& b) {
        if (a.t != b.t) return false;
        switch (a.t) {
        case VT::Int: case VT::Bool: return a.i == b.i;
        case VT::Float: return a.f == b.f;
        case VT::Str: return a.S() == b.S();
        case VT::Divert: return a.path == b.path;
        case VT::VarPtr: return a.vp.name == b.vp.name && a.vp.ci == b.vp.ci;
        case VT::List: return a.L().items == b.L().items;
        default: return true;
        }
    }

private:
    const Runtime& rt_;
    const Program& p_;
    Writer& w_;
};

// Reads a save into fresh containers; the runtime takes them only when all is well.
class Reader {
public:
    explicit Reader(Runtime& rt) : rt_(rt), p_(rt.prog) {}

    Flow flow;
    std::vector<Val> globals;
    std::vector<int> visits, turns;

    [[noreturn]] void Fail(const std::string& what) { throw StoryError("ink state JSON: " + what); }

    const JVal& Need(const JVal& o, const char* key, const char* where) {
        // rapidjson asserts (or worse, in release builds) when a non-object is searched.
        if (!o.IsObject()) Fail(std::string(where) + " is not an object");
        auto it = o.FindMember(key);
        if (it == o.MemberEnd()) Fail(std::string("missing \"") + key + "\" in " + where);
        return it->value;
    }
    const JVal* Opt(const JVal& o, const char* key) {
        if (!o.IsObject()) return nullptr;
        auto it = o.FindMember(key);
        return it == o.MemberEnd() ? nullptr : &it->value;
    }
    int NeedInt(const JVal& o, const char* key, const char* where) {
        const JVal& v = Need(o, key, where);
        int i = 0;
        if (!ToInt(v, i)) Fail(std::string("\"") + key + "\" in " + where + " is not an integer");
        return i;
    }
    static std::string_view Sv(const JVal& v) { return {v.GetString(), v.GetStringLength()}; }

    // Numbers arrive as their own text (the parser is told so) and are read here exactly;
    // no value string of a save starts with a digit or a minus sign.
    static bool IsNumText(const JVal& v) {
        if (!v.IsString() || v.GetStringLength() == 0) return false;
        char c = v.GetString()[0];
        return c == '-' || (c >= '0' && c <= '9');
    }
    static bool ToInt(const JVal& v, int& out) {
        if (!IsNumText(v)) return false;
        std::string_view s = Sv(v);
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
    static bool ToDouble(const JVal& v, double& out) {
        if (!IsNumText(v)) return false;
        std::string_view s = Sv(v);
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ptr == s.data() + s.size() && (r.ec == std::errc() || r.ec == std::errc::result_out_of_range);
    }

    Val Value(const JVal& v, const char* where) {
        if (IsNumText(v)) {
            int i = 0;
            double d = 0;
            if (ToInt(v, i)) return Val::Int(i);
            if (ToDouble(v, d)) return Val::Float(d);
            Fail(std::string("malformed number in ") + where);
        }
        if (v.IsBool()) return Val::Bool(v.GetBool());
        if (v.IsString()) {
            std::string_view s = Sv(v);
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
        if (v.IsObject()) {
            if (const JVal* d = Opt(v, "^->"); d && d->IsString()) return Val::Divert(p_.InternPath(Sv(*d)));
            if (const JVal* n = Opt(v, "^var"); n && n->IsString()) {
                const JVal* ci = Opt(v, "ci");
                int ctx = -1;
                if (ci) ToInt(*ci, ctx);
                return Val::VarPtr(p_.Intern(Sv(*n)), ctx);
            }
            if (const JVal* t = Opt(v, "#"); t && t->IsString()) return Val::Str(std::string(Sv(*t)), VT::Tag);
            if (const JVal* l = Opt(v, "list"); l && l->IsObject()) {
                ListData d;
                for (auto& m : l->GetObject()) {
                    std::string_view full = Sv(m.name);
                    auto dot = full.find('.');
                    int value = 0;
                    if (dot == std::string_view::npos || !ToInt(m.value, value)) Fail("malformed list item in " + std::string(where));
                    d.items.push_back({p_.Intern(full.substr(0, dot)), p_.Intern(full.substr(dot + 1)), value});
                }
                if (const JVal* o = Opt(v, "origins"); o && o->IsArray())
                    for (auto& n : o->GetArray())
                        if (n.IsString()) d.origins.push_back(p_.Intern(Sv(n)));
                return rt_.MakeListVal(std::move(d));
            }
        }
        Fail(std::string("unexpected value in ") + where);
    }

    Thread ThreadFrom(const JVal& t) {
        if (!t.IsObject()) Fail("a thread is not an object");
        Thread th;
        const JVal& cs = Need(t, "callstack", "a thread");
        if (!cs.IsArray() || cs.Empty()) Fail("a thread's callstack is not a non-empty array");
        for (auto& e : cs.GetArray()) {
            if (!e.IsObject()) Fail("a callstack element is not an object");
            Element el;
            if (const JVal* cp = Opt(e, "cPath")) {
                if (!cp->IsString()) Fail("cPath is not a string");
                int c = p_.ContainerByPath(Sv(*cp));
                if (c < 0)
                    Fail("When loading state, internal story location couldn't be found: " + std::string(Sv(*cp)) +
                         ". Has the story changed since this save data was created?");
                int idx = NeedInt(e, "idx", "a callstack element");
                if (idx < -1 || idx > static_cast<int>(p_.containers[c].count)) Fail("idx out of range for " + std::string(Sv(*cp)));
                el.ptr = Ptr{c, idx};
            }
            if (const JVal* x = Opt(e, "exp")) el.inExpr = x->IsBool() && x->GetBool();
            int type = NeedInt(e, "type", "a callstack element");
            if (type < 0 || type > 2) Fail("unknown callstack element type " + std::to_string(type));
            el.type = static_cast<Frame>(type);
            el.funcStart = 0;
            if (const JVal* tv = Opt(e, "temp")) {
                if (!tv->IsObject()) Fail("temp is not an object");
                for (auto& m : tv->GetObject()) el.temps.push_back(Temp{p_.Intern(Sv(m.name)), Value(m.value, "temp")});
            }
            th.stack.push_back(std::move(el));
        }
        th.index = NeedInt(t, "threadIndex", "a thread");
        if (const JVal* pc = Opt(t, "previousContentObject"); pc && pc->IsString()) th.prev = PointerAt(Sv(*pc));
        return th;
    }

    Ptr PointerAt(std::string_view path) {
        Ptr p = p_.PathTarget(p_.InternPath(path));
        return p;
    }

    void FlowFrom(const JVal& f) {
        if (!f.IsObject()) Fail("the flow is not an object");
        const JVal& cs = Need(f, "callstack", "the flow");
        const JVal& threads = Need(cs, "threads", "the callstack");
        if (!threads.IsArray() || threads.Empty()) Fail("callstack threads is not a non-empty array");
        for (auto& t : threads.GetArray()) flow.threads.push_back(ThreadFrom(t));
        flow.threadCounter = NeedInt(cs, "threadCounter", "the callstack");
        if (const JVal* out = Opt(f, "outputStream")) {
            if (!out->IsArray()) Fail("outputStream is not an array");
            for (auto& o : out->GetArray()) flow.output.push_back(Value(o, "outputStream"));
        }
        const JVal* choiceThreads = Opt(f, "choiceThreads");
        if (const JVal* choices = Opt(f, "currentChoices")) {
            if (!choices->IsArray()) Fail("currentChoices is not an array");
            for (auto& c : choices->GetArray()) {
                if (!c.IsObject()) Fail("a choice is not an object");
                ChoiceRt ch;
                const JVal& text = Need(c, "text", "a choice");
                if (!text.IsString()) Fail("a choice's text is not a string");
                ch.text.assign(Sv(text));
                const JVal& src = Need(c, "originalChoicePath", "a choice");
                const JVal& tgt = Need(c, "targetPath", "a choice");
                if (!src.IsString() || !tgt.IsString()) Fail("a choice's paths are not strings");
                ch.sourceText.assign(Sv(src));
                ch.target = p_.ContainerByPath(Sv(tgt));
                if (ch.target < 0) Fail("choice target '" + std::string(Sv(tgt)) + "' is not in the story");
                if (const JVal* inv = Opt(c, "isInvisibleDefault")) ch.invisible = inv->IsBool() && inv->GetBool();
                if (const JVal* tags = Opt(c, "tags"); tags && tags->IsArray())
                    for (auto& t : tags->GetArray())
                        if (t.IsString()) ch.tags.emplace_back(Sv(t));
                int ti = NeedInt(c, "originalThreadIndex", "a choice");
                bool found = false;
                for (const auto& t : flow.threads)
                    if (t.index == ti) { ch.thread = std::make_shared<const Thread>(t); found = true; break; }
                if (!found) {
                    std::string key = std::to_string(ti);
                    const JVal* saved = choiceThreads && choiceThreads->IsObject() ? Opt(*choiceThreads, key.c_str()) : nullptr;
                    if (!saved) Fail("the thread of choice '" + ch.text + "' is missing");
                    ch.thread = std::make_shared<const Thread>(ThreadFrom(*saved));
                }
                ch.originalThreadIndex = ti;
                flow.choices.push_back(std::move(ch));
            }
        }
    }

    void Counts(const JVal* obj, std::vector<int>& into, const char* what) {
        if (!obj) return;
        if (!obj->IsObject()) Fail(std::string(what) + " is not an object");
        for (auto& m : obj->GetObject()) {
            int count = 0;
            if (!ToInt(m.value, count)) Fail(std::string(what) + " holds a value that is not an integer");
            int c = p_.ContainerByPath(Sv(m.name));
            if (c < 0 || p_.containers[c].countSlot < 0) continue;  // content the story no longer has
            into[p_.containers[c].countSlot] = count;
        }
    }

    void Run(const JVal& doc) {
        if (!doc.IsObject()) Fail("the top level is not an object");
        const JVal* ver = Opt(doc, "inkSaveVersion");
        int version = 0;
        if (!ver || !ToInt(*ver, version)) Fail("ink save format incorrect, can't load.");
        if (version < kMinSaveVersion)
            Fail("Ink save format isn't compatible with the current version (saw '" + std::to_string(version) +
                 "', but minimum is " + std::to_string(kMinSaveVersion) + "), so can't load.");
        if (const JVal* flows = Opt(doc, "flows")) {
            if (!flows->IsObject()) Fail("flows is not an object");
            const JVal* name = Opt(doc, "currentFlowName");
            std::string current = name && name->IsString() ? std::string(Sv(*name)) : kDefaultFlow;
            const JVal* f = Opt(*flows, current.c_str());
            if (!f) Fail("the current flow '" + current + "' is missing");
            FlowFrom(*f);
        } else {
            Fail("saves without flows (inkSaveVersion < 9) are not supported");
        }
        globals = rt_.defaultGlobals;
        if (const JVal* vars = Opt(doc, "variablesState")) {
            if (!vars->IsObject()) Fail("variablesState is not an object");
            for (auto& m : vars->GetObject()) {
                int n = p_.FindName(Sv(m.name));
                auto it = n < 0 ? p_.globalSlot.end() : p_.globalSlot.find(static_cast<std::uint32_t>(n));
                if (it == p_.globalSlot.end()) continue;  // a variable the story no longer declares
                globals[it->second] = Value(m.value, "variablesState");
            }
        }
        if (const JVal* ev = Opt(doc, "evalStack")) {
            if (!ev->IsArray()) Fail("evalStack is not an array");
            for (auto& v : ev->GetArray()) flow.eval.push_back(Value(v, "evalStack"));
        }
        if (const JVal* d = Opt(doc, "currentDivertTarget"); d && d->IsString()) flow.diverted = PointerAt(Sv(*d));
        visits.assign(static_cast<std::size_t>(p_.countSlots), 0);
        turns.assign(static_cast<std::size_t>(p_.countSlots), kNeverTurn);
        Counts(Opt(doc, "visitCounts"), visits, "visitCounts");
        Counts(Opt(doc, "turnIndices"), turns, "turnIndices");
        flow.turnIndex = NeedInt(doc, "turnIdx", "the state");
        flow.seed = NeedInt(doc, "storySeed", "the state");
        const JVal* pr = Opt(doc, "previousRandom");
        flow.prevRandom = 0;
        if (pr) ToInt(*pr, flow.prevRandom);
    }

private:
    Runtime& rt_;
    Program& p_;
};

}  // namespace

std::string Runtime::SaveJson() const {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    Saver(*this, w).Run();
    return std::string(buf.GetString(), buf.GetSize());
}

void Runtime::LoadJson(std::string_view json) {
    {
        // Our own strict pass first: the document parser is only ever given well-formed
        // JSON with numbers in range.
        JsonCursor check(json, "ink state JSON");
        check.Skip();
        if (!check.AtEnd()) check.Fail("unexpected text after the state");
    }
    rapidjson::Document doc;
    std::string text(json);
    doc.ParseInsitu<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(text.data());
    if (doc.HasParseError())
        throw StoryError(std::string("ink state JSON: malformed JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                         " (at byte " + std::to_string(doc.GetErrorOffset()) + ")");
    Reader r(*this);
    r.Run(doc);
    flow = std::move(r.flow);
    CountOutput();
    globals = std::move(r.globals);
    visits = std::move(r.visits);
    turns = std::move(r.turns);
    snapActive = false;
    undo.clear();
    textDirty = true;
    choicesDirty = true;
    lastTags = CurrentTags();
}

}  // namespace ink::detail
