// Saving the state in ink's own JSON save format (inkSaveVersion 10), so saves move
// freely between this runtime and the reference one (StateRead.cpp reads them back).
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

// Streams a const Runtime straight into a rapidjson Writer, with no document tree in between.
// Runtime::SaveJson owns the buffer, Saver::Run lays out the top level, and FlowJson, ThreadJson
// and Value write the nested parts in turn. The text grows in call order, so each key must be
// followed by exactly one value and each opened object or array closed by the method that opened
// it. Globals at their default and counts never touched are left out; the reader starts from those
// same defaults, so both sides must agree on them.
constexpr int kSaveVersion = 10;
constexpr const char* kDefaultFlow = "DEFAULT_FLOW";

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along, so a view needs no terminating zero. Also used for object keys:
// rapidjson takes a string in key position as the key.
void Str(Writer& w, std::string_view s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }

// These spellings must match the ones Reader::ReadValue compares against. nullptr means the type
// has no marker, and Value then writes null.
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
        // rapidjson keeps the fraction of a whole number, so 2.0 is written as 2.0 and not as 2,
        // which keeps it apart from an Int in the text.
        case VT::Float: w_.Double(v.f); break;
        case VT::Bool: w_.Bool(v.i != 0); break;
        case VT::Str: {
            // Must come before the prefix is added: a newline goes out bare. Other text gets a
            // leading "^", so the text "void" becomes "^void" and cannot be taken for the void
            // marker.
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
                // Origin and item joined by a dot, such as "Colors.red"; the reader splits at the
                // first dot.
                std::string key = p_.Name(it.origin) + "." + p_.Name(it.name);
                Str(w_, key);
                w_.Int(it.value);
            }
            w_.EndObject();
            // Items name their origin in their keys, so origins are written only for an empty
            // list, which would otherwise lose them.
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

    // A pointer to an item that is itself a container is written as that container's own path;
    // anything else, including a negative index, gets the plain pointer path.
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
            // A null pointer leaves out both cPath and idx. The reader asks for idx only when
            // cPath is there, so the two must be written together.
            if (!e.ptr.Null()) {
                w_.Key("cPath"); Str(w_, p_.ContainerPath(e.ptr.container));
                w_.Key("idx"); w_.Int(e.ptr.index);
            }
            w_.Key("exp"); w_.Bool(e.inExpr);
            // The number of the Frame enumerator goes into the save and the reader casts it back,
            // so renumbering Frame would change the meaning of existing saves.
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
        // Only choices whose thread is no longer among the live ones need their thread saved here.
        // With live threads 0 and 1, a choice from thread 3 is stored under the key "3". The
        // object is opened at the first such choice, so the key is absent when there is none.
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
            // Only visible choices use up a number: visible, invisible, visible gives 0, 0, 1.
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
            // A slot past the end of defaultGlobals has nothing to be compared with and is
            // written.
            if (s < rt_.defaultGlobals.size() && SameVal(v, rt_.defaultGlobals[s])) continue;
            Str(w_, p_.Name(p_.globalNames[s]));
            Value(v);
        }
        w_.EndObject();
        // The evaluation stack, the pending divert, the turn, the seed and the last random number
        // live in the Flow but are written beside "flows"; the reader puts them back into the flow
        // it picks.
        w_.Key("evalStack");
        w_.StartArray();
        for (const auto& v : f.eval) Value(v);
        w_.EndArray();
        if (!f.diverted.Null()) { w_.Key("currentDivertTarget"); Str(w_, ObjectPath(f.diverted)); }
        w_.Key("visitCounts");
        w_.StartObject();
        for (std::size_t c = 0; c < p_.containers.size(); ++c) {
            const Container& k = p_.containers[c];
            // Counts are indexed by countSlot, not by container number, and a negative slot marks
            // a container without a count. The slot test must come first, since it guards the
            // index.
            if (k.countSlot < 0 || rt_.visits[k.countSlot] == 0) continue;
            Str(w_, p_.ContainerPath(static_cast<int>(c)));
            w_.Int(rt_.visits[k.countSlot]);
        }
        w_.EndObject();
        w_.Key("turnIndices");
        w_.StartObject();
        for (std::size_t c = 0; c < p_.containers.size(); ++c) {
            const Container& k = p_.containers[c];
            // Turns are tested against kNeverTurn, the value the reader fills in beforehand, so a
            // skipped container comes back unchanged.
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

    // Decides whether a global may be left out of the save. Types must match first, so Int 1 and
    // Bool true differ. A needless "different" only adds text, while a wrong "same" would bring
    // back the default on loading.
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

}  // namespace

// The string is built with the buffer's size, so its length does not depend on finding a
// terminating zero.
std::string Runtime::SaveJson() const {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    Saver(*this, w).Run();
    return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace ink::detail
