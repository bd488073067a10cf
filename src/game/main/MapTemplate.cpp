// The world map window's layout: the map in its scroll view with the location markers,
// the arrow and zoom buttons and the coordinate readouts over it, and the mission panel
// beside it (wide windows) or under it (tall ones).

#include "engine/widgets/EdgeFade.h"
#include "engine/widgets/UiFactory.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"
#include "game/main/MapView.h"

namespace Kelvane {
namespace {

constexpr engine::UiColor PLATE = engine::UiColor::Rgb(5, 10, 26, 200);

// Keeps a plate and its one-line label as wide as the label's text (plus a margin),
// centred where the label is, so a longer name in another language never wraps off the
// plate.
class PlateFitsText : public engine::Component {
public:
    engine::Label* label = nullptr;

protected:
    void Update() override {
        auto* rect = GetComponent<engine::RectTransform>();
        if (!rect || !label) return;
        const float width = label->text.empty() ? 0.0f : label->PreferredWidth() + 24;
        rect->sizeDelta.x = width;
        label->rectTransform().sizeDelta.x = width;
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
    camp.wrap = false;
    camp.font = engine::fonts::FANCY;
    camp.upperCase = true;
    camp.shadow = true;
    camp.shadowColor = {0, 0, 0, 0.8f};
    view.uiHeading = &camp;
    view.mapLabels = {&plate.rectTransform(), &camp.rectTransform()};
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
    // The arrows hold the bottom left corner; the readouts and the zoom buttons share the
    // right side, so the controls keep apart in the short map area of a wide window at
    // the largest interface size.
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
    readout.rectTransform().Place({1, 1}, {150, 92}, {-10, -10}, {1, 1});
    readout.raycastTarget = false;
    Label** slots[] = {&view.x, &view.y, &view.z};
    for (int i = 0; i < 3; ++i) {
        Label& l = mainstyle::MakeLabel(readout.gameObject(), std::string(1, "XYZ"[i]), "", 17, {130, 26}, Look().teal);
        l.rectTransform().Place({0, 1}, {130, 26}, {12, -6.0f - 27.0f * i}, {0, 1});
        l.wrap = false;
        *slots[i] = &l;
    }
}

Label& Field(GameObject& list, const char* name, Label*& caption, float fontSize) {
    caption = &mainstyle::MakeLabel(list, std::string(name) + "Caption", "", 16, {300, 22}, Look().muted);
    caption->upperCase = true;
    Label& value = mainstyle::MakeLabel(list, name, "", fontSize, {300, 28}, Look().text);
    value.gameObject().AddComponent<engine::Typewriter>();
    return value;
}

// The briefing scrolls in its own area above the accept button, so a long description,
// a large interface size or a short panel never pushes text out of the card; each label
// takes the height its text needs at the card's width.
void BuildMissionPanel(GameObject& panelArea, MapView& view) {
    constexpr float ACCEPT_HEIGHT = 64, MARGIN = 16;
    engine::UiImage& card = mainstyle::MakeCard(panelArea, "MissionPanel", {400, 400});
    card.rectTransform().Stretch();
    GameObject& p = card.gameObject();
    engine::ScrollRect& details = ui::CreateScrollArea(p, "Details", {400, 300}, UiColor::Clear());
    details.GetComponent<engine::RectTransform>()->Stretch({8, 8, 8, ACCEPT_HEIGHT + 2 * MARGIN});
    details.movementType = engine::ScrollMovement::Clamped;
    // A line only partly in view melts into the card instead of being sliced.
    auto& fade = details.gameObject().AddComponent<engine::EdgeFade>();
    fade.color = Look().card;
    fade.depth = Look().edgeFade;
    view.missionDetails = &details;
    // Tab stops on the briefing, so a keyboard or a controller can scroll it (the arrows
    // then scroll it instead of panning the map).
    view.missionDetailsFocus = &details.gameObject().AddComponent<engine::Selectable>();
    GameObject& list = details.content->gameObject();
    auto& column = *list.GetComponent<engine::VerticalLayoutGroup>();
    column.padding = {16, 16, 12, 12};
    column.spacing = 4;
    view.uiSubtitle = &mainstyle::MakeLabel(list, "Heading", "", 23, {400, 32}, Look().amber);
    view.uiSubtitle->font = engine::fonts::FANCY;
    view.uiSubtitle->upperCase = true;
    view.missionDsc = &Field(list, "MissionDescription", view.uiTask, 20);
    view.missionRewards = &Field(list, "MissionRewards", view.uiRewards, 20);
    view.missionTime = &Field(list, "MissionTime", view.uiTime, 20);
    view.missionDifficulty = &Field(list, "MissionDifficulty", view.uiDifficulty, 20);
    // Across the card (less its margins), so it fits the narrow panel of a wide window at
    // any interface size.
    engine::Button& accept = mainstyle::MakeButton(p, "AcceptButton", "", {280, ACCEPT_HEIGHT}, 24);
    engine::RectTransform& at = accept.rectTransform();
    at.anchorMin = {0, 0};
    at.anchorMax = {1, 0};
    at.pivot = {0.5f, 0};
    at.anchoredPosition = {0, MARGIN};
    at.sizeDelta = {-4 * MARGIN, ACCEPT_HEIGHT};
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
