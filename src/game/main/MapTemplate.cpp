// The world map window's layout: the map in its scroll view with the location markers,
// the arrow and zoom buttons and the coordinate readouts over it, and the mission panel
// beside it (wide windows) or under it (tall ones).

#include "engine/widgets/UiFactory.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"
#include "game/main/MapView.h"

namespace Kelvane {
namespace {

constexpr engine::UiColor PLATE = engine::UiColor::Rgb(5, 10, 26, 200);

// Keeps a plate as wide as its label's text (plus a margin), centred where the label is.
class PlateFitsText : public engine::Component {
public:
    engine::Label* label = nullptr;

protected:
    void Update() override {
        auto* rect = GetComponent<engine::RectTransform>();
        if (!rect || !label) return;
        rect->sizeDelta.x = label->text.empty() ? 0.0f : label->PreferredWidth() + 24;
    }
};

using engine::GameObject;
using engine::Label;
using engine::UiColor;
using engine::Vector2;
namespace ui = engine::ui;

constexpr float MARKER = 110;

void BuildLocations(GameObject& content, MapView& view) {
    GameObject& locations = content.CreateChild("Locations");
    locations.AddComponent<engine::RectTransform>().Stretch();
    for (const MapLocation& place : MAP_LOCATIONS) {
        engine::Button& marker = mainstyle::MakeIconButton(locations, place.knot, "art/ui/map_marker.png", {MARKER, MARKER});
        marker.rectTransform().Place({0, 1}, {MARKER, MARKER}, {place.x * MAP_UNITS_PER_PLAN, -place.y * MAP_UNITS_PER_PLAN});
        marker.colors.disabledColor = {0.45f, 0.45f, 0.5f, 0.55f};
        marker.gameObject().AddComponent<MapChoiceView>().pathToKnot = place.knot;
    }
    view.locationsContainer = &locations;
}

void BuildMap(GameObject& area, MapView& view) {
    engine::UiImage& viewport = ui::CreateImage(area, "MapScroll", UiColor::Rgb(5, 10, 26));
    viewport.rectTransform().Stretch();
    GameObject& v = viewport.gameObject();
    v.AddComponent<engine::RectMask>();
    engine::RectTransform& content = ui::CreateRect(v, "Content", MAP_SIZE);
    content.Place({0, 1}, MAP_SIZE, {0, 0}, {0, 1});
    engine::UiImage& map = ui::CreateImage(content.gameObject(), "Map", Look().backingArt);
    map.sprite = "art/ui/world_map.png";
    map.rectTransform().Stretch();
    map.raycastTarget = false;
    const engine::Vector2 campAt{CAMP_ONE.x * MAP_UNITS_PER_PLAN, -CAMP_ONE.y * MAP_UNITS_PER_PLAN - 150};
    // The camp's name stands on a dark plate: the map's bright greens behind it would
    // leave the letters too little contrast.
    engine::UiImage& plate = ui::CreateImage(content.gameObject(), "CampOnePlate", PLATE, {420, 48});
    plate.rectTransform().Place({0, 1}, {420, 48}, campAt);
    plate.raycastTarget = false;
    Label& camp = mainstyle::MakeLabel(content.gameObject(), "CampOne", "", 36, {420, 48}, Look().text);
    camp.rectTransform().Place({0, 1}, {420, 48}, campAt);
    plate.gameObject().AddComponent<PlateFitsText>().label = &camp;
    camp.alignment = engine::TextAlign::Center;
    camp.font = engine::fonts::FANCY;
    camp.upperCase = true;
    camp.shadow = true;
    camp.shadowColor = {0, 0, 0, 0.8f};
    view.uiHeading = &camp;
    BuildLocations(content.gameObject(), view);
    auto& scroll = v.AddComponent<engine::ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = true;
    scroll.vertical = true;
    scroll.movementType = engine::ScrollMovement::Clamped;
    scroll.scrollSensitivity = 0;  // the wheel zooms instead
    v.AddComponent<MapWheelZoom>().mapView = &view;
    view.mapContainer = &scroll;
}

void BuildMapControls(GameObject& area, MapView& view) {
    constexpr float B = 60;
    GameObject& pad = area.CreateChild("Arrows");
    pad.AddComponent<engine::RectTransform>().Place({0, 0}, {3 * B, 3 * B}, {12, 12}, {0, 0});
    const std::pair<const char*, Vector2> arrows[] = {
        {"up", {B, 2 * B}}, {"left", {0, B}}, {"right", {2 * B, B}}, {"down", {B, 0}}};
    for (const auto& [dir, at] : arrows) {
        engine::Button& b = mainstyle::MakeIconButton(pad, std::string("Arrow_") + dir,
                                                      std::string("art/ui/arrow_") + dir + ".png", {B, B});
        b.rectTransform().Place({0, 0}, {B, B}, at, {0, 0});
        const std::string d = dir;
        MapView* owner = &view;
        b.onClick.Subscribe([owner, d] { owner->OnScrollButtonClick(d); }).Release();
    }
    GameObject& zoom = area.CreateChild("Zoom");
    zoom.AddComponent<engine::RectTransform>().Place({1, 0}, {B, 2 * B + 8}, {-12, 12}, {1, 0});
    engine::Button& in = mainstyle::MakeIconButton(zoom, "ZoomIn", "art/ui/zoom_in.png", {B, B});
    in.rectTransform().Place({0, 1}, {B, B}, {0, 0}, {0, 1});
    engine::Button& out = mainstyle::MakeIconButton(zoom, "ZoomOut", "art/ui/zoom_out.png", {B, B});
    out.rectTransform().Place({0, 0}, {B, B}, {0, 0}, {0, 0});
    MapView* owner = &view;
    in.onClick.Subscribe([owner] { owner->OnZoomInBtnClick(); }).Release();
    out.onClick.Subscribe([owner] { owner->OnZoomOutBtnClick(); }).Release();

    engine::UiImage& readout = ui::CreateImage(area, "Readouts", UiColor::Rgb(5, 10, 26, 190), {150, 92});
    readout.rectTransform().Place({0, 1}, {150, 92}, {10, -10}, {0, 1});
    readout.raycastTarget = false;
    Label** slots[] = {&view.x, &view.y, &view.z};
    for (int i = 0; i < 3; ++i) {
        Label& l = mainstyle::MakeLabel(readout.gameObject(), std::string(1, "XYZ"[i]), "", 17, {130, 26}, Look().teal);
        l.rectTransform().Place({0, 1}, {130, 26}, {12, -6.0f - 27.0f * i}, {0, 1});
        l.wrap = false;
        *slots[i] = &l;
    }
}

Label& Field(GameObject& panel, const char* name, Label*& caption, float y, float height) {
    caption = &mainstyle::MakeLabel(panel, std::string(name) + "Caption", "", 16, {300, 22}, Look().muted);
    caption->rectTransform().TopRow(22, y);
    caption->rectTransform().sizeDelta = {-48, 22};
    caption->upperCase = true;
    Label& value = mainstyle::MakeLabel(panel, name, "", 20, {300, height}, Look().text);
    value.rectTransform().TopRow(height, y - 22);
    value.rectTransform().sizeDelta = {-48, height};
    value.gameObject().AddComponent<engine::Typewriter>();
    return value;
}

void BuildMissionPanel(GameObject& panelArea, MapView& view) {
    engine::UiImage& card = mainstyle::MakeCard(panelArea, "MissionPanel", {400, 400});
    card.rectTransform().Stretch();
    GameObject& p = card.gameObject();
    view.uiSubtitle = &mainstyle::MakeLabel(p, "Heading", "", 23, {400, 32}, Look().amber);
    view.uiSubtitle->rectTransform().TopRow(32, -16);
    view.uiSubtitle->rectTransform().sizeDelta = {-48, 32};
    view.uiSubtitle->font = engine::fonts::FANCY;
    view.uiSubtitle->upperCase = true;
    view.missionDsc = &Field(p, "MissionDescription", view.uiTask, -52, 78);
    view.missionRewards = &Field(p, "MissionRewards", view.uiRewards, -158, 52);
    view.missionTime = &Field(p, "MissionTime", view.uiTime, -238, 28);
    view.missionDifficulty = &Field(p, "MissionDifficulty", view.uiDifficulty, -294, 28);
    engine::Button& accept = mainstyle::MakeButton(p, "AcceptButton", "", {280, 68}, 24);
    accept.rectTransform().Place({0.5f, 0}, {280, 64}, {0, 16}, {0.5f, 0});
    view.missionAccept = &accept;
    view.missionAcceptLabel = accept.gameObject().GetComponentInChildren<Label>();
}

}  // namespace

engine::Template MapViewTemplate() {
    return {"MapView", [](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "Map");
                auto& view = root.AddComponent<MapView>();
                mainstyle::BindClose(*parts.close, view);
                view.uiTitle = parts.title;
                GameObject& body = parts.body->gameObject();
                engine::RectTransform& area = ui::CreateRect(body, "MapArea");
                engine::RectTransform& panel = ui::CreateRect(body, "PanelArea");
                auto& split = body.AddComponent<mainstyle::SplitLayout>();
                split.first = &area;
                split.second = &panel;
                split.wideShare = 0.6f;
                split.tallShare = 0.56f;
                BuildMap(area.gameObject(), view);
                BuildMapControls(area.gameObject(), view);
                BuildMissionPanel(panel.gameObject(), view);
                // The arrows pan the map here; Tab walks the buttons.
                auto& focus = root.AddComponent<FocusNavigator>();
                focus.arrowsMove = false;
                focus.helpTopic = "map";
            }};
}

}  // namespace Kelvane
