// Damaged save files: every truncation, every flipped byte and bit, and huge length and
// count fields give a FormatError (or, for a flip that still spells a valid record, that
// record), never a crash, a hang or a huge allocation. This executable counts the
// largest single allocation to catch the last.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/storage/Serialization.h"
#include "RecordSamples.h"

namespace {
std::atomic<std::size_t> gLargestAllocation{0};
std::atomic<std::size_t> gTotalAllocated{0};
}

// Plain malloc/free underneath; GCC cannot see that the pair matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gTotalAllocated.fetch_add(size, std::memory_order_relaxed);
    std::size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {}
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace Kelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Outcome { Record, FormatError, WrongRecord };

struct SaveFile {
    const char* name;
    Bytes bytes;
    std::function<Outcome(const Bytes&)> load;
};

template <class T>
Outcome LoadAs(const Bytes& bytes) {
    try {
        Deserialize<T>(bytes);
        return Outcome::Record;
    } catch (const nrbf::FormatError&) {
        return Outcome::FormatError;
    } catch (const WrongRecordError&) {
        return Outcome::WrongRecord;
    }
}

std::vector<SaveFile> RealSaves() {
    GamebookState state = *test::SampleState(test::SampleMission());
    Settings settings;
    settings.musicVolume = 0.8f;
    return {
        {"Checkpoints", Serialize(test::SampleCheckpoints(3, 3)), LoadAs<Checkpoints>},
        {"GamebookManager", Serialize(state), LoadAs<GamebookState>},
        {"PrintedLines", Serialize(*test::SampleContent(6)), LoadAs<RenderedContent>},
        {"settings", Serialize(settings), LoadAs<Settings>},
    };
}

// Loads `bytes` and checks the reader allocated nothing out of proportion to them.
Outcome LoadBounded(const SaveFile& file, const Bytes& bytes) {
    gLargestAllocation = 0;
    Outcome outcome = file.load(bytes);
    std::size_t limit = 128 * bytes.size() + 65536;
    EXPECT_LE(gLargestAllocation.load(), limit) << file.name << ": one allocation of " << gLargestAllocation.load()
                                                << " bytes for a " << bytes.size() << "-byte file";
    return outcome;
}

TEST(DamagedSaves, EveryTruncationIsAFormatError) {
    for (const SaveFile& file : RealSaves()) {
        ASSERT_EQ(LoadBounded(file, file.bytes), Outcome::Record) << file.name;
        for (std::size_t n = 0; n < file.bytes.size(); ++n) {
            Bytes cut(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_EQ(LoadBounded(file, cut), Outcome::FormatError) << file.name << " cut to " << n << " bytes";
        }
    }
}

TEST(DamagedSaves, FlippedBytesAndBitsNeverGetPastTheChecks) {
    for (const SaveFile& file : RealSaves()) {
        std::size_t caught = 0, total = 0;
        for (std::size_t i = 0; i < file.bytes.size(); ++i) {
            for (std::uint8_t mask : {0xFF, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}) {
                Bytes damaged = file.bytes;
                damaged[i] ^= mask;
                Outcome o = LoadBounded(file, damaged);
                // A flip inside a number or a letter can still spell a valid record,
                // and one in the root id can name an inner record of another class.
                if (o != Outcome::Record) ++caught;
                ++total;
            }
        }
        EXPECT_GT(caught, total / 4) << file.name << ": only " << caught << " of " << total << " flips refused";
    }
}

TEST(DamagedSaves, EveryRecordTypeByteFlippedIsCaught) {
    for (const SaveFile& file : RealSaves()) {
        nrbf::Graph g = ReadGraph(file.bytes);
        for (const nrbf::Node& node : g.nodes) {
            Bytes damaged = file.bytes;
            damaged[node.offset] ^= 0xFF;
            EXPECT_EQ(LoadBounded(file, damaged), Outcome::FormatError) << file.name << " record at " << node.offset;
        }
    }
}

void PutI32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Position just after the length-prefixed string at `at`.
std::size_t SkipLps(const Bytes& b, std::size_t at) {
    std::size_t length = 0, shift = 0;
    while (b.at(at) & 0x80) length |= static_cast<std::size_t>(b[at++] & 0x7F) << shift, shift += 7;
    length |= static_cast<std::size_t>(b[at++]) << shift;
    return at + length;
}

TEST(DamagedSaves, HugeLengthsAndCountsAreRefusedBeforeAllocating) {
    for (const SaveFile& file : RealSaves()) {
        nrbf::Graph g = ReadGraph(file.bytes);
        std::size_t cases = 0;
        for (const nrbf::Node& node : g.nodes) {
            std::size_t o = node.offset;
            std::vector<Bytes> variants;
            std::uint8_t tag = file.bytes[o];
            for (std::int32_t huge : {0x7FFFFFFF, 0x40000000, -1}) {
                Bytes b = file.bytes;
                switch (tag) {
                case 6: {  // string: replace the length prefix by a 5-byte one
                    std::size_t prefixEnd = o + 5;
                    while (b[prefixEnd] & 0x80) ++prefixEnd;
                    b.erase(b.begin() + static_cast<std::ptrdiff_t>(o + 5), b.begin() + static_cast<std::ptrdiff_t>(prefixEnd + 1));
                    auto u = static_cast<std::uint32_t>(huge) & 0x7FFFFFFF;
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(o + 5),
                             {static_cast<std::uint8_t>(0x80 | (u & 0x7F)), static_cast<std::uint8_t>(0x80 | ((u >> 7) & 0x7F)),
                              static_cast<std::uint8_t>(0x80 | ((u >> 14) & 0x7F)), static_cast<std::uint8_t>(0x80 | ((u >> 21) & 0x7F)),
                              static_cast<std::uint8_t>(u >> 28)});
                    break;
                }
                case 4: case 5: PutI32(b, SkipLps(b, o + 5), huge); break;  // member count
                case 7: PutI32(b, o + 10, huge); variants.push_back(b); b = file.bytes; PutI32(b, o + 6, huge); break;  // length, rank
                case 16: case 17: PutI32(b, o + 5, huge); break;                                                     // length
                default: continue;
                }
                variants.push_back(std::move(b));
            }
            for (const Bytes& v : variants) {
                EXPECT_EQ(LoadBounded(file, v), Outcome::FormatError) << file.name << " record " << int(tag) << " at " << o;
                ++cases;
            }
        }
        EXPECT_GT(cases, 0u) << file.name;
    }
}

// 20 000 lines sharing one 100 000-character text: about 500 KB on disk, 2 GB if copied
// per line. The loader refuses it once the copies pass a small multiple of the file's
// size; everything it allocates along the way stays far below that.
TEST(HostileSaves, SharedTextReferencedOverAndOverIsRefusedInBoundedMemory) {
    const Bytes bomb = test::SharedTextBomb(20000, 100000);
    ASSERT_LT(bomb.size(), 1u << 20);
    gTotalAllocated = 0;
    try {
        Deserialize<RenderedContent>(bomb);
        FAIL() << "the hostile file loaded";
    } catch (const nrbf::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("out of proportion to the file"), std::string::npos) << e.what();
    }
    EXPECT_LT(gTotalAllocated.load(), 100u << 20) << "allocated in all while loading a " << bomb.size() << "-byte file";

    // The same sharing within bounds (a tag text on many lines, as .NET writes a string
    // object used twice) still loads, each line with its text.
    const Bytes fine = test::SharedTextBomb(20000, 40);
    auto content = Deserialize<RenderedContent>(fine);
    ASSERT_EQ(content->PrintedLines.size(), 20000u);
    EXPECT_EQ(content->PrintedLines.back().text, std::string(40, 'x'));
}

}  // namespace
}  // namespace Kelvane
