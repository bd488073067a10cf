#pragma once
// Reads one MS-NRBF stream (the .NET BinaryFormatter format) into an nrbf::Graph.
//
// Accepted: the header, libraries, every class record (with or without member types,
// user and system classes, later instances by ClassWithId), strings inline or by
// reference, boxed primitives, single nulls and null runs, every array record
// (ArraySingleObject/String/Primitive and BinaryArray of any shape), references before
// or after their target, cycles, and the end record. Remoting messages (method call and
// return records) are not object graphs and are rejected.
//
// Every length and count is checked against the bytes left before anything is
// allocated, so a damaged or hostile stream costs at most a few times its own size: an
// array may not announce more items than there are bytes left, and all arrays together
// no more items than the stream has bytes (real streams spend at least a byte per item,
// apart from the null padding of lists, which stays below their count).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nrbf/FormatError.h"
#include "nrbf/Graph.h"

namespace nrbf {

struct ReadOptions {
    // Member types for class records stored without them (ClassWithMembers and
    // SystemClassWithMembers), which cannot be decoded without outside knowledge. Given
    // the class name and its member names, return one type per member, or an empty
    // vector when the class is unknown: its members are then read as Object (each value
    // a tagged record).
    std::function<std::vector<MemberType>(std::string_view className, const std::vector<std::string>& memberNames)>
        untypedMembers;
    // Inline records (value types, arrays written in place) nested deeper than this are
    // refused rather than risking the stack.
    int maxDepth = 64;
};

// Throws FormatError naming the offset and the fault for anything that is not one
// complete, well-formed stream; bytes after the end record are a fault too.
Graph Read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

}  // namespace nrbf
