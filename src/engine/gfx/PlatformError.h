#pragma once
// Errors raised at the SDL edge: every failed SDL, SDL_ttf or SDL_image call becomes one
// of these, naming the call and quoting SDL_GetError().

#include <stdexcept>
#include <string>

#include "engine/core/Errors.h"  // BUILT_ASSET_ADVICE, said with every missing asset

namespace engine {

class PlatformError : public std::runtime_error {
public:
    // `call` names what failed (e.g. "TTF_OpenFont /path/x.ttf"); `detail` is the
    // library's own message, usually SDL_GetError().
    PlatformError(const std::string& call, const std::string& detail)
        : std::runtime_error(call + " failed: " + (detail.empty() ? "no detail given" : detail)),
          call_(call) {}

    const std::string& Call() const { return call_; }

private:
    std::string call_;
};

// A font, texture or other asset that is missing or cannot be read. The message names
// the file and what was wrong.
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& path, const std::string& fault)
        : std::runtime_error(path + ": " + fault), path_(path) {}

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace engine
