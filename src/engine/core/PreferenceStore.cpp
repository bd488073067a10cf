/*
 * Keeps typed preferences in a sorted in-memory map and mirrors that map to one JSON file. Opening
 * sweeps leftovers, then reads and parses the file; a file that fails a check leaves the map empty
 * and is copied aside. Getters answer from memory alone, while setters and deletes change the map
 * first and then rewrite the whole file. Text is checked on loading and repaired on setting, so
 * what is serialized can be parsed again.
 */
#include "engine/core/PreferenceStore.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/writer.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/AppData.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Written by SerializePreferences and required exactly by ParsePreferences, so raising it alone
// makes existing files count as damaged and load as empty.
constexpr int FORMAT_VERSION = 1;
// Iterative parsing: a deeply nested file cannot exhaust the stack. NaN and infinities are
// allowed because SetFloat accepts them and Serialize writes them.
constexpr unsigned PARSE_FLAGS =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNanAndInfFlag;

// Invalid UTF-8 would make the file unreadable on the next load, so such bytes are stored as
// U+FFFD. Overlong forms, surrogates and code points past U+10FFFF count as invalid.
std::string SanitizeUtf8(std::string_view in) {
    // Valid input comes back unchanged, which is why the parsing code can compare the result with
    // the input to detect bad UTF-8.
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        // The high bits of the lead byte give the sequence length: 0xC3 gives 2, 0xE2 gives 3,
        // 0xF0 gives 4. A stray continuation byte such as 0x80 gives 0 and is rejected.
        std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        // The bound check also covers the reads in the loop below; a sequence cut off by the end
        // of the input fails here.
        bool ok = len != 0 && i + len <= in.size();
        std::uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(in[i + k]);
            ok = (b & 0xC0) == 0x80;
            // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3 and becomes 3 * 64 +
            // 41 = 233, U+00E9.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (ok) {
            // Indexed by sequence length, this is the smallest code point that needs that many
            // bytes. 0xC0 0x80 decodes to 0, below 0x80, so it is refused as overlong.
            constexpr std::uint32_t MIN_FOR_LENGTH[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= MIN_FOR_LENGTH[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Skipping one byte, not the whole claimed length, keeps good text after a broken lead
            // byte: 0xC3 followed by 'A' gives U+FFFD and then 'A'.
            ++i;
        }
    }
    return out;
}

// Member lookup by position: comparing RapidJSON's member iterators is ambiguous under
// C++20's reversed operators (clang warns), and this needs none.
const rapidjson::Value* FindMember(const rapidjson::Value& object, std::string_view name) {
    const auto begin = object.MemberBegin();
    for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i) {
        const auto& member = begin[i];
        if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == name) return &member.value;
    }
    return nullptr;
}

PreferenceValue ParseValue(const rapidjson::Value& v, const fs::path& path, const std::string& place) {
    if (!v.IsObject() || v.MemberCount() != 1)
        throw LoadError(path, place, "a value must be an object with one member: \"int\", \"float\" or \"text\"");
    const auto& member = *v.MemberBegin();
    const std::string_view type(member.name.GetString(), member.name.GetStringLength());
    const rapidjson::Value& x = member.value;
    if (type == "int") {
        // 2147483648 fails here, and so does 3.0, which the parser holds as a double.
        if (!x.IsInt()) throw LoadError(path, place + ".int", "not a 32-bit integer");
        return static_cast<std::int32_t>(x.GetInt());
    }
    if (type == "float") {
        // A whole number is accepted too: {"float": 1} loads as 1.0f.
        if (!x.IsNumber()) throw LoadError(path, place + ".float", "not a number");
        const double d = x.GetDouble();
        // A finite double such as 1e39 lies outside the float range and must not reach the cast;
        // infinities and NaN have float counterparts, so they skip the range test.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            throw LoadError(path, place + ".float", "out of the float range");
        return static_cast<float>(d);
    }
    if (type == "text") {
        if (!x.IsString()) throw LoadError(path, place + ".text", "not a string");
        std::string text(x.GetString(), x.GetStringLength());
        // The parser lets a lone surrogate escape ("\udc00") through as bytes that are not
        // UTF-8; such a text could not be written back.
        if (SanitizeUtf8(text) != text) throw LoadError(path, place + ".text", "not valid UTF-8");
        return text;
    }
    throw LoadError(path, place, "unknown value type \"" + std::string(type) + "\"");
}
}  // namespace

// Checks from the outside in: syntax, top-level object, version, then the entries. The first fault
// throws, so the caller gets either a complete map or none.
PreferenceMap ParsePreferences(std::string_view text, const fs::path& path) {
    rapidjson::Document doc;
    doc.Parse<PARSE_FLAGS>(text.data(), text.size());
    if (doc.HasParseError())
        throw LoadError(path, "offset " + std::to_string(doc.GetErrorOffset()),
                        rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject()) throw LoadError(path, "", "the top level is not an object");
    const rapidjson::Value* version = FindMember(doc, "version");
    if (!version || !version->IsInt()) throw LoadError(path, "version", "missing or not an integer");
    if (version->GetInt() != FORMAT_VERSION)
        throw LoadError(path, "version", "unsupported version " + std::to_string(version->GetInt()));
    const rapidjson::Value* values = FindMember(doc, "values");
    if (!values || !values->IsObject()) throw LoadError(path, "values", "missing or not an object");

    PreferenceMap result;
    const auto members = values->MemberBegin();
    for (rapidjson::SizeType i = 0; i < values->MemberCount(); ++i) {
        const auto& m = members[i];
        std::string key(m.name.GetString(), m.name.GetStringLength());
        // Built from the repaired key so that the error text stays valid UTF-8 even when the key
        // itself is at fault.
        const std::string place = "values." + SanitizeUtf8(key);
        if (SanitizeUtf8(key) != key) throw LoadError(path, place, "key is not valid UTF-8");
        PreferenceValue value = ParseValue(m.value, path, place);
        // A repeated key would make the file's meaning depend on which copy wins.
        if (!result.emplace(std::move(key), std::move(value)).second) throw LoadError(path, place, "key repeated");
    }
    return result;
}

std::string SerializePreferences(const PreferenceMap& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        writer(buffer);
    writer.StartObject();
    writer.Key("version");
    writer.Int(FORMAT_VERSION);
    writer.Key("values");
    writer.StartObject();
    // The map is ordered by key, so the same entries give identical bytes whatever order they were
    // set in.
    for (const auto& [key, value] : values) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            writer.Key("int");
            writer.Int(*i);
        } else if (auto* f = std::get_if<float>(&value)) {
            writer.Key("float");
            // Widening to double is exact, so narrowing on load restores the same float; 0.1f is
            // written as roughly 0.1000000015.
            writer.Double(static_cast<double>(*f));
        } else {
            // The last alternative is assumed; a type added to PreferenceValue needs its own
            // branch, or std::get throws here.
            const std::string& s = std::get<std::string>(value);
            writer.Key("text");
            writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    std::string out(buffer.GetString(), buffer.GetSize());
    out += '\n';
    return out;
}

PreferenceStore::PreferenceStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) {
    SweepTemporaries();
    Load();
}

void PreferenceStore::SweepTemporaries() {
    // WriteFileAtomically names its temporary file "<file>.tmp<pid>".
    const std::string prefix = file_.filename().string() + ".tmp";
    // Requires at least one digit after the prefix and nothing but digits: for preferences.json,
    // "preferences.json.tmp4711" matches, while "preferences.json.tmp" and
    // "preferences.json.tmp4a" stay. The size test matters because find_first_not_of on an empty
    // rest would also return npos.
    auto ours = [&prefix](std::string_view name) {
        if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
        return name.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
    };
    const fs::path dir = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    for (const fs::path& removed : SweepTemporaryFiles(dir, ours))
        log_.Info("Removed " + removed.string() + ", left by an interrupted write");
}

// values_ is assigned only after a complete parse, so a caught failure leaves it empty.
void PreferenceStore::Load() {
    values_.clear();
    loadedDamaged_ = false;
    std::string fault;
    try {
        std::optional<std::string> text = ReadFileIfExists(file_);
        if (!text) return;
        values_ = ParsePreferences(*text, file_);
        return;
    } catch (const LoadError& e) {
        fault = e.place().empty() ? e.fault() : e.place() + ": " + e.fault();
    } catch (const FileError& e) {
        fault = e.operation() + ": " + e.reason();
    }
    loadedDamaged_ = true;
    log_.Warning("Preference file '" + file_.string() + "' is damaged (" + fault + "); using defaults");
    // Keep the damaged bytes for whoever wants to look at them; the next write replaces the
    // file itself.
    fs::path aside = file_;
    aside += ".damaged";
    std::error_code ec;
    // The error_code form reports a failed copy without throwing, so it costs only a warning. An
    // earlier damaged copy is overwritten.
    fs::copy_file(file_, aside, fs::copy_options::overwrite_existing, ec);
    if (ec) log_.Warning("Could not copy the damaged preference file to '" + aside.string() + "': " + ec.message());
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null for another stored type, so nothing is converted: a key set through
    // SetFloat reads as the default here, although HasKey reports it.
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

// The new value replaces the old one whatever its type was. It is in memory before Save runs, so a
// false result means only the file is behind.
bool PreferenceStore::Set(std::string_view rawKey, PreferenceValue value) {
    const std::string key = SanitizeUtf8(rawKey);
    if (auto* text = std::get_if<std::string>(&value)) *text = SanitizeUtf8(*text);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
    } else {
        it->second = std::move(value);
    }
    return Save();
}

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value) { return Set(key, value); }
bool PreferenceStore::SetFloat(std::string_view key, float value) { return Set(key, value); }
bool PreferenceStore::SetString(std::string_view key, std::string_view value) { return Set(key, std::string(value)); }

// Writes even when the key was absent; the result tells whether the write worked, not whether
// anything was removed.
bool PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return Save();
}

bool PreferenceStore::DeleteAll() {
    values_.clear();
    return Save();
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

bool PreferenceStore::Save() {
    try {
        // The whole map goes out each time, so a later success also carries the changes that an
        // earlier failed write missed.
        WriteFileAtomically(file_, SerializePreferences(values_));
        return true;
    } catch (const FileError& e) {
        log_.Error(std::string("Could not save preferences: ") + e.what());
        return false;
    }
}

}  // namespace engine
