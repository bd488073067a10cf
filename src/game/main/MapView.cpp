/*
 * Pans and zooms the map in a scroll view, shows the mission behind a chosen site and starts it on
 * acceptance. Buttons, keys, wheel and pinch end in the same few scroll and zoom methods; a scroll
 * starts a tween whose change events write the position back. A site click loads its mission,
 * fills the panel and arms the accept button, and Accept does nothing until all of that has
 * happened. The picture's scale depends on the zoom step and the interface size, so MapZoom has to
 * run whenever either changes.
 */
#include "game/main/MapView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Curve.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"
#include "game/gamebook/MissionTags.h"
#include "game/main/MainController.h"
#include "game/shell/ModalController.h"
#include "game/storage/LocalStorage.h"
#include "game/shell/ClickSound.h"
#include "game/shell/SpeechManager.h"
#include "game/story/StoryView.h"

namespace Kelvane {
namespace {

// Changes A to Z only. The bytes of a multi-byte UTF-8 character fall outside that range and pass
// through unchanged.
std::string ToLowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Fixed2(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    return buf;
}

}  // namespace

// --- MapView --------------------------------------------------------------------------------

void MapView::Awake() {
    DialogueView::Awake();
    hSub_ = horizontalTween.OnChange.Subscribe([this](float v) { ChangeHorizontalPosition(v); });
    vSub_ = verticalTween.OnChange.Subscribe([this](float v) { ChangeVerticalPosition(v); });
    if (missionAccept) acceptSub_ = missionAccept->onClick.Subscribe([this] { Accept(); });
    if (auto* focus = GetComponent<FocusNavigator>()) {
        focusSub_ = focus->OnFocusChanged.Subscribe([this](engine::Selectable* s) {
            if (auto* choice = s ? s->GetComponent<MapChoiceView>() : nullptr) {
                const auto* rect = choice->GetComponent<engine::RectTransform>();
                // Undoes the plan-to-layout conversion; layout y grows upwards and plan y
                // downwards, hence the sign. A marker at (1200, -540) gives the plan point (800,
                // 360).
                if (rect) CenterOn({rect->anchoredPosition.x / MAP_UNITS_PER_PLAN, -rect->anchoredPosition.y / MAP_UNITS_PER_PLAN});
                SpeakSite(*choice);
            }
        });
    }
}

void MapView::Start() {
    gm = GamebookManager::Instance.get();
    // Stays off until a site click has filled the panel; UpdateMissionDataUI switches it on.
    if (missionAccept) missionAccept->interactable = false;
    currentZoomIndex = 0;
    MapZoom();
    RefreshText();
    const LocalStorage* prefs = world().services().Find<LocalStorage>();
    if (missionDsc && prefs && prefs->Language() != "en") missionDsc->fontSize -= 2;
}

void MapView::Show() {
    DialogueView::Show();
    // The start position is a fraction of the scroll range, so it waits for the first
    // opening, when the window has its laid-out size.
    if (!startPlaced_ && mapContainer) {
        // The scroll range is the content size less the viewport size, so a fraction set against
        // stale sizes would land elsewhere. startPlaced_ then lets later openings keep the
        // position the player left.
        engine::ForceUpdateCanvases(world());
        if (InterfaceZoom() != appliedInterface_) MapZoom();
        mapContainer->SetNormalizedPosition(START_POSITION);
        startPlaced_ = true;
    }
    const MainController* controller = MainController::Instance.get();
    if (locationsContainer) locationsContainer->SetActive(controller && controller->isMapFunctional);
    // Read aloud by its title; the sites are read as the focus reaches them.
    if (SpeechManager* speech = SpeechManager::Instance.get(); speech && uiTitle) speech->ReadWindow(*this, {uiTitle->text});
}

// Loads the mission separately from a click: nothing is stored in the site, the panel keeps its
// text and the accept button is not armed, so moving the focus commits the player to nothing.
void MapView::SpeakSite(const MapChoiceView& choice) {
    SpeechManager* speech = SpeechManager::Instance.get();
    if (!speech || !speech->Enabled() || !gm || !gm->HasStory()) return;
    // The words the mission panel shows for the site once it is chosen.
    const std::shared_ptr<MissionData> data = gm->MissionFromKnot(choice.pathToKnot, true);
    if (!data) return;
    const std::pair<engine::Label*, const std::string*> fields[] = {
        {uiTask, &data->description}, {uiRewards, &data->rewards}, {uiTime, &data->time}, {uiDifficulty, &data->difficulty}};
    std::string text;
    // Empty values are skipped together with their captions, and a missing caption label leaves
    // the bare value. A caption "Time" with the value "2 days" adds "Time: 2 days. ".
    for (const auto& [caption, value] : fields)
        if (!value->empty()) text += (caption ? caption->text + ": " : std::string()) + *value + ". ";
    speech->SayInWindow(*this, std::move(text));
}

void MapView::RefreshText() {
    if (!gm) return;
    if (missionAcceptLabel) missionAcceptLabel->text = ToUpperUtf8(gm->UiText("ui_accept"));
    const std::pair<engine::Label*, const char*> captions[] = {
        {uiTitle, "ui_world_map"}, {uiSubtitle, "ui_mission_description"}, {uiHeading, "ui_camp_one"},
        {uiTask, "ui_task"},       {uiRewards, "ui_rewards"},               {uiTime, "ui_time"},
        {uiDifficulty, "ui_difficulty"}};
    for (const auto& [label, key] : captions)
        if (label) label->text = gm->UiText(key);
}

void MapView::Update() {
    // While the window is hidden its tweens are not advanced and no keys or touches are read.
    if (!isVisible) return;
    if (InterfaceZoom() != appliedInterface_) MapZoom();  // the interface size was changed
    if (mapContainer && mapContainer->content) {
        const engine::UiRect& content = mapContainer->content->canvasRect();
        if (x) x->text = "X: " + Fixed2(content.x / 10);
        if (y) y->text = "Y: " + Fixed2(content.YMax() / 100);
    }
    const float dt = static_cast<float>(world().time().deltaTime());
    horizontalTween.Loop(dt);
    verticalTween.Loop(dt);
    Keys();
    Pinch();
}

void MapView::Keys() {
    const engine::Input& input = world().input();
    if (ModalController* modal = ModalController::Instance.get(); modal && modal->IsOpen()) return;
    if (missionDetails) {
        constexpr float STICK_DEAD_ZONE = 0.25f, FULL_TILT_UNITS_PER_SECOND = 1400;
        const float stick = input.GetPadAxis(engine::PadAxis::RightY);
        // Multiplying by the frame time keeps the speed equal at any frame rate: half tilt over
        // 0.02 s scrolls 0.5 * 1400 * 0.02 = 14 units. Tilts up to 0.25 are ignored, so a stick
        // resting slightly off centre does not scroll.
        if (std::fabs(stick) > STICK_DEAD_ZONE)
            mainstyle::WindowScroll::ScrollBy(*missionDetails, stick * FULL_TILT_UNITS_PER_SECOND * static_cast<float>(world().time().deltaTime()));
    }
    const auto* focus = GetComponent<FocusNavigator>();
    // With the briefing focused, up and down move its text instead of the map; left and right go
    // to the map either way.
    if (missionDetails && missionDetailsFocus && focus && focus->focused() == missionDetailsFocus) {
        if (input.GetKeyDown(engine::Key::Up)) mainstyle::WindowScroll::ScrollBy(*missionDetails, -DETAILS_STEP);
        if (input.GetKeyDown(engine::Key::Down)) mainstyle::WindowScroll::ScrollBy(*missionDetails, DETAILS_STEP);
    } else {
        if (input.GetKeyDown(engine::Key::Up)) OnScrollButtonClick("up");
        if (input.GetKeyDown(engine::Key::Down)) OnScrollButtonClick("down");
    }
    if (input.GetKeyDown(engine::Key::Left)) OnScrollButtonClick("left");
    if (input.GetKeyDown(engine::Key::Right)) OnScrollButtonClick("right");
    if (input.GetKeyDown(engine::Key::PageUp)) OnZoomInBtnClick();
    if (input.GetKeyDown(engine::Key::PageDown)) OnZoomOutBtnClick();
}

void MapView::Pinch() {
    const engine::Input& input = world().input();
    if (input.touchCount() < 2) {
        // Zero means that no pinch is running. Lifting a finger resets it, so the next pinch
        // measures from its own starting distance.
        pinchStart_ = 0;
        return;
    }
    const engine::Vector2 a = input.GetTouch(0).position, b = input.GetTouch(1).position;
    const float distance = (a - b).Length();
    if (pinchStart_ <= 0) {
        // Two touches on the same spot give a distance of 0 and leave the pinch unstarted, which
        // keeps the division below from dividing by zero.
        pinchStart_ = distance;
        return;
    }
    // One zoom step per quarter of spread, so a slow pinch walks through the steps.
    const float ratio = distance / pinchStart_;
    // From a start of 200, a spread of 251 zooms in and becomes the new base, so the next step
    // needs more than 313.75. The base moves even when the zoom is already at its last step, so
    // reversing the fingers is measured from there.
    if (ratio > 1.25f) {
        OnZoomInBtnClick();
        pinchStart_ = distance;
    } else if (ratio < 0.8f) {
        OnZoomOutBtnClick();
        pinchStart_ = distance;
    }
}

void MapView::OnScrollButtonClick(const std::string& dir) {
    // The normalized vertical position is 1 at the top, so going down subtracts.
    if (dir == "down") ScrollVertical(-SCROLL_STEP);
    else if (dir == "up") ScrollVertical(SCROLL_STEP);
    else if (dir == "right") ScrollHorizontal(SCROLL_STEP);
    else if (dir == "left") ScrollHorizontal(-SCROLL_STEP);
}

void MapView::OnZoomInBtnClick() {
    // This bound and the one in OnZoomOutBtnClick keep the index within 0 to 4, which the array
    // lookups in ContentScale and MapZoom rely on without checking.
    if (currentZoomIndex >= static_cast<int>(zoomLvl.size()) - 1) return;
    ++currentZoomIndex;
    MapZoom();
}

void MapView::OnZoomOutBtnClick() {
    if (currentZoomIndex <= 0) return;
    --currentZoomIndex;
    MapZoom();
}

// Falls back to 1 when a link on the way to the scaler is missing or its zoom is not positive,
// because ContentScale divides by the result.
float MapView::InterfaceZoom() const {
    const auto* rect = mapContainer ? mapContainer->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    const auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    return scaler && scaler->zoom > 0 ? scaler->zoom : 1.0f;
}

void MapView::MapZoom() {
    if (!mapContainer || !mapContainer->content) return;
    // Rescaling changes the scroll range, so the position is taken before it and put back at the
    // end, which keeps the same fraction of the range across a zoom step.
    const engine::Vector2 kept = mapContainer->normalizedPosition();
    // Must come before ContentScale, which divides by it. At zoom step 1.0 and interface size 2
    // the picture is scaled to 0.5 and the markers on it by 2, which cancels out to 1.
    appliedInterface_ = InterfaceZoom();
    const float scale = ContentScale();
    mapContainer->content->localScale = {scale, scale};
    // The markers and the camp's name undo the picture's share of the interface size, so
    // on screen they grow with it.
    std::vector<engine::RectTransform*> grown = mapLabels;
    if (locationsContainer)
        for (engine::GameObject* marker : locationsContainer->Children())
            if (auto* rect = marker->GetComponent<engine::RectTransform>()) grown.push_back(rect);
    for (engine::RectTransform* rect : grown)
        if (rect) rect->localScale = {appliedInterface_, appliedInterface_};
    if (z) z->text = "Z: " + std::to_string(zAxisPreset[static_cast<std::size_t>(currentZoomIndex)]);
    mapContainer->SetNormalizedPosition(kept);
}

void MapView::ScrollHorizontal(float step) {
    if (!mapContainer) return;
    const float from = mapContainer->horizontalNormalizedPosition();
    const float target = from + step;
    // From 0.2 a step right aims at 0.5 and runs, while a step left aims at -0.1 and is dropped
    // without starting a tween.
    if (target >= 1 || target <= 0) return;
    horizontalTween.Tween(from, target, SCROLL_SECONDS, engine::Curve::EaseInOut());
}

void MapView::ScrollVertical(float step) {
    if (!mapContainer) return;
    const float from = mapContainer->verticalNormalizedPosition();
    const float target = from + step;
    if (target >= 1 || target <= 0) return;
    verticalTween.Tween(from, target, SCROLL_SECONDS, engine::Curve::EaseInOut());
}

void MapView::ChangeHorizontalPosition(float value) {
    if (mapContainer) mapContainer->SetHorizontalNormalizedPosition(value);
}

void MapView::ChangeVerticalPosition(float value) {
    if (mapContainer) mapContainer->SetVerticalNormalizedPosition(value);
}

void MapView::CenterOn(engine::Vector2 planPoint) {
    if (!mapContainer) return;
    const engine::Vector2 content = mapContainer->contentSize(), view = mapContainer->viewportSize();
    const float scale = ContentScale();
    const auto normalized = [](float at, float contentLength, float viewLength) {
        const float room = contentLength - viewLength;
        // Puts the point in the middle of the viewport, as far as the edges allow. With content
        // 1200 wide and a viewport of 800 there are 400 to scroll: a point at 600 gives (600 -
        // 400) / 400 = 0.5, and one at 200 gives -0.5, clamped to 0. Content that fits the
        // viewport gives 0 instead of a division by zero.
        return room > 0 ? std::clamp((at - viewLength / 2) / room, 0.0f, 1.0f) : 0.0f;
    };
    // A tween still running would overwrite the new position at its next Loop.
    horizontalTween.Stop();
    verticalTween.Stop();
    const float units = scale * MAP_UNITS_PER_PLAN;
    mapContainer->SetNormalizedPosition({normalized(planPoint.x * units, content.x, view.x),
                                         1 - normalized(planPoint.y * units, content.y, view.y)});
}

engine::UiColor MapView::GetColorByDifficulty(const std::string& difficulty) {
    if (difficulty == "MEDIUM") return engine::UiColor::Rgb(227, 210, 21);
    if (difficulty == "HARD") return engine::UiColor::Rgb(197, 27, 66);
    return engine::UiColor::Rgb(37, 197, 27);
}

void MapView::UpdateMissionDataUI(const MissionData& data) {
    // The story tags a mission EASY, MEDIUM or HARD (the colour follows the tag); the reader
    // sees the word in the story's language where the ui script has it.
    // Upper-cased like the other tag values.
    const std::string difficulty =
        gm ? ToUpperUtf8(gm->UiTextOr("ui_difficulty_" + ToLowerAscii(data.difficulty), data.difficulty)) : data.difficulty;
    const std::pair<engine::Label*, const std::string*> fields[] = {
        {missionDsc, &data.description}, {missionRewards, &data.rewards}, {missionTime, &data.time},
        {missionDifficulty, &difficulty}};
    for (const auto& [label, text] : fields) {
        if (!label) continue;
        if (auto* typewriter = label->GetComponent<engine::Typewriter>()) typewriter->Type(*text);
        else label->text = *text;
    }
    if (missionDifficulty) {
        const engine::UiColor color = GetColorByDifficulty(data.difficulty);
        missionDifficulty->color = color;
        missionDifficulty->shadowColor = {color.r, color.g, color.b, 0.45f};
    }
    if (missionAccept) missionAccept->interactable = true;
}

void MapView::ArmAccept(MapChoiceView& choice) { armed_ = &choice; }

void MapView::Accept() {
    PlayClickSound(world());
    MapChoiceView* choice = armed_.get();
    if (!missionAccept || !missionAccept->interactable || !choice || !choice->missionData || !gm) return;
    // A refused jump leaves the mission record, the button and the armed site alone, so the player
    // can press again. The record is replaced only once the story has moved.
    if (!gm->JumpTo(choice->pathToKnot)) return;
    gm->MissionData = choice->missionData;
    missionAccept->interactable = false;
    armed_.reset();
    MainController* controller = MainController::Instance.get();
    if (!controller) return;
    // MapView::Show reads this to decide whether the sites appear, so the next opening of the map
    // hides them.
    controller->isMapFunctional = false;
    if (StoryView* page = controller->StoryView()) page->RefreshView();
    controller->ShowUIWindow<StoryView>();
}

// --- Locations ------------------------------------------------------------------------------

void MapChoiceView::Awake() {
    mapView = gameObject().GetComponentInParent<MapView>();
    gm = GamebookManager::Instance.get();
    mapBtn = GetComponent<engine::Button>();
    if (mapBtn) mapBtn->onClick.Subscribe([this] { OnMapChoiceViewClick(); }).Release();
}

void MapChoiceView::Start() {
    if (!gm) gm = GamebookManager::Instance.get();
    // A mission already won cannot be chosen again: for "mission_relay" this asks about the knot
    // "mission_relay.victory". Without a story the button keeps the state it has.
    if (mapBtn && gm && gm->HasStory()) mapBtn->interactable = !gm->IsKnotRead(pathToKnot + ".victory");
}

void MapChoiceView::OnMapChoiceViewClick() {
    PlayClickSound(world());
    if (!gm || !gm->HasStory() || !mapView) return;
    std::shared_ptr<MissionData> data = gm->MissionFromKnot(pathToKnot, true);
    if (!data) return;  // logged; the panel and the accept button stay as they were
    // Stored before arming, because Accept turns away a site that has no missionData.
    missionData = std::move(data);
    mapView->UpdateMissionDataUI(*missionData);
    mapView->ArmAccept(*this);
}

void MapWheelZoom::OnScroll(engine::PointerEventData& data) {
    if (!mapView) return;
    if (data.scrollDelta.y > 0) mapView->OnZoomInBtnClick();
    else if (data.scrollDelta.y < 0) mapView->OnZoomOutBtnClick();
}

}  // namespace Kelvane
