#pragma once
// Kelvane::SecretsView: the four secrets of the story, each a row of four level nodes
// showing the knowledge points its levels earned ("0" while not investigated), and the
// total. While the story offers an investigation (the scene controller's
// isSecretsFunctional) the next level of each row can be selected and investigated: the
// story jumps to the secret's knot and the story page comes back; the story itself decides
// which level the investigation raises. Otherwise the window is read-only.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/widgets/UiMath.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class Label;
class Toggle;
}  // namespace engine

namespace Kelvane {

class GamebookManager;

struct SecretRow {
    const char* variable;     // the story's level list
    const char* knot;         // jumped to when investigated
    const char* captionKey;
    const char* tooltipKey;
};
inline constexpr std::array<SecretRow, 4> SECRET_ROWS = {{
    {"knowledge_planet", "doria_discovery", "ui_planet_discovery", "ui_planet_discovery_tooltip"},
    {"knowledge_field", "kulman_field", "ui_cullman_field", "ui_cullman_field_tooltip"},
    {"knowledge_aggression", "dorians_aggression", "ui_zuvad_aggression", "ui_zuvad_aggression_tooltip"},
    {"knowledge_galactic_union", "galactic_union", "ui_galactic_union", "ui_galactic_union_tooltip"},
}};
inline constexpr const char* SECRETS_FALLBACK_KNOT = "secrets";

class SecretsView : public DialogueView {
public:
    using Row = std::vector<engine::Toggle*>;

    engine::Label* totalValue = nullptr;
    Row planetDiscovery, cullmanField, doriaAggression, galacticUnion;
    engine::Button* loadBtn = nullptr;
    engine::Label* loadBtnLabel = nullptr;
    engine::Label *title = nullptr, *subTitle = nullptr;
    std::array<engine::Label*, 4> rowLabels{}, rowTooltips{};
    engine::Label *total = nullptr, *tooltipTotal = nullptr;
    Row allToggles;
    GamebookManager* gm = nullptr;

    static constexpr engine::UiColor INVESTIGATED = engine::UiColor::Rgb(255, 212, 108);
    static constexpr engine::UiColor NOT_INVESTIGATED = engine::UiColor::Rgb(193, 193, 193);

    void Show() override;
    void RefreshText();
    void UpdateSecretsNodes(std::string_view variable, const Row& row);
    void SetupToggleListeners(const Row& toggles);
    engine::Toggle* GetSelectedToggle() const;
    void DeactivateOtherActiveToggles(engine::Toggle& clicked);
    void OnInvestigateBtnClick();

    // The level table: "low" 0/1, "medium" 1/3, "high" 2/6, "extreme" 3/10, else -1/-1.
    static int LevelToValue(std::string_view level);
    static std::string ValueToLevel(int value);
    static int LevelToPoints(std::string_view level);

protected:
    void Awake() override;
    void Start() override;

private:
    std::vector<engine::Subscription> toggleSubs_;
    engine::Subscription loadSub_;
};

engine::Template SecretsViewTemplate();

}  // namespace Kelvane
