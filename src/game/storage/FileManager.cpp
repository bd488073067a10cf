/*
 * Maps a save name to one file in the data folder and reads, replaces, deletes or sets aside that
 * file as a whole. Names pass through PathOf before a file is touched. A missing save is an empty
 * optional, while one that cannot be read is an exception. The decoding happens elsewhere: its
 * failures come back through the Report methods, which log, move the file away and throw again
 * with the path added. No knowledge of the saves is kept between calls.
 */
#include "game/storage/FileManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/core/AppData.h"
#include "game/storage/detail/ReplaceFile.h"

namespace Kelvane {

namespace {

// "<name>.sav.tmp.XXXXXX", the names ReplaceFile gives its temporary files.
bool IsSaveTemporary(std::string_view name) {
    constexpr std::string_view marker = ".sav.tmp.";
    std::size_t at = name.rfind(marker);
    // Needs a name before the marker and exactly six characters after it: "a.sav.tmp.Ab12Cd" has 1
    // + 9 + 6 = 16 and passes. The strict match matters because the sweep removes what this
    // accepts.
    if (at == std::string_view::npos || at == 0 || name.size() != at + marker.size() + 6) return false;
    std::string_view unique = name.substr(at + marker.size());
    // The cast is needed because isalnum is undefined for a negative char, which a byte outside
    // ASCII can be.
    return std::all_of(unique.begin(), unique.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

FileManager::FileManager(std::filesystem::path dataFolder, engine::Log& log)
    : dataFolder_(std::move(dataFolder)), log_(log) {
    // Sweeping in the constructor comes before any save by this manager, so its own temporary
    // files in progress cannot be caught.
    for (const std::filesystem::path& removed : engine::SweepTemporaryFiles(dataFolder_, IsSaveTemporary))
        log_.Info("Removed " + removed.string() + ", left by an interrupted save");
}

std::filesystem::path FileManager::PathOf(std::string_view filename) const {
    // Save names are the game's own constants; one that could leave the folder is a bug.
    if (filename.empty() || filename == "." || filename == ".." || filename.find_first_of("/\\") != std::string_view::npos ||
        filename.find('\0') != std::string_view::npos)
        throw std::invalid_argument("FileManager: '" + std::string(filename) + "' is not a save name");
    return dataFolder_ / (std::string(filename) + EXTENSION);
}

void FileManager::SaveBytes(std::string_view filename, std::span<const std::uint8_t> bytes) const {
    // The lambda copies the span, not the bytes, so the caller's buffer must stay valid during the
    // call.
    SaveWith(filename, [bytes](ByteSink& sink) { sink.Write(bytes); });
}

void FileManager::SaveWith(std::string_view filename, const std::function<void(ByteSink&)>& produce) const {
    detail::ReplaceFile(PathOf(filename), produce);
}

std::optional<std::vector<std::uint8_t>> FileManager::ReadBytes(std::string_view filename) const {
    std::filesystem::path path = PathOf(filename);
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Tested before ec, since the library may set ec for a missing file too, and a first start
    // would then look like a fault.
    if (status.type() == std::filesystem::file_type::not_found) {
        // No save yet is the normal state of a first start, not a fault.
        log_.Info("File " + std::string(filename) + " not found (" + path.string() + ").");
        return std::nullopt;
    }
    if (ec) throw engine::FileError("read", path, ec.message());
    // On Linux fopen can open a folder for reading and only the read fails, so the folder is named
    // here with a clearer message.
    if (std::filesystem::is_directory(status)) throw engine::FileError("read", path, "is a folder");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw engine::FileError("open", path, std::strerror(errno));
    // Read to the end rather than trusting the size, which may change under us.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::filesystem::file_size(path, ec)) + 1);
    std::size_t used = 0;
    for (;;) {
        // The buffer starts one byte above the reported size: a 100-byte file fills 100 of 101,
        // and the next read returns 0 without growing it. Doubling serves a file that grew
        // meanwhile. An empty file gives an empty vector, which is distinct from no save.
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        std::size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, file.get());
        used += n;
        if (n == 0) break;
    }
    // A read of 0 means either the end or an error; without this check a partly read save would be
    // returned as a complete one.
    if (std::ferror(file.get())) throw engine::FileError("read", path, std::strerror(errno));
    bytes.resize(used);
    return bytes;
}

void FileManager::NoteIdentityFaults(std::string_view filename, const GamebookState* state) const {
    if (!state || state->identityFault.empty()) return;
    log_.Warning(PathOf(filename).string() + ": the story identity is damaged (" + state->identityFault +
                 "); the save loads without it and cannot be replayed on a changed story");
}

void FileManager::NoteIdentityFaults(std::string_view filename, const Checkpoints* checkpoints) const {
    if (!checkpoints) return;
    // A checkpoint's state may be null, which the other overload skips. Each damaged one gets its
    // own warning.
    for (const Checkpoint& c : checkpoints->checkpoints) NoteIdentityFaults(filename, c.state.get());
}

// Does not return normally. The file is moved before the throw, so it is out of the way however
// the caller handles the error; the error names the save's usual path, not the new one.
void FileManager::ReportDamaged(std::string_view filename, const nrbf::FormatError& error) const {
    std::filesystem::path path = PathOf(filename);
    nrbf::FormatError named = error.WithSource(path.string());
    log_.Info(std::string("Failed to deserialize. Reason: ") + named.what());
    SetAside(filename);
    throw named;
}

void FileManager::ReportWrongRecord(std::string_view filename, const WrongRecordError& error) const {
    WrongRecordError named(error.expected(), error.found(), PathOf(filename).string());
    log_.Info(named.what());
    SetAside(filename);
    throw named;
}

void FileManager::SetAside(std::string_view filename) const {
    std::filesystem::path path = PathOf(filename);
    std::filesystem::path aside = path;
    // Appends to the file name itself, where "/=" would start a new path component. The rename
    // replaces an earlier file set aside under the same name, so one is kept for each save.
    aside += DAMAGED_SUFFIX;
    // A rename keeps the bytes without copying them and takes the file out of the way,
    // so the next start neither reports it again nor trips over it.
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    // Only a warning, so that the caller still receives the original reason the save could not be
    // read.
    if (ec) log_.Warning("Could not set the unreadable save " + path.string() + " aside: " + ec.message());
    else log_.Info("Set the unreadable save aside as " + aside.string());
}

void FileManager::Delete(std::string_view filename) const {
    std::filesystem::path path = PathOf(filename);
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    if (!exists && !ec) {
        log_.Info("File " + std::string(filename) + " not found (" + path.string() + "): nothing to delete.");
        return;
    }
    // An error from the existence check skips the removal and reaches the same log line below.
    // File system failures are not thrown, so a caller cannot tell from the return that the save
    // is gone.
    if (!ec) std::filesystem::remove(path, ec);
    if (ec) log_.Info("Failed to delete file. Reason: " + ec.message());
}

}  // namespace Kelvane
