#pragma once
// Kelvane::FileManager: the game's save files, "<data folder>/<name>.sav", each one
// record (see game/storage/Serialization.h) in the MS-NRBF binary format.
//
// The app makes one for the data folder and provides it to the scenes:
//   Kelvane::FileManager files(engine::DataDir(dataDirOption), world.log());
//   world.services().Provide(files);
//   ...
//   auto& files = world.services().Get<Kelvane::FileManager>();
//   files.Save(*state, "GamebookManager");
//   std::shared_ptr<GamebookState> s = files.Load<GamebookState>("GamebookManager");
//
// Log lines (to the log given at construction), exactly:
//   Load of a missing file:   info    "File <name> not found (<path>)."
//   Load of a damaged file:   info    "Failed to deserialize. Reason: <message>"
//   then, once it is aside:   info    "Set the unreadable save aside as <path>.damaged"
//   Load of another record:   info    "<path>: the file holds a <found>, not a <wanted>"
//                             and the same line about setting it aside
//   Damaged story identity:   warning "<path>: the story identity is damaged (<fault>); the
//                             save loads without it and cannot be replayed on a changed story"
//   Delete of a missing file: info    "File <name> not found (<path>): nothing to delete."
//   Delete that fails:        info    "Failed to delete file. Reason: <message>"
// Main thread only; every file is opened and closed within one call.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "game/storage/ByteSink.h"
#include "game/storage/Serialization.h"

namespace Kelvane {

// What TryLoad found: a record, no file, or a failure with its message.
template <class T>
struct LoadResult {
    std::shared_ptr<T> record;  // null when the file is missing, failed, or holds a null root
    bool missing = false;       // there was no file
    std::string error;          // the failure's message (naming the file); empty if none

    bool failed() const { return !error.empty(); }
};

class FileManager {
public:
    static constexpr const char* EXTENSION = ".sav";
    // An unreadable save is moved here (path + DAMAGED_SUFFIX, replacing an older one)
    // before the error is passed on: the caller's fallback and the next save cannot
    // destroy the player's only copy, and later starts do not report it again.
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";

    // `dataFolder` is created on the first save if missing. `log` must outlive this.
    // Temporary files that interrupted saves left in the folder are removed (see
    // SweepTemporaryFiles in engine/core/AppData.h), each with an info line.
    FileManager(std::filesystem::path dataFolder, engine::Log& log);

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // "<data folder>/<filename>.sav". Throws std::invalid_argument for a name that is
    // empty or could leave the folder ("..", a path separator).
    std::filesystem::path PathOf(std::string_view filename) const;

    // Creates the file or replaces its whole content. The bytes go to a temporary file in
    // the same folder, which is flushed to disk and then renamed over the old file: if
    // anything fails, the old file is untouched and the error (engine::FileError naming
    // the step and the file) reaches the caller.
    template <class T>
    void Save(const T& data, std::string_view filename) const {
        SaveBytes(filename, Serialize(data));
    }

    // The record saved under `filename`; nullptr when there is no such file (logged) or
    // its root is null. Throws nrbf::FormatError naming the file, the offset and the
    // fault when the file cannot be deserialized, WrongRecordError naming the file when
    // it holds another record (both logged, and the file is set aside), and
    // engine::FileError when it cannot be read.
    template <class T>
    std::shared_ptr<T> Load(std::string_view filename) const {
        std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(filename);
        if (!bytes) return nullptr;
        try {
            std::shared_ptr<T> record = Deserialize<T>(*bytes);
            NoteIdentityFaults(filename, record.get());
            return record;
        } catch (const nrbf::FormatError& e) {
            ReportDamaged(filename, e);
        } catch (const WrongRecordError& e) {
            ReportWrongRecord(filename, e);
        }
    }

    // Load for callers that fall back on any failure: never throws; the failure's
    // message is in the result for the caller to log.
    template <class T>
    LoadResult<T> TryLoad(std::string_view filename) const {
        LoadResult<T> result;
        try {
            std::error_code ec;
            result.missing = !std::filesystem::exists(PathOf(filename), ec) && !ec;
            result.record = Load<T>(filename);
        } catch (const std::exception& e) {
            result.record = nullptr;
            result.error = e.what();
        }
        return result;
    }

    // Removes the file; a missing file or a failure is logged and goes no further.
    void Delete(std::string_view filename) const;

    // Moves the file to its path + DAMAGED_SUFFIX (for a save that was read but refused)
    // and logs where it went at info level; a failure is logged as a warning and the file
    // stays. Never throws.
    void SetAside(std::string_view filename) const;

    // Save's writing step for bytes already serialized.
    void SaveBytes(std::string_view filename, std::span<const std::uint8_t> bytes) const;
    // Save's writing step with the bytes produced into the temporary file as they come;
    // if `produce` throws, the old file stays and the error is rethrown.
    void SaveWith(std::string_view filename, const std::function<void(ByteSink&)>& produce) const;
    // The file's bytes, or nullopt (with a line logged) when it does not exist.
    // Throws engine::FileError when it exists but cannot be read.
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view filename) const;

private:
    // A damaged story identity is logged here (warning, naming the file); the record
    // itself loads as a save without an identity would.
    void NoteIdentityFaults(std::string_view, const void*) const {}
    void NoteIdentityFaults(std::string_view filename, const GamebookState* state) const;
    void NoteIdentityFaults(std::string_view filename, const Checkpoints* checkpoints) const;
    [[noreturn]] void ReportDamaged(std::string_view filename, const nrbf::FormatError& error) const;
    [[noreturn]] void ReportWrongRecord(std::string_view filename, const WrongRecordError& error) const;

    std::filesystem::path dataFolder_;
    engine::Log& log_;
};

}  // namespace Kelvane
