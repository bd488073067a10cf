/*
 * Takes the player from the language choice through the loading screen to the menu scene, and sets
 * the logo and version label. The screens share the choice through the stored preference, which
 * they read in Start. While loading, FillAnimation raises the image's fillAmount, SlicedFill turns
 * that number into a bar width, and Loader reads it for the percentage and for the moment to
 * request the menu.
 */
#include "game/frontend/StartScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/RichText.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/SceneNames.h"
#include "game/shell/SceneTransition.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

// The match is exact: "RU" or "ru-RU" becomes "en".
std::string NormalizeLanguage(std::string_view lang) {
    if (lang == "bg" || lang == "ru") return std::string(lang);
    return "en";
}

// An empty result keeps LanguageController on the choice, while Caption and IndexFor fall back to
// English for it.
std::string StoredLanguage(engine::World& world) {
    if (world.dataDir().empty()) return {};
    return LocalStorage(world.preferences()).Language();
}

// --- Language scene ------------------------------------------------------------------

void LanguageController::Awake() { sceneTransition = &SceneTransition::On(gameObject()); }

void LanguageController::Start() {
    if (!StoredLanguage(world()).empty() && sceneTransition) sceneTransition->HardLoad(SceneNames::LOADER);
}

void LanguageController::OnLangButtonClick(const std::string& lang) {
    LocalStorage(world().preferences()).SetLanguage(NormalizeLanguage(lang));
    LoadNextScene();
}

void LanguageController::LoadNextScene() {
    sceneTransition->StartLoadScene(SceneNames::LOADER);
}

// --- Loader --------------------------------------------------------------------------

void FillAnimation::Update() {
    if (!image) return;
    elapsed += static_cast<float>(world().time().deltaTime());
    // One second of two gives 0.5; the cap holds the bar full afterwards, and a zero duration
    // fills it at once.
    const float t = seconds > 0 ? std::fmin(elapsed / seconds, 1.0f) : 1.0f;
    image->fillAmount = engine::Curve::EaseInOut(0, 0, 1, 1).Evaluate(t);
}

void SlicedFill::LateUpdate() {
    if (!image) return;
    auto* bar = image->GetComponent<engine::RectTransform>();
    auto* track = bar ? bar->gameObject().parent() : nullptr;
    auto* trackRect = track ? track->GetComponent<engine::RectTransform>() : nullptr;
    if (!trackRect) return;
    const engine::Vector2 size = trackRect->size();
    const float fraction = std::clamp(image->fillAmount, 0.0f, 1.0f);
    // On a track of 520 by 28, a fill of 0.5 gives 260, while 0.02 would give 10.4 and is raised
    // to 28.
    const float width = fraction <= 0 ? 0 : std::max(size.x * fraction, size.y);
    bar->anchorMin = {0, 0};
    bar->anchorMax = {0, 1};
    bar->pivot = {0, 0.5f};
    bar->anchoredPosition = {0, 0};
    bar->sizeDelta = {width, 0};
    if (image->enabled() != (fraction > 0)) image->SetEnabled(fraction > 0);
}

std::string Loader::Caption(std::string_view lang) {
    if (lang == "bg") return engine::ToUpperUtf8("Зареждане...");
    if (lang == "ru") return engine::ToUpperUtf8("Загрузка...");
    return engine::ToUpperUtf8("Loading...");
}

std::string Loader::Percent(float fraction) {
    return std::to_string(static_cast<int>(std::trunc(fraction * 100.0f))) + "%";
}

void Loader::Awake() { sceneTransition = &SceneTransition::On(gameObject()); }

void Loader::Start() {
    if (label) label->text = Caption(StoredLanguage(world()));
}

void Loader::Update() {
    if (!fill || loading_) return;
    // The percentage and the menu request both wait for the opening clip to end, even if the bar
    // is already past the threshold.
    if (sceneTransition && sceneTransition->GetCurrentAnimation() == SceneTransition::OPENING_CLIP) return;
    if (text) text->text = Percent(fill->fillAmount);
    if (fill->fillAmount >= MENU_FILL) {
        // One request is enough; the load happens at the end of this frame.
        loading_ = true;
        if (sceneTransition) sceneTransition->HardLoad(SceneNames::MENU);
    }
}

// --- Logo and version ----------------------------------------------------------------

int LogoView::IndexFor(std::string_view lang) {
    // These numbers index the logo array, so its order and this mapping must change together.
    if (lang == "bg") return 1;
    if (lang == "ru") return 2;
    return 0;
}

void LogoView::Start() {
    if (auto* image = GetComponent<engine::UiImage>()) image->sprite = logo[IndexFor(StoredLanguage(world()))];
}

void VersionControl::Start() {
    version = GetComponent<engine::Label>();
    GamebookManager* gm = GamebookManager::Instance.get();
    // The prefix comes from the gamebook's texts, so without a story the label keeps the text it
    // had.
    if (version && gm && gm->HasStory()) version->text = gm->UiText("ui_version") + VERSION;
}

}  // namespace Kelvane
