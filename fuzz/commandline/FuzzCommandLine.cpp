// The kelvane command line: the input split at NUL bytes is the argument list. Any list
// must parse without a crash into a run, help (exit 0) or bad usage (exit 2 with a
// message), and a run's options must be ones the game can start with.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', from), bytes.size());
        args.push_back(bytes.substr(from, end - from));
        from = end + 1;
    }
    const Kelvane::ParseResult parsed = Kelvane::ParseCommandLine(args);
    Check(parsed.exitCode == -1 || parsed.exitCode == 0 || parsed.exitCode == 2);
    if (parsed.exitCode == 2) Check(!parsed.message.empty());
    if (!parsed.ShouldRun()) return 0;
    const Kelvane::Options& o = parsed.options;
    Check(o.width > 0 && o.height > 0);
    if (o.frames) Check(*o.frames > 0);
    if (o.autoplay) Check(*o.autoplay >= 0);
    if (o.dt) Check(*o.dt >= Kelvane::MIN_FRAME_SECONDS && *o.dt <= Kelvane::MAX_FRAME_SECONDS);
    return 0;
}
