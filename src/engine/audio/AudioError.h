#pragma once
// engine::AudioError: a failure of the audio library or of an audio file. The message
// names the call or the file and quotes the library's own reason.

#include <stdexcept>
#include <string>

namespace engine {

class AudioError : public std::runtime_error {
public:
    AudioError(const std::string& what, const std::string& detail)
        : std::runtime_error(what + ": " + (detail.empty() ? "no detail given" : detail)) {}
};

}  // namespace engine
