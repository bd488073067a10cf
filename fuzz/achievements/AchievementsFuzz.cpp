// Stored achievements text read back: any bytes must give a record or a refusal, and an
// accepted text must serialize to the canonical form that reads back identically.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/gamebook/Achievement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Kelvane::Achievement read;
    std::string error;
    if (!Kelvane::ReadAchievements(text, read, &error)) return 0;
    Kelvane::Achievement again;
    if (!Kelvane::ReadAchievements(Kelvane::SerializeAchievements(read), again) || !(again == read)) std::abort();
    return 0;
}
