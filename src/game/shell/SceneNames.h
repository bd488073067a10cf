#pragma once
// The engine's names of the game's scenes, used verbatim when a scene is loaded.

namespace Kelvane {

struct SceneNames {
    static constexpr const char* LANGUAGE = "Language";
    static constexpr const char* LOADER = "Mobile Loader";
    static constexpr const char* MENU = "Mobile Menu";
    static constexpr const char* INTRO = "Mobile Intro";
    static constexpr const char* MAIN = "Mobile Main";
    static constexpr const char* BOARDGAME = "Mobile Boardgame";
};

}  // namespace Kelvane
