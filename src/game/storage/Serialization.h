#pragma once
// The binary form of the save records: MS-NRBF object graphs with the classes
// Kelvane.GamebookState, Kelvane.MissionData, Kelvane.Checkpoints, Kelvane.Checkpoint,
// Kelvane.RenderedContent, Kelvane.Line and Kelvane.Settings in the library LIBRARY_NAME,
// members by field name in declaration order, lists as the standard generic list
// (System.Collections.Generic.List`1 with _items, _size, _version).
//
// Objects held through shared_ptr are written once and come back shared: a snapshot's
// mission record, a checkpoint's state and printed lines. A Line without tags is stored
// with a null tags list. A snapshot's SaveIdentity is written as a Kelvane.SaveIdentity
// record after everything the root reaches, pointing at the snapshot (see
// game/storage/SaveIdentity.h); a damaged one is dropped on reading and its fault kept in
// GamebookState::identityFault.
//
// T is one of the seven records above.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/storage/Records.h"
#include "nrbf/FormatError.h"
#include "nrbf/Graph.h"

namespace Kelvane {

inline constexpr const char* LIBRARY_NAME = "Kelvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The file holds a sound record of another class than the one asked for (for example a
// settings file loaded as a snapshot).
class WrongRecordError : public std::runtime_error {
public:
    // what() reads "[<source>: ]the file holds a <found>, not a <expected>".
    WrongRecordError(std::string expected, std::string found, const std::string& source = {});
    const std::string& expected() const { return expected_; }
    const std::string& found() const { return found_; }

private:
    std::string expected_;
    std::string found_;
};

// The full class name of a record type, e.g. "Kelvane.Checkpoints".
template <class T>
std::string_view RecordClassName();
template <> std::string_view RecordClassName<GamebookState>();
template <> std::string_view RecordClassName<MissionData>();
template <> std::string_view RecordClassName<Checkpoints>();
template <> std::string_view RecordClassName<Checkpoint>();
template <> std::string_view RecordClassName<RenderedContent>();
template <> std::string_view RecordClassName<Line>();
template <> std::string_view RecordClassName<Settings>();

template <class T>
nrbf::Graph ToGraph(const T& record);

// Reads a stream with the member types of our classes at hand, so records written
// without them decode too. Throws nrbf::FormatError.
nrbf::Graph ReadGraph(std::span<const std::uint8_t> bytes);

// The record at the graph's root; nullptr when the root is null. Only our classes are
// accepted, with exactly their members, the right value kinds, and lists whose _size
// lies within their _items. Settings volumes are clamped to [0, 1]; a volume that is
// not a finite number is a fault. Text members stored as null read as "". Throws nrbf::FormatError (offset of the offending record) for
// anything else, WrongRecordError when the root is another of our records.
template <class T>
std::shared_ptr<T> FromGraph(const nrbf::Graph& graph);

// True for a SaveIdentity story hash: "fnv1a64:" and 16 lower-case hex digits.
bool IsStoryHash(std::string_view text);

// Class name of the graph's root object, or empty when the root is null or not an object.
std::string RootClassName(const nrbf::Graph& graph);

template <class T>
std::vector<std::uint8_t> Serialize(const T& record);

template <class T>
std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes) {
    return FromGraph<T>(ReadGraph(bytes));
}

}  // namespace Kelvane
