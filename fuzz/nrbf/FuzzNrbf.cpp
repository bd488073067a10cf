// Fuzzes the NRBF reader, the save-record mapping, the JSON dump and the writer on
// whatever the reader accepts. Only FormatError and WrongRecordError may escape the
// library calls; anything else (a crash, a sanitizer report, another exception) is a bug.
#include <cstdint>
#include <span>
#include <stdexcept>

#include "game/storage/Serialization.h"
#include "nrbf/Json.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace {

template <class T>
void Map(const nrbf::Graph& g) {
    try {
        Kelvane::FromGraph<T>(g);
    } catch (const nrbf::FormatError&) {
    } catch (const Kelvane::WrongRecordError&) {
    }
}

void Exercise(const nrbf::Graph& g) {
    (void)nrbf::ToJson(g);
    Map<Kelvane::GamebookState>(g);
    Map<Kelvane::MissionData>(g);
    Map<Kelvane::Checkpoints>(g);
    Map<Kelvane::Checkpoint>(g);
    Map<Kelvane::RenderedContent>(g);
    Map<Kelvane::Line>(g);
    Map<Kelvane::Settings>(g);
    std::vector<std::uint8_t> again;
    try {
        again = nrbf::Write(g);
    } catch (const std::invalid_argument&) {
        return;  // e.g. a String member referring to a class object: readable, not writable
    }
    try {
        nrbf::Read(again);
    } catch (const nrbf::FormatError&) {
        // A rewrite can be shorter than the original, and the reader's item budget
        // follows the stream's size.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    try {
        Exercise(Kelvane::ReadGraph(bytes));
    } catch (const nrbf::FormatError&) {
    }
    try {
        nrbf::Read(bytes);
    } catch (const nrbf::FormatError&) {
    }
    return 0;
}
