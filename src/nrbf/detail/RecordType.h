#pragma once
// Record type bytes shared by the reader and the writer.

#include <cstdint>

namespace nrbf::detail {

enum RecordType : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
    kMethodCall = 21,
    kMethodReturn = 22,
};

// Bytes a raw (untyped) value of a primitive type occupies at least; Char and Decimal
// are variable-length.
inline std::uint64_t MinPrimitiveSize(std::uint8_t type) {
    switch (type) {
    case 6: case 9: case 12: case 13: case 16: return 8;  // Double, Int64, TimeSpan, DateTime, UInt64
    case 8: case 11: case 15: return 4;                    // Int32, Single, UInt32
    case 7: case 14: return 2;                             // Int16, UInt16
    default: return 1;                                     // Boolean, Byte, SByte, Char, Decimal
    }
}

}  // namespace nrbf::detail
