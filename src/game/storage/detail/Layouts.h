#pragma once
// The class layouts of the save records and their lists, shared by writing and reading.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nrbf/Graph.h"

namespace Kelvane::detail {

inline constexpr const char* kGamebookState = "Kelvane.GamebookState";
inline constexpr const char* kMissionData = "Kelvane.MissionData";
inline constexpr const char* kCheckpoints = "Kelvane.Checkpoints";
inline constexpr const char* kCheckpoint = "Kelvane.Checkpoint";
inline constexpr const char* kRenderedContent = "Kelvane.RenderedContent";
inline constexpr const char* kLine = "Kelvane.Line";
inline constexpr const char* kSettings = "Kelvane.Settings";
inline constexpr const char* kSaveIdentity = "Kelvane.SaveIdentity";

// The generic list classes, each naming its item type with its library (LIBRARY_NAME for ours).
inline constexpr const char* kStringListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr const char* kLineListClass =
    "System.Collections.Generic.List`1[[Kelvane.Line, Kelvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]]";
inline constexpr const char* kCheckpointListClass =
    "System.Collections.Generic.List`1[[Kelvane.Checkpoint, Kelvane, Version=1.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";

// Layout of one of the seven record classes (members in declaration order, with types).
const std::shared_ptr<const nrbf::ClassLayout>& Layout(std::string_view recordClass);
bool IsRecordClass(std::string_view name);
// How many leading members of the record class a file must hold; the rest were added
// later and may be missing from older files (their readers keep the defaults).
std::size_t RequiredMembers(std::string_view recordClass);

struct ListShape {
    std::shared_ptr<const nrbf::ClassLayout> layout;  // the List`1 class
    nrbf::ArrayRecord arrayRecord;                    // how _items is written
    nrbf::MemberType itemType;
};
const ListShape& ShapeOfList(std::string_view listClass);

// Our list class (kStringListClass, kLineListClass or kCheckpointListClass) that `name`
// spells, whatever module and version its type argument names: other .NET writers name
// their own module, and .NET Core names System.Private.CoreLib for System.String. Empty
// for any other class.
std::string_view OurListClass(std::string_view name);

// The capacity a list reaches after `size` adds: 0, then 4, then doubling.
std::size_t ListCapacity(std::size_t size);

// Member types of our classes for records written without them (see nrbf::ReadOptions).
std::vector<nrbf::MemberType> UntypedMembers(std::string_view className, const std::vector<std::string>& memberNames);

}  // namespace Kelvane::detail
