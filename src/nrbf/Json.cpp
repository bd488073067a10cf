/*
 * Renders a graph as JSON text in two passes. CountRefs first walks the graph and counts how often
 * each node is referred to; the write pass then prints a node in place or, when it is shared or
 * too deep, puts it on a queue and prints a reference. Run empties that queue last, and printing a
 * queued node may queue more. The counts must be complete before any writing starts, because they
 * decide where a node appears. A Dumper serves for one Run.
 */
#include "nrbf/Json.h"

#include <charconv>
#include <cmath>
#include <deque>

#include "nrbf/detail/Utf8.h"
#include "text/JsonString.h"

namespace nrbf {
namespace {

// Nodes at depths 0 to 24 are printed in place and one at depth 25 is deferred. Deferred nodes
// start again at depth 0, which bounds the recursion however deep the graph is.
constexpr int kMaxInlineDepth = 24;

class Dumper {
public:
    explicit Dumper(const Graph& graph) : g_(graph), refs_(graph.nodes.size(), 0), queued_(graph.nodes.size(), false) {}

    std::string Run();

private:
    void CountRefs();
    std::string Key(NodeIndex index) const;
    void Newline(int indent);
    void String(std::string_view text);
    void Number(const Value& value);
    void WriteValue(const Value& value, int indent, int depth);
    void WriteNode(NodeIndex index, int indent, int depth);
    void WriteObject(const Node& node, int indent, int depth);
    void WriteArray(const Node& node, int indent, int depth);
    void Defer(NodeIndex index);

    const Graph& g_;
    std::string out_;
    // References seen per node, the root's own included; above 1 means shared.
    std::vector<std::uint32_t> refs_;
    // Stays set after a node leaves deferred_, so that no node is printed twice under "objects".
    std::vector<bool> queued_;
    std::deque<NodeIndex> deferred_;
    std::vector<NodeIndex> others_;
};

void Dumper::CountRefs() {
    // Only what the root reaches; an explicit stack keeps deep graphs off the call stack.
    std::vector<bool> seen(g_.nodes.size(), false);
    std::vector<NodeIndex> stack;
    auto visit = [&](const Value& v) {
        if (!v.IsRef() || v.node() >= g_.nodes.size()) return;
        // Each reference is counted, but a node is expanded on the first one alone, so cycles end.
        // An object that is the root and refers to itself gets a count of 2: one from the root,
        // one from its own member.
        if (++refs_[v.node()] == 1 && !seen[v.node()]) {
            seen[v.node()] = true;
            stack.push_back(v.node());
        }
    };
    auto drain = [&] {
        while (!stack.empty()) {
            NodeIndex n = stack.back();
            stack.pop_back();
            for (const Value& v : g_.nodes[n].values) visit(v);
        }
    };
    visit(g_.root);
    drain();
    // Then the objects nothing refers to: records a writer put beside the root.
    std::vector<bool> referred(g_.nodes.size(), false);
    // Looks at all nodes, including those the root does not reach, so that an object held by
    // another unreached one is not listed on its own.
    for (const Node& n : g_.nodes)
        for (const Value& v : n.values)
            if (v.IsRef() && v.node() < g_.nodes.size()) referred[v.node()] = true;
    for (NodeIndex i = 0; i < g_.nodes.size(); ++i) {
        if (seen[i] || referred[i] || g_.nodes[i].kind != Node::Kind::Object) continue;
        others_.push_back(i);
        // Counts the listing itself as one use and then what the object reaches. A node used by
        // both the root and this object therefore ends above 1 and is printed once, as shared.
        visit(Value::Ref(i));
        drain();
    }
}

std::string Dumper::Key(NodeIndex index) const {
    std::int32_t id = g_.nodes[index].id;
    // Id 0 means that no stream id was given, as in graphs built by hand; the table index then
    // makes the key, for example "node7".
    return id != 0 ? std::to_string(id) : "node" + std::to_string(index);
}

void Dumper::Newline(int indent) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent) * 2, ' ');
}

void Dumper::String(std::string_view text) { text::AppendJsonString(out_, text); }

void Dumper::Number(const Value& v) {
    char buf[64];
    std::to_chars_result r{};
    switch (v.type()) {
    case PrimitiveType::Byte: case PrimitiveType::UInt16: case PrimitiveType::UInt32: case PrimitiveType::UInt64:
        // Needs the unsigned reading: the largest UInt64 would come out as -1 through AsInt64.
        r = std::to_chars(buf, buf + sizeof buf, v.AsUInt64());
        break;
    case PrimitiveType::Single:
    case PrimitiveType::Double: {
        double d = v.AsDouble();
        // JSON has no number for NaN or the infinities, so they are written as strings.
        if (!std::isfinite(d)) {
            String(std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity"));
            return;
        }
        // The float overload gives the shortest text that restores the float: 0.1f prints as 0.1,
        // while its widened double would print as 0.10000000149011612.
        r = v.type() == PrimitiveType::Single ? std::to_chars(buf, buf + sizeof buf, v.AsSingle())
                                              : std::to_chars(buf, buf + sizeof buf, d);
        break;
    }
    default: r = std::to_chars(buf, buf + sizeof buf, v.AsInt64()); break;
    }
    out_.append(buf, r.ptr);
}

void Dumper::WriteValue(const Value& v, int indent, int depth) {
    switch (v.kind()) {
    case Value::Kind::Null: out_ += "null"; return;
    case Value::Kind::Ref: WriteNode(v.node(), indent, depth); return;
    case Value::Kind::Primitive: break;
    }
    switch (v.type()) {
    case PrimitiveType::Boolean: out_ += v.AsBool() ? "true" : "false"; return;
    case PrimitiveType::Char: {
        std::string s;
        detail::AppendUtf8(s, static_cast<std::uint32_t>(v.bits()));
        String(s);
        return;
    }
    case PrimitiveType::Decimal:
        out_ += "{\"decimal\": ";
        String(v.bits() < g_.decimals.size() ? g_.decimals[v.bits()] : "?");
        out_ += '}';
        return;
    case PrimitiveType::DateTime:
        // The top two bits are the kind and the low 62 the ticks: 0x4000000000000064 prints as 100
        // ticks with kind 1.
        out_ += "{\"dateTimeTicks\": " + std::to_string(v.bits() & 0x3FFFFFFFFFFFFFFFull) +
                ", \"kind\": " + std::to_string(v.bits() >> 62) + "}";
        return;
    case PrimitiveType::TimeSpan:
        out_ += "{\"timeSpanTicks\": " + std::to_string(v.AsInt64()) + "}";
        return;
    default: Number(v); return;
    }
}

// Queues the node on its first use and writes a reference on every use. A reference met while the
// node itself is being printed ends there, which is how cycles are cut.
void Dumper::Defer(NodeIndex index) {
    if (!queued_[index]) {
        queued_[index] = true;
        deferred_.push_back(index);
    }
    out_ += "{\"$ref\": ";
    String(Key(index));
    out_ += '}';
}

void Dumper::WriteNode(NodeIndex index, int indent, int depth) {
    if (index >= g_.nodes.size()) {
        out_ += "{\"$ref\": \"missing\"}";
        return;
    }
    const Node& node = g_.nodes[index];
    bool shared = refs_[index] > 1;
    // A string used once is printed at any depth, since it cannot nest further.
    if (node.kind == Node::Kind::String && !shared) {
        String(node.text);
        return;
    }
    if (shared || depth > kMaxInlineDepth) {
        Defer(index);
        return;
    }
    switch (node.kind) {
    case Node::Kind::String: break;
    case Node::Kind::Object: WriteObject(node, indent, depth); break;
    case Node::Kind::Array: WriteArray(node, indent, depth); break;
    }
}

void Dumper::WriteObject(const Node& node, int indent, int depth) {
    out_ += "{\"class\": ";
    String(node.layout ? node.layout->name : "?");
    if (node.layout && !node.layout->IsSystem()) {
        out_ += ", \"library\": ";
        String(node.layout->library);
    }
    out_ += ", \"id\": " + std::to_string(node.id) + ", \"members\": {";
    for (std::size_t i = 0; i < node.values.size(); ++i) {
        if (i) out_ += ',';
        Newline(indent + 1);
        String(node.layout && i < node.layout->memberNames.size() ? node.layout->memberNames[i] : "?");
        out_ += ": ";
        WriteValue(node.values[i], indent + 1, depth + 1);
    }
    // Without members the braces stay together as {}.
    if (!node.values.empty()) Newline(indent);
    out_ += "}}";
}

void Dumper::WriteArray(const Node& node, int indent, int depth) {
    out_ += "{\"array\": ";
    switch (node.itemType.binaryType) {
    case BinaryType::Primitive: String(PrimitiveTypeName(node.itemType.primitive)); break;
    case BinaryType::Class: case BinaryType::SystemClass: String(node.itemType.className); break;
    default: String(BinaryTypeName(node.itemType.binaryType)); break;
    }
    out_ += ", \"id\": " + std::to_string(node.id) + ", \"lengths\": [";
    for (std::size_t i = 0; i < node.lengths.size(); ++i) out_ += (i ? ", " : "") + std::to_string(node.lengths[i]);
    out_ += "], \"items\": [";
    for (std::size_t i = 0; i < node.values.size(); ++i) {
        if (i) out_ += ',';
        Newline(indent + 1);
        WriteValue(node.values[i], indent + 1, depth + 1);
    }
    if (!node.values.empty()) Newline(indent);
    out_ += "]}";
}

std::string Dumper::Run() {
    CountRefs();
    out_ += "{\"root\": ";
    // The root goes through the same sharing test as other nodes, so a root inside a cycle appears
    // here as a reference and in full under "objects".
    WriteValue(g_.root, 1, 0);
    if (!others_.empty()) {
        out_ += ",\n  \"others\": [";
        for (std::size_t i = 0; i < others_.size(); ++i) {
            out_ += i ? "," : "";
            Newline(2);
            // Nothing refers to these objects, so their count is 1 and they print in place.
            WriteValue(Value::Ref(others_[i]), 2, 0);
        }
        out_ += "\n  ]";
    }
    if (!deferred_.empty()) {
        out_ += ",\n  \"objects\": {";
        bool first = true;
        // Writing an entry can append to the queue, so the loop runs until it is empty and does
        // not rely on a size taken beforehand.
        while (!deferred_.empty()) {
            NodeIndex index = deferred_.front();
            deferred_.pop_front();
            out_ += first ? "" : ",";
            first = false;
            Newline(2);
            String(Key(index));
            out_ += ": ";
            const Node& node = g_.nodes[index];
            if (node.kind == Node::Kind::String) {
                out_ += "{\"id\": " + std::to_string(node.id) + ", \"string\": ";
                String(node.text);
                out_ += '}';
            } else if (node.kind == Node::Kind::Object) {
                // Calls the writer directly: WriteNode would see the count above 1 and print a
                // reference again in place of the body.
                WriteObject(node, 2, 0);
            } else {
                WriteArray(node, 2, 0);
            }
        }
        out_ += "\n  }";
    }
    out_ += "\n}\n";
    return std::move(out_);
}

}  // namespace

std::string ToJson(const Graph& graph) {
    Dumper dumper(graph);
    return dumper.Run();
}

}  // namespace nrbf
