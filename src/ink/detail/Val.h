#pragma once
// The runtime's own value: 16 bytes, strings either borrowed from the loaded story's
// text pool or shared and reference counted, lists shared and reference counted. The
// same type also carries the markers of the output stream (glue, string and tag starts).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ink::detail {

// Order matters for the Int..VarPtr kinds: binary operators coerce both operands to the
// higher of the two, as ink does.
enum class VT : std::uint8_t {
    Bool, Int, Float, List, Str, Divert, VarPtr,
    Void, Glue, BeginStr, EndStr, BeginTag, EndTag, Tag, None
};

struct RcStr {
    std::uint32_t rc = 1;
    std::string s;
};

struct ListItemRef {
    std::uint32_t origin;  // interned origin (list) name
    std::uint32_t name;    // interned item name
    int value;
    bool operator==(const ListItemRef& o) const { return origin == o.origin && name == o.name; }
};

struct ListData {
    std::vector<ListItemRef> items;     // sorted by value, then origin name
    std::vector<std::uint32_t> origins;  // interned list definition names
};

struct RcList {
    std::uint32_t rc = 1;
    ListData d;
};

// Whitespace facts about a string, computed once when the value is made.
enum : std::uint8_t { SF_NEWLINE = 1, SF_NONWS = 2, SF_INLINEWS = 4, SF_HEAP = 8 };

// As ink defines them: a newline is exactly "\n", inline whitespace is only spaces and
// tabs (or nothing), and anything else counts as non-whitespace.
inline std::uint8_t StringFlags(std::string_view s) {
    if (s.size() == 1 && s[0] == '\n') return SF_NEWLINE;
    for (char c : s)
        if (c != ' ' && c != '\t') return SF_NONWS;
    return SF_INLINEWS;
}

class Val {
public:
    VT t = VT::None;
    std::uint8_t sf = 0;  // string flags
    std::uint32_t len = 0;
    union {
        int i;
        double f;
        const char* sp;
        RcStr* ds;
        RcList* dl;
        std::uint32_t path;
        struct { std::uint32_t name; int ci; } vp;
    };

    Val() : i(0) {}
    ~Val() { Release(); }
    Val(const Val& o) : t(o.t), sf(o.sf), len(o.len) { std::memcpy(&i, &o.i, 8); Retain(); }
    Val(Val&& o) noexcept : t(o.t), sf(o.sf), len(o.len) { std::memcpy(&i, &o.i, 8); o.t = VT::None; }
    Val& operator=(const Val& o) {
        if (this != &o) { Val tmp(o); Swap(tmp); }
        return *this;
    }
    Val& operator=(Val&& o) noexcept {
        if (this != &o) { Release(); t = o.t; sf = o.sf; len = o.len; std::memcpy(&i, &o.i, 8); o.t = VT::None; }
        return *this;
    }
    void Swap(Val& o) noexcept {
        std::swap(t, o.t); std::swap(sf, o.sf); std::swap(len, o.len);
        char tmp[8]; std::memcpy(tmp, &i, 8); std::memcpy(&i, &o.i, 8); std::memcpy(&o.i, tmp, 8);
    }

    static Val Int(int v) { Val r; r.t = VT::Int; r.i = v; return r; }
    static Val Bool(bool v) { Val r; r.t = VT::Bool; r.i = v ? 1 : 0; return r; }
    static Val Float(double v) { Val r; r.t = VT::Float; r.f = v; return r; }
    static Val Void() { Val r; r.t = VT::Void; return r; }
    static Val Mark(VT kind) { Val r; r.t = kind; return r; }
    static Val Divert(std::uint32_t pathId) { Val r; r.t = VT::Divert; r.path = pathId; return r; }
    static Val VarPtr(std::uint32_t name, int ci) { Val r; r.t = VT::VarPtr; r.vp.name = name; r.vp.ci = ci; return r; }
    // A string borrowed from storage that outlives every value (the story's text pool).
    static Val Static(std::string_view s, std::uint8_t flags, VT kind = VT::Str) {
        Val r; r.t = kind; r.sp = s.data(); r.len = static_cast<std::uint32_t>(s.size()); r.sf = flags & ~SF_HEAP; return r;
    }
    static Val Str(std::string s, VT kind = VT::Str) {
        Val r; r.t = kind; r.sf = static_cast<std::uint8_t>(StringFlags(s) | SF_HEAP);
        r.ds = new RcStr{1, std::move(s)}; r.len = static_cast<std::uint32_t>(r.ds->s.size()); return r;
    }
    static Val List(ListData d) { Val r; r.t = VT::List; r.dl = new RcList{1, std::move(d)}; return r; }

    bool IsStrLike() const { return t == VT::Str || t == VT::Tag; }
    std::string_view S() const { return (sf & SF_HEAP) ? std::string_view(ds->s) : std::string_view(sp, len); }
    const ListData& L() const { return dl->d; }
    // The list itself, shared by every copy of this value: a change reaches them all.
    ListData& SharedL() { return dl->d; }
    bool IsNewline() const { return t == VT::Str && (sf & SF_NEWLINE); }
    bool IsNonWs() const { return t == VT::Str && (sf & SF_NONWS); }
    bool IsInlineWs() const { return t == VT::Str && (sf & SF_INLINEWS); }
    bool IsNumeric() const { return t == VT::Int || t == VT::Float || t == VT::Bool; }

private:
    void Retain() {
        if (t == VT::List) ++dl->rc;
        else if (IsStrLike() && (sf & SF_HEAP)) ++ds->rc;
    }
    void Release() {
        if (t == VT::List) { if (--dl->rc == 0) delete dl; }
        else if (IsStrLike() && (sf & SF_HEAP)) { if (--ds->rc == 0) delete ds; }
        t = VT::None;
    }
};

}  // namespace ink::detail
