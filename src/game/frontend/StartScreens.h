#pragma once
// The first screens of a run: the language choice (only until a language is stored), the
// loading screen of "Mobile Loader", the per-language logo and the version label.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Label;
class UiImage;
class World;
}  // namespace engine

namespace Kelvane {

class SceneTransition;

// "bg" and "ru" stay themselves; anything else is English.
std::string NormalizeLanguage(std::string_view lang);
// The language stored in the world's preferences ("" when none is or the world has no
// data folder).
std::string StoredLanguage(engine::World& world);

class LanguageController : public engine::Component {
public:
    SceneTransition* sceneTransition = nullptr;
    // Bound to the three language buttons with "bg", "ru" and "en".
    void OnLangButtonClick(const std::string& lang);
    void LoadNextScene();

protected:
    void Awake() override;
    // A stored language skips the choice before anything is drawn.
    void Start() override;
};

// Advances a filled image from 0 to 1 over `seconds` (ease in-out): the loader's bar.
class FillAnimation : public engine::Component {
public:
    engine::UiImage* image = nullptr;
    float seconds = 2.0f;
    float elapsed = 0;

protected:
    void Update() override;
};

// Draws a filled image as a sliced bar whose width follows its fill fraction, so its
// rounded ends keep their shape at every fraction instead of being stretched with the
// picture. The bar is never narrower than it is tall (both ends stay whole) and is hidden
// at 0. The image keeps its fillAmount: the loader reads the fraction from it.
class SlicedFill : public engine::Component {
public:
    engine::UiImage* image = nullptr;  // on a child of the track, anchored at its left edge

protected:
    void LateUpdate() override;
};

class Loader : public engine::Component {
public:
    static constexpr float MENU_FILL = 0.98f;
    engine::UiImage* fill = nullptr;
    engine::Label* text = nullptr;   // "57%"
    engine::Label* label = nullptr;  // "LOADING..."
    SceneTransition* sceneTransition = nullptr;
    // The caption by language code, upper-cased.
    static std::string Caption(std::string_view lang);
    // "97%" for 0.979: the fraction times 100, truncated.
    static std::string Percent(float fraction);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool loading_ = false;
};

class LogoView : public engine::Component {
public:
    // 0 English, 1 Bulgarian, 2 Russian: asset paths.
    std::array<std::string, 3> logo = {"art/logo/logo_en.png", "art/logo/logo_bg.png", "art/logo/logo_ru.png"};
    static int IndexFor(std::string_view lang);

protected:
    void Start() override;
};

class VersionControl : public engine::Component {
public:
    static constexpr const char* VERSION = KELVANE_VERSION_STRING;
    engine::Label* version = nullptr;

protected:
    void Start() override;
};

}  // namespace Kelvane
