#include "game/storage/FileManager.h"

#include "engine/core/AppData.h"
#include "game/storage/detail/ReplaceFile.h"

namespace Kelvane {

FileManager::FileManager(std::filesystem::path dataFolder, engine::Log& log)
    : dataFolder_(std::move(dataFolder)), log_(log) {}

std::filesystem::path FileManager::PathOf(std::string_view filename) const {
    return dataFolder_ / (std::string(filename) + EXTENSION);
}

void FileManager::SaveBytes(std::string_view filename, std::span<const std::uint8_t> bytes) const {
    SaveWith(filename, [bytes](ByteSink& sink) { sink.Write(bytes); });
}

void FileManager::SaveWith(std::string_view filename, const std::function<void(ByteSink&)>& produce) const {
    detail::ReplaceFile(PathOf(filename), produce);
}

std::optional<std::vector<std::uint8_t>> FileManager::ReadBytes(std::string_view filename) const {
    std::filesystem::path path = PathOf(filename);
    std::optional<std::string> content = engine::ReadFileIfExists(path);
    if (!content) {
        log_.Warning("File " + std::string(filename) + " not found.");
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

void FileManager::ReportDamaged(std::string_view filename, const nrbf::FormatError& error) const {
    std::filesystem::path path = PathOf(filename);
    nrbf::FormatError named = error.WithSource(path.string());
    log_.Info(std::string("Failed to deserialize. Reason: ") + named.what());
    // Keep the damaged bytes: the caller falls back and the next save replaces the file.
    std::error_code ec;
    std::filesystem::path aside = path;
    aside += DAMAGED_SUFFIX;
    std::filesystem::copy_file(path, aside, std::filesystem::copy_options::overwrite_existing, ec);
    throw named;
}

void FileManager::Delete(std::string_view filename) const {
    std::filesystem::path path = PathOf(filename);
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    if (!exists && !ec) {
        log_.Warning("File not found.");
        return;
    }
    if (!ec) std::filesystem::remove(path, ec);
    if (ec) log_.Info("Failed to delete file. Reason: " + ec.message());
}

}  // namespace Kelvane
