#pragma once
// engine::PreferenceStore: the key-value preference store (integers, floats and texts kept
// across runs) in one file of the data folder.
//
// File format: UTF-8 JSON,
//   {"version": 1, "values": {"energy": {"int": 3}, "volume": {"float": 0.5},
//                             "language": {"text": "en"}}}
// Each value object has exactly one member, its type; ints are 32-bit.
//
// Contract:
// - Opening an absent file gives an empty store, silently. A damaged file (unreadable, not
//   JSON, wrong structure, an out-of-range int, bad UTF-8) gives an empty store and one
//   warning naming the file and the fault:
//     "Preference file '<path>' is damaged (<place>: <fault>); using defaults"
//   The damaged bytes are copied aside to '<path>.damaged' and the file itself is left
//   until the next write replaces it.
// - Every Set/Delete writes the whole file at once (WriteFileAtomically). A failed write is
//   logged as an error naming the file; the value is kept in memory and the next write
//   tries again. Writes never throw.
// - Temporary files that interrupted writes left beside the file ("<file>.tmp<pid>") are
//   removed when the store is opened (engine::SweepTemporaryFiles), each with an info line.
// - Get of an absent key, or of a key stored with another type, returns the default.
// - Invalid UTF-8 in a key or text given to Set is stored as U+FFFD, so the file always
//   loads again; a file holding invalid UTF-8 counts as damaged.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Log;

using PreferenceValue = std::variant<std::int32_t, float, std::string>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// Parses the file format. Throws LoadError (with `path`, the place and the fault).
PreferenceMap ParsePreferences(std::string_view text, const std::filesystem::path& path = "preferences");
// The file format for `values`; ParsePreferences reads it back to the same map.
std::string SerializePreferences(const PreferenceMap& values);

class PreferenceStore {
public:
    static constexpr const char* FILE_NAME = "preferences.json";

    // Loads `file` (see the contract above). `log` must outlive the store.
    PreferenceStore(std::filesystem::path file, Log& log);

    bool HasKey(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each returns true when the file was written.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    std::vector<std::string> Keys() const;
    const PreferenceMap& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    // True when the last load found a damaged file.
    bool loadedDamagedFile() const { return loadedDamaged_; }

    // Writes the file now; false (with an error logged) when it could not.
    bool Save();

private:
    void Load();
    void SweepTemporaries();
    bool Set(std::string_view key, PreferenceValue value);

    std::filesystem::path file_;
    Log& log_;
    PreferenceMap values_;
    bool loadedDamaged_ = false;
};

}  // namespace engine
