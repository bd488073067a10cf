/*
 * Builds the table of class layouts for the save records and their lists, and answers lookups by
 * class name from it. TheTables fills the table on first use, and the lookup functions read that
 * one constant copy, so the references they return stay valid until the program shuts down. Record
 * classes are found by exact name. List names read from a file can be spelled in several ways, so
 * they go through OurListClass first, which turns them into the one spelling the list table is
 * keyed by.
 */
#include "game/storage/detail/Layouts.h"

#include <map>
#include <stdexcept>

#include "game/storage/Serialization.h"

namespace Kelvane::detail {
namespace {

using nrbf::ClassLayout;
using nrbf::MemberType;
using nrbf::PrimitiveType;


MemberType Text() { return MemberType::String(); }
MemberType Int() { return MemberType::Primitive(PrimitiveType::Int32); }
MemberType Record(const char* cls) { return MemberType::Class(cls, LIBRARY_NAME); }

// Splits the pairs into two parallel vectors: memberNames[i] and memberTypes[i] describe the same
// member, which UntypedMembers relies on when it uses a name's index to pick a type. The layout
// becomes const on return, so it can be shared freely.
std::shared_ptr<const ClassLayout> Make(std::string name, std::string library,
                                        std::vector<std::pair<std::string, MemberType>> members) {
    auto l = std::make_shared<ClassLayout>();
    l->name = std::move(name);
    l->library = std::move(library);
    for (auto& [member, type] : members) {
        l->memberNames.push_back(member);
        l->memberTypes.push_back(type);
    }
    return l;
}

// The transparent std::less<> lets both maps be searched with a string_view, without building a
// std::string for each lookup.
struct Tables {
    std::map<std::string, std::shared_ptr<const ClassLayout>, std::less<>> records;
    std::map<std::string, ListShape, std::less<>> lists;
};

// The _items member is declared as an array class of our library, for example Kelvane.Line[],
// while the array itself has the Binary record kind with the item class as its element type.
ListShape ClassList(const std::string& listClass, const char* item) {
    return {Make(listClass, "", {{"_items", MemberType::Class(std::string(item) + "[]", LIBRARY_NAME)}, {"_size", Int()}, {"_version", Int()}}),
            nrbf::ArrayRecord::Binary, Record(item)};
}

const Tables& TheTables() {
    static const Tables tables = [] {
        Tables t;
        // Strings have their own member type and array record kind, so this shape can't come from
        // ClassList.
        t.lists[kStringListClass] = {Make(kStringListClass, "", {{"_items", MemberType::StringArray()}, {"_size", Int()}, {"_version", Int()}}),
                                     nrbf::ArrayRecord::String, MemberType::String()};
        t.lists[kLineListClass] = ClassList(kLineListClass, kLine);
        t.lists[kCheckpointListClass] = ClassList(kCheckpointListClass, kCheckpoint);
        auto add = [&](const char* cls, std::vector<std::pair<std::string, MemberType>> members) {
            t.records[cls] = Make(cls, LIBRARY_NAME, std::move(members));
        };
        add(kGamebookState, {{"StoryState", Text()}, {"MissionData", Record(kMissionData)}});
        add(kMissionData, {{"description", Text()}, {"rewards", Text()}, {"energy", Text()}, {"time", Text()},
                           {"difficulty", Text()}, {"index", Int()}, {"totalLevels", Int()}, {"objective", Text()},
                           {"maxItems", Int()}, {"knot", Text()}});
        add(kCheckpoints, {{"checkpoints", MemberType::SystemClass(kCheckpointListClass)}});
        add(kCheckpoint, {{"id", Int()}, {"label", Text()}, {"state", Record(kGamebookState)},
                          {"renderedContent", Record(kRenderedContent)}});
        add(kRenderedContent, {{"PrintedLines", MemberType::SystemClass(kLineListClass)}});
        add(kLine, {{"text", Text()}, {"tags", MemberType::SystemClass(kStringListClass)}});
        add(kSaveIdentity, {{"state", Record(kGamebookState)}, {"storyHash", Text()}, {"seed", Int()},
                            {"complete", MemberType::Primitive(PrimitiveType::Boolean)},
                            {"journal", MemberType::SystemClass(kStringListClass)}});
        // The order matters here: RequiredMembers counts from the front, so a new setting belongs
        // at the end, after the first eight.
        add(kSettings, {{"musicValue", MemberType::Primitive(PrimitiveType::Boolean)},
                        {"musicVolume", MemberType::Primitive(PrimitiveType::Single)},
                        {"soundValue", MemberType::Primitive(PrimitiveType::Boolean)},
                        {"soundVolume", MemberType::Primitive(PrimitiveType::Single)},
                        {"fontSizeValue", Int()}, {"lineHeightValue", Int()}, {"fontStyleValue", Int()},
                        {"difficultyValue", Int()}, {"revealSpeedValue", Int()},
                        {"autoAdvanceValue", MemberType::Primitive(PrimitiveType::Boolean)},
                        {"highContrastValue", MemberType::Primitive(PrimitiveType::Boolean)},
                        {"uiScaleValue", Int()},
                        {"speechValue", MemberType::Primitive(PrimitiveType::Boolean)}, {"speechRateValue", Int()},
                        {"speechVoiceValue", Int()}});
        return t;
    }();
    return tables;
}

}  // namespace

const std::shared_ptr<const ClassLayout>& Layout(std::string_view recordClass) {
    const auto& records = TheTables().records;
    auto it = records.find(recordClass);
    // A logic_error, not a FormatError: an unknown name here is a mistake in the calling code.
    if (it == records.end()) throw std::logic_error("no layout for record class " + std::string(recordClass));
    return it->second;
}

// A Settings record may stop after difficultyValue, 8 of its 15 members. Any other class needs its
// full count, such as 4 for Checkpoint, and an unknown class throws through Layout.
std::size_t RequiredMembers(std::string_view recordClass) {
    // Settings gained revealSpeedValue, autoAdvanceValue, highContrastValue, uiScaleValue and
    // the speech members after its first eight members.
    if (recordClass == kSettings) return 8;
    return Layout(recordClass)->memberNames.size();
}

// Also true for kSaveIdentity, which has a layout in the same table.
bool IsRecordClass(std::string_view name) { return TheTables().records.count(name) != 0; }

// Matches the exact key only, so a name taken from a file must first pass through OurListClass;
// another spelling throws.
const ListShape& ShapeOfList(std::string_view listClass) {
    const auto& lists = TheTables().lists;
    auto it = lists.find(listClass);
    if (it == lists.end()) throw std::logic_error("no shape for list class " + std::string(listClass));
    return it->second;
}

std::string_view OurListClass(std::string_view name) {
    // "System.Collections.Generic.List`1[[ITEM]]" or "...[[ITEM, MODULE]]".
    constexpr std::string_view prefix = "System.Collections.Generic.List`1[[";
    constexpr std::string_view suffix = "]]";
    if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() < prefix.size() + suffix.size()) return {};
    std::string_view argument = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Without a comma, find gives npos and item is the whole argument. For "Kelvane.Line, Other",
    // item is "Kelvane.Line" and the result is kLineListClass.
    std::string_view item = argument.substr(0, argument.find(','));
    if (item.size() < argument.size()) {
        // The module part is a display name: no brackets, so no second type argument.
        std::string_view module = argument.substr(item.size() + 1);
        if (module.find_first_of("[]") != std::string_view::npos) return {};
        // A comma followed by nothing but spaces names no module, so the name is refused.
        if (module.find_first_not_of(' ') == std::string_view::npos) return {};
    }
    if (item == "System.String") return kStringListClass;
    if (item == kLine) return kLineListClass;
    if (item == kCheckpoint) return kCheckpointListClass;
    return {};
}

// For example, sizes 1 to 4 give 4, size 5 gives 8 and size 9 gives 16.
std::size_t ListCapacity(std::size_t size) {
    if (size == 0) return 0;
    std::size_t capacity = 4;
    while (capacity < size) capacity *= 2;
    return capacity;
}

// Returns the types in the order of memberNames, which may differ from the layout's own. Members
// the layout has but the caller didn't list go unnoticed here.
std::vector<MemberType> UntypedMembers(std::string_view className, const std::vector<std::string>& memberNames) {
    const Tables& t = TheTables();
    const ClassLayout* layout = nullptr;
    if (auto r = t.records.find(className); r != t.records.end()) layout = r->second.get();
    if (auto l = t.lists.find(OurListClass(className)); l != t.lists.end()) layout = l->second.layout.get();
    if (!layout) return {};
    std::vector<MemberType> types;
    for (const std::string& name : memberNames) {
        int i = layout->MemberIndex(name);
        // One unknown name empties the whole answer, so a caller never gets a list of types
        // shorter than its names but partly filled.
        if (i < 0) return {};
        types.push_back(layout->memberTypes[static_cast<std::size_t>(i)]);
    }
    return types;
}

}  // namespace Kelvane::detail
