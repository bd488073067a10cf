#pragma once
// The world map window. MapView shows the map picture in a scroll view that pans with the
// four arrow buttons, the arrow keys and dragging, and zooms in five steps with the two
// zoom buttons, the mouse wheel and a two-finger pinch. While the story offers a mission
// choice (the scene controller's isMapFunctional) it shows the location buttons: a
// MapChoiceView on each, naming its mission knot. Tapping one reads the mission from the
// knot's tags and fills the mission panel; accepting jumps the story to the knot, hands
// the mission record to the gamebook, and brings the story page back.
//
// Accepting is one-shot: it clears isMapFunctional and disables the accept button, so the
// same offer cannot be accepted twice (a second accept would replay the knot or switch
// the mission under the story's feet).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/UiMath.h"
#include "game/storage/MissionData.h"
#include "game/ui/DialogueView.h"
#include "game/ui/ValueTweens.h"

namespace engine {
class Button;
class GameObject;
class Label;
class RectTransform;
class ScrollRect;
class Selectable;
class Typewriter;
}  // namespace engine

namespace Kelvane {

class GamebookManager;
class MapChoiceView;

// One place of the map: the mission knot and its position on the 1600x1200 plan
// (x right, y down, as the art lists them).
struct MapLocation {
    const char* knot;
    float x, y;
};
inline constexpr std::array<MapLocation, 6> MAP_LOCATIONS = {{
    {"mission_relay", 800, 360},
    {"mission_convoy", 790, 890},
    {"mission_ruins", 330, 600},
    {"mission_drones", 1280, 560},
    {"mission_rescue", 820, 160},
    {"mission_raiders", 1050, 1060},
}};
inline constexpr engine::Vector2 CAMP_ONE{800, 620};
// The map content is the plan at 1.5 layout units a plan unit, so even the farthest zoom
// step (0.5) leaves it larger than the window and every step can scroll.
inline constexpr float MAP_UNITS_PER_PLAN = 1.5f;
inline constexpr engine::Vector2 MAP_SIZE{1600 * MAP_UNITS_PER_PLAN, 1200 * MAP_UNITS_PER_PLAN};

class MapView : public DialogueView {
public:
    engine::ScrollRect* mapContainer = nullptr;
    engine::Label* x = nullptr;
    engine::Label* y = nullptr;
    engine::Label* z = nullptr;
    engine::GameObject* locationsContainer = nullptr;
    // What stands on the map and grows with the interface size while the map picture
    // keeps fitting the area: the camp's name and its plate (the site markers are the
    // children of locationsContainer).
    std::vector<engine::RectTransform*> mapLabels;
    engine::ScrollRect* missionDetails = nullptr;  // the briefing's scroll area
    engine::Selectable* missionDetailsFocus = nullptr;  // on it: a stop for the keyboard focus
    static constexpr float DETAILS_STEP = 90;  // layout units an arrow scrolls the briefing
    engine::Label* missionDsc = nullptr;
    engine::Label* missionRewards = nullptr;
    engine::Label* missionTime = nullptr;
    engine::Label* missionDifficulty = nullptr;
    engine::Button* missionAccept = nullptr;
    engine::Label* missionAcceptLabel = nullptr;
    engine::Label *uiTitle = nullptr, *uiSubtitle = nullptr, *uiHeading = nullptr, *uiTask = nullptr,
                  *uiRewards = nullptr, *uiTime = nullptr, *uiDifficulty = nullptr;

    static constexpr std::array<float, 5> zoomLvl = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
    static constexpr std::array<int, 5> zAxisPreset = {1, 5, 10, 15, 20};
    static constexpr engine::Vector2 START_POSITION{0.2f, 0.55f};
    static constexpr float SCROLL_STEP = 0.3f;
    static constexpr float SCROLL_SECONDS = 0.4f;
    int currentZoomIndex = 1;
    GamebookManager* gm = nullptr;
    FloatTween horizontalTween, verticalTween;

    void Show() override;
    void RefreshText();
    // "up", "down", "left", "right"; anything else does nothing.
    void OnScrollButtonClick(const std::string& dir);
    void OnZoomInBtnClick();
    void OnZoomOutBtnClick();
    void MapZoom();
    // The map content's scale: the zoom step's, over the interface size, so the picture
    // shows as much of the map at every interface size.
    float ContentScale() const { return zoomLvl[static_cast<std::size_t>(currentZoomIndex)] / appliedInterface_; }
    // Eased scroll by `step` of the normalized position; a target at or past either end
    // is refused as a whole.
    void ScrollHorizontal(float step);
    void ScrollVertical(float step);
    void ChangeHorizontalPosition(float value);
    void ChangeVerticalPosition(float value);
    void UpdateMissionDataUI(const MissionData& data);
    static engine::UiColor GetColorByDifficulty(const std::string& difficulty);
    // Points the accept button at this location (only the last one tapped is accepted).
    void ArmAccept(MapChoiceView& choice);
    // Brings a location into view (keyboard focus moves over the map).
    void CenterOn(engine::Vector2 planPoint);
    MapChoiceView* armed() const { return armed_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Keys();
    void Pinch();
    void Accept();
    // Reads a focused site aloud: its mission's task, rewards, time and difficulty.
    void SpeakSite(const MapChoiceView& choice);
    float InterfaceZoom() const;

    float appliedInterface_ = 1;

    engine::Subscription hSub_, vSub_, acceptSub_, focusSub_;
    engine::Ref<MapChoiceView> armed_;
    float pinchStart_ = 0;
    bool startPlaced_ = false;
};

class MapChoiceView : public engine::Component {
public:
    std::string pathToKnot;
    MapView* mapView = nullptr;
    GamebookManager* gm = nullptr;
    engine::Button* mapBtn = nullptr;
    std::shared_ptr<MissionData> missionData;

    void OnMapChoiceViewClick();

protected:
    void Awake() override;
    void Start() override;
};

// Turns the mouse wheel over the map into zoom steps.
class MapWheelZoom : public engine::Component, public engine::IScrollHandler {
public:
    MapView* mapView = nullptr;
    void OnScroll(engine::PointerEventData& data) override;
};

engine::Template MapViewTemplate();

}  // namespace Kelvane
