// Queries on the loaded story: names, paths, list definitions.
#include <algorithm>
#include <charconv>
#include <climits>

#include "ink/detail/Program.h"

namespace ink::detail {

std::uint32_t Program::Intern(std::string_view s) { return names_.Intern(s); }

// Looks a name up without adding it. Callers treat a negative result as a name that occurs nowhere
// in the program, which saves them any further search.
int Program::FindName(std::string_view s) const { return names_.Find(s); }

std::uint32_t Program::InternPath(std::string_view s) {
    std::uint32_t id = pathIds_.Intern(s);
    // An id equal to the current size means the path is new. Ids and paths_ grow in step, so
    // PathTarget can use the id directly as an index.
    if (id == paths_.size()) paths_.push_back(PathEntry{std::string(s), {}, false, false});
    return id;
}

// Resolves a path from the root on first use and keeps the answer, failures included. Although
// const, it writes to the entry, so calls on one Program must not overlap.
Ptr Program::PathTarget(std::uint32_t id, bool* approximate) const {
    PathEntry& e = paths_[id];
    if (!e.resolved) {
        std::string_view path = e.str;
        bool approx = false;
        auto dot = path.rfind('.');
        std::string_view last = dot == std::string_view::npos ? path : path.substr(dot + 1);
        int idx = 0;
        bool lastIsIndex = !last.empty() && std::from_chars(last.data(), last.data() + last.size(), idx).ptr == last.data() + last.size();
        if (path.empty()) {
            e.ptr = {};
        } else if (lastIsIndex) {
            // A last component that is a number names a position in its parent: "3" gives element
            // 3 of the root, and "a.3" resolves "a" first.
            Ptr c = dot == std::string_view::npos ? Ptr{root, -1} : Resolve(path.substr(0, dot), root, &approx);
            if (c.index >= 0 || c.Null()) e.ptr = {};  // the parent is not a container
            else e.ptr = Ptr{c.container, idx};
            if (!e.ptr.Null() && c.container == root && dot != std::string_view::npos && approx) e.ptr = {};
        } else {
            Ptr c = Resolve(path, root, &approx);
            // A partial match is accepted if it got below the root. When "c" is missing from
            // "a.b.c", the result is the container a.b with approximate set; when already "a" is
            // missing, the result is null.
            if (c.Null() || c.index >= 0 || (c.container == root && approx)) e.ptr = {};
            else e.ptr = c;
        }
        e.approximate = approx;
        e.resolved = true;
    }
    if (approximate) *approximate = e.approximate;
    return e.ptr;
}

// An index of -1 stands for the container itself and adds nothing. Element 3 of container "knot.0"
// gives "knot.0.3", and element 3 of the root gives "3", without a leading dot.
std::string Program::PointerPath(Ptr p) const {
    if (p.Null()) return {};
    std::string s(ContainerPath(p.container));
    if (p.index >= 0) {
        if (!s.empty()) s += '.';
        s += std::to_string(p.index);
    }
    return s;
}

// The binary search relies on each container's run in named being sorted by name id. Returns the
// child container, or -1.
int Program::NamedChild(int c, std::uint32_t name) const {
    const Container& k = containers[c];
    auto b = named.begin() + k.namedFirst, e = b + k.namedCount;
    auto it = std::lower_bound(b, e, name, [](const auto& x, std::uint32_t n) { return x.first < n; });
    return (it != e && it->first == name) ? it->second : -1;
}


// Walks the components one at a time and never returns null by itself: at the first one that fails
// it sets approximate and returns the place reached so far. An empty path gives the starting
// container. The approximate pointer is written without a test, so it must be valid.
Ptr Program::Resolve(std::string_view path, int from, bool* approximate) const {
    *approximate = false;
    int cur = from;   // current container
    int objIdx = -1;  // -1: the container itself, else a non-container object index in cur
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t dot = path.find('.', pos);
        if (dot == std::string_view::npos) dot = path.size();
        std::string_view comp = path.substr(pos, dot - pos);
        pos = dot + 1;
        if (comp.empty()) { if (dot == path.size()) break; else continue; }
        // For "a.3.b", where element 3 of a is text, the walk stops here and returns element 3 of
        // a.
        if (objIdx >= 0) { *approximate = true; break; }  // stepping into a non-container
        int idx = 0;
        auto r = std::from_chars(comp.data(), comp.data() + comp.size(), idx);
        if (comp == "^") {
            if (containers[cur].parent < 0) { *approximate = true; break; }
            cur = containers[cur].parent;
        } else if (r.ec == std::errc() && r.ptr == comp.data() + comp.size()) {
            const Container& k = containers[cur];
            if (idx < 0 || static_cast<std::uint32_t>(idx) >= k.count) { *approximate = true; break; }
            const Obj& o = objs[k.first + idx];
            if (o.op == Op::Container) cur = o.Child();
            else objIdx = idx;
        } else {
            int n = FindName(comp);
            int child = n < 0 ? -1 : NamedChild(cur, static_cast<std::uint32_t>(n));
            if (child < 0) { *approximate = true; break; }
            cur = child;
        }
        if (dot == path.size()) break;
    }
    return Ptr{cur, objIdx};
}

// Unlike PathTarget this accepts exact matches only and returns null otherwise. "knot.2" gives
// element 2 of knot, while "knot.stitch" gives element 0 of the stitch, ready to run from its
// start.
Ptr Program::DivertPointer(std::string_view path, int from) const {
    bool approx = false;
    bool relative = !path.empty() && path[0] == '.';
    std::string_view p = path;
    int start = root;
    if (relative) {
        p = p.substr(1);
        start = from;
        // The first "^" of a relative path climbs from the object to the container that holds it,
        // and from is already that container. So ".^.x" looks for x in from itself, and ".^.^.x"
        // looks in its parent.
        if (p.substr(0, 2) == "^.") p = p.substr(2);
        else if (p == "^") p = {};
    }
    auto dot = p.rfind('.');
    std::string_view last = dot == std::string_view::npos ? p : p.substr(dot + 1);
    int idx = 0;
    auto fr = std::from_chars(last.data(), last.data() + last.size(), idx);
    if (!last.empty() && fr.ec == std::errc() && fr.ptr == last.data() + last.size()) {
        // An index names an element of its parent container, container or not.
        Ptr c = Resolve(dot == std::string_view::npos ? std::string_view{} : p.substr(0, dot), start, &approx);
        if (c.Null() || c.index >= 0 || approx) return {};
        return Ptr{c.container, idx};
    }
    Ptr r = Resolve(p, start, &approx);
    if (r.Null() || r.index >= 0 || approx) return {};
    return Ptr{r.container, 0};
}

// Treats a leading "." or ".^" as DivertPointer does, but wants a container as the result: a path
// that ends on other content, or matches only in part, gives -1.
int Program::ContainerAt(std::string_view path, int from) const {
    bool approx = false;
    std::string_view p = path;
    int start = root;
    if (!p.empty() && p[0] == '.') {
        p = p.substr(1);
        start = from;
        if (p.substr(0, 2) == "^.") p = p.substr(2);
        else if (p == "^") p = {};
    }
    Ptr r = Resolve(p, start, &approx);
    return (r.Null() || r.index >= 0 || approx) ? -1 : r.container;
}

void Program::MakePaths() const {
    // Parents always come before their children. The text is built in a scratch string
    // first, so views are taken only once it no longer moves.
    std::string text;
    // Offsets and lengths survive when the text grows and moves, which views into it would not.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans(containers.size());
    char digits[16];
    for (std::size_t i = 0; i < containers.size(); ++i) {
        const Container& c = containers[i];
        auto off = static_cast<std::uint32_t>(text.size());
        if (c.parent >= 0) {
            auto [poff, plen] = spans[static_cast<std::size_t>(c.parent)];
            // Room first, so the parent's text does not move while it is copied.
            if (text.size() + plen + 64 > text.capacity()) text.reserve(2 * (text.size() + plen + 64));
            text.append(text.data() + poff, plen);
            // Children of the root get no leading dot because the root's own path is empty. A
            // child named "knot" is "knot", and its unnamed first element is "knot.0". A name
            // takes precedence over the index.
            if (plen) text += '.';
            if (c.name >= 0) {
                text += Name(static_cast<std::uint32_t>(c.name));
            } else {
                auto r = std::to_chars(digits, digits + sizeof digits, c.indexInParent);
                text.append(digits, r.ptr);
            }
        }
        spans[i] = {off, static_cast<std::uint32_t>(text.size() - off)};
    }
    pathText_ = std::move(text);
    pathSpan_ = std::move(spans);
}

// Remembers the last path with the end offset and container of each step, so that neighbouring
// paths share the walk. After "knot.0.a" the steps end at 4, 6 and 8; for "knot.0.b" the first 7
// characters agree, the step ending at 6 is kept, and only "b" is looked up.
int Program::ContainerByPath(std::string_view path) const {
    // The longest run of whole components shared with the last path.
    std::size_t same = 0, most = std::min(path.size(), lastPath_.size());
    while (same < most && path[same] == lastPath_[same]) ++same;
    std::size_t k = lastSteps_.size();
    while (k > 0) {
        std::uint32_t end = lastSteps_[k - 1].first;
        // The shared text must also end on a component boundary in the new path. After "knot", the
        // path "knots" agrees for 4 characters, but the next one is "s", so the step is thrown
        // away.
        if (end <= same && (end == path.size() || path[end] == '.')) break;
        --k;
    }
    lastSteps_.resize(k);
    std::size_t pos = k ? lastSteps_[k - 1].first + 1 : 0;
    int cur = k ? lastSteps_[k - 1].second : root;
    lastPath_.assign(path);
    while (pos < path.size()) {
        std::size_t dot = path.find('.', pos);
        if (dot == std::string_view::npos) dot = path.size();
        std::string_view comp = path.substr(pos, dot - pos);
        const Container& c = containers[static_cast<std::size_t>(cur)];
        int next = -1;
        int idx = 0;
        bool isIndex = !comp.empty() && comp[0] >= '0' && comp[0] <= '9';
        if (isIndex) {
            auto r = std::from_chars(comp.data(), comp.data() + comp.size(), idx);
            isIndex = r.ec == std::errc() && r.ptr == comp.data() + comp.size();
        }
        if (isIndex) {
            if (idx >= 0 && static_cast<std::uint32_t>(idx) < c.count && objs[c.first + static_cast<std::uint32_t>(idx)].op == Op::Container)
                next = objs[c.first + static_cast<std::uint32_t>(idx)].Child();
        } else {
            int n = FindName(comp);
            if (n >= 0) next = NamedChild(cur, static_cast<std::uint32_t>(n));
        }
        if (next < 0) {
            // Without steps the next call starts again from the root.
            lastSteps_.clear();
            return ContainerAt(path, root);  // another spelling ("^", an index into content), or nothing
        }
        cur = next;
        lastSteps_.emplace_back(static_cast<std::uint32_t>(dot), cur);
        pos = dot + 1;
    }
    return cur;
}

int Program::ListDefIndex(std::uint32_t name) const {
    for (std::size_t i = 0; i < listDefs.size(); ++i)
        if (listDefs[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into listDefs and holds only while those items stay put. If several items
// share a value, the first one is returned; def must be a valid index.
const ListItemRef* Program::ListItemByValue(int def, int value) const {
    for (const auto& it : listDefs[def].items)
        if (it.value == value) return &it;
    return nullptr;
}

// "list.item" searches the named list only, while a bare "item" takes the first match in
// definition order. Names are turned into ids first, so an unknown name fails at once. On failure
// out is left untouched.
bool Program::FindListItem(std::string_view name, ListItemRef* out) const {
    auto dot = name.find('.');
    if (dot != std::string_view::npos) {
        int ln = FindName(name.substr(0, dot)), in = FindName(name.substr(dot + 1));
        if (ln < 0 || in < 0) return false;
        int d = ListDefIndex(static_cast<std::uint32_t>(ln));
        if (d < 0) return false;
        for (const auto& it : listDefs[d].items)
            if (it.name == static_cast<std::uint32_t>(in)) { *out = it; return true; }
        return false;
    }
    int in = FindName(name);
    if (in < 0) return false;
    for (const auto& def : listDefs)
        for (const auto& it : def.items)
            if (it.name == static_cast<std::uint32_t>(in)) { *out = it; return true; }
    return false;
}

}  // namespace ink::detail
