/*
 * Builds the messages of the file exceptions and stores their parts, so a caller can log the whole
 * text or inspect one part.
 */
#include "engine/core/Errors.h"

namespace engine {

// The base class is initialised before the members, so the message is composed while the
// parameters still hold their text; the moves come after.
FileError::FileError(std::string operation, std::filesystem::path path, std::string reason)
    : std::runtime_error(std::string(operation).append(" '").append(path.string()).append("': ").append(reason)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace {
std::string LoadErrorText(const std::filesystem::path& path, const std::string& place, const std::string& fault) {
    std::string text;
    text.append("'").append(path.string()).append("': ");
    if (!place.empty()) text.append(place).append(": ");
    text.append(fault);
    return text;
}
}  // namespace

LoadError::LoadError(std::filesystem::path path, std::string place, std::string fault)
    : std::runtime_error(LoadErrorText(path, place, fault)),
      path_(std::move(path)),
      place_(std::move(place)),
      fault_(std::move(fault)) {}

}  // namespace engine
