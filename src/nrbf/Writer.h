#pragma once
// Writes an nrbf::Graph as the .NET BinaryFormatter would: the header (root id 1, header
// id -1), each library record just before the first record that needs it, the root,
// then every object the root reaches in first-referenced order (breadth first), then
// each of the graph's extraObjects the root does not reach (with what they reach), and
// the end record. Class and array objects are referenced by id and written once, after
// the record that first refers to them; strings are written where first met and
// referenced afterwards; a class seen again is written as ClassWithId; null runs in
// arrays are compressed. Nodes marked valueType are written inline, with negative ids.
//
// Object and library ids come from one counter starting at 1 and are assigned on first
// encounter; the ids stored in the graph's nodes are not used.

#include <cstdint>
#include <vector>

#include "nrbf/Graph.h"

namespace nrbf {

// Throws std::invalid_argument when the graph cannot be written as it stands (a value
// that does not fit its declared member type, a layout whose types and names disagree,
// a reference to a missing node): those are bugs of the code that built the graph.
std::vector<std::uint8_t> Write(const Graph& graph);

}  // namespace nrbf
