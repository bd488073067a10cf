// Loads arbitrary bytes as a preference file. Bad bytes must give a LoadError (never a
// crash, a hang or another exception), and whatever parses must come back unchanged after
// a write and a second read, so a store that loaded a file can always save and reload it.
// (The store's file handling around the parser is covered by PreferenceStoreTest; the
// fsync of every write would slow fuzzing to a crawl.)

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Errors.h"
#include "engine/core/PreferenceStore.h"

namespace {

// NaN never equals itself, so compare floats by their bits.
bool SameValue(const engine::PreferenceValue& a, const engine::PreferenceValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::isnan(*fa) ? std::isnan(fb) : (*fa == fb && std::signbit(*fa) == std::signbit(fb));
    }
    return a == b;
}

bool SameMap(const engine::PreferenceMap& a, const engine::PreferenceMap& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::PreferenceMap values;
    try {
        values = engine::ParsePreferences(bytes, "fuzz.json");
    } catch (const engine::LoadError&) {
        values.clear();
    }
    const std::string written = engine::SerializePreferences(values);
    engine::PreferenceMap back;
    try {
        back = engine::ParsePreferences(written, "rewritten.json");
    } catch (const engine::LoadError&) {
        std::abort();  // our own output must always load
    }
    if (!SameMap(values, back)) std::abort();
    return 0;
}
