#pragma once
// The main scene with its side windows, opened on the panel test story. Until the scene
// builds a window itself, the fixture adds it under the controller's container and to its
// window list, as the controller does.

#include "MainSceneFixture.h"
#include <type_traits>

#include "engine/widgets/Canvas.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/main/CharacterSheetView.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/main/ControlsPanelView.h"
#include "game/main/MainController.h"
#include "game/main/MapView.h"
#include "game/main/SecretsView.h"
#include "game/main/StatusViews.h"
#include "game/gamebook/Constants.h"
#include "game/shell/GalleryView.h"
#include "game/shell/ModalController.h"
#include "game/story/StoryView.h"

namespace Kelvane {

class SideWindowsTest : public MainSceneTest {
protected:
    // Opens the panel story (at `knot` when given), makes sure every window exists and
    // waits until the story page is shown.
    void OpenWindows(const std::string& knot = "", const std::filesystem::path& story = TestStory("panel")) {
        Open(story, knot);
        Ensure<CharacterSheetView>(CharacterSheetTemplate(), true);
        Ensure<SecretsView>(SecretsViewTemplate(), true);
        Ensure<MapView>(MapViewTemplate(), true);
        Ensure<ObjectivesTrackerView>(ObjectivesTrackerTemplate(), false);
        Ensure<PlayerInfoView>(StatusTemplate(), false);
        Ensure<ControlsPanelView>(ControlsPanelTemplate(), false);
        if (!controllerBuildsPanel()) {
            // The panel is drawn over the windows, the tracker and the status row under them.
            Find<ControlsPanelView>().gameObject().SetAsLastSibling();
            auto& hub = *world->FindComponent<HubLayout>();
            hub.objectives = Find<ObjectivesTrackerView>().GetComponent<engine::RectTransform>();
            hub.panel = Find<ControlsPanelView>().GetComponent<engine::RectTransform>();
        }
        StepUntil([this] { return page().isVisible; }, 200);
    }

    template <class T>
    T& Find() const {
        T* found = world->FindComponent<T>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    MapView& map() const { return Find<MapView>(); }
    SecretsView& secrets() const { return Find<SecretsView>(); }
    CharacterSheetView& sheet() const { return Find<CharacterSheetView>(); }

    // Opens a window through the window protocol and lets it fade in.
    template <class T>
    void OpenWindow() {
        controller().ShowUIWindow<T>();
        StepUntil([this] { return Find<T>().isVisible; }, 200);
        StepSeconds(0.4);
    }
    void SetInt(const char* name, int value) { gamebook().Story().SetVariable(name, ink::Value(value)); }
    // Sets a list variable to one item of the given list definition.
    void SetItem(const char* variable, const char* origin, const char* item, int value) {
        ink::List list;
        list.items.push_back({origin, item, value});
        list.origins.push_back(origin);
        gamebook().Story().SetVariable(variable, ink::Value(list));
    }
    void SetItems(const char* variable, const char* origin, const std::vector<std::pair<std::string, int>>& items) {
        ink::List list;
        for (const auto& [item, value] : items) list.items.push_back({origin, item, value});
        list.origins.push_back(origin);
        gamebook().Story().SetVariable(variable, ink::Value(list));
    }
    static std::string Text(const engine::Label* label) { return label ? label->text : "<no label>"; }
    // Sets the story up for one window (panel, map_out, map_in, secrets, sheet, gallery,
    // viewer, checkpoints, tooltip: the panel with the pointer on a button) and opens it.
    void StageWindow(const std::string& window) {
        SetItems("team", "team", {{"detective", 3}, {"doctor", 4}, {"hacker", 5}});
        SetInt("prestige", 14);
        SetInt("knowledge", 13);
        SetInt("knowledge_planet_points", 4);
        SetInt("knowledge_field_points", 9);
        SetItem("knowledge_planet", "knowledge_level", "medium", 2);
        SetItem("knowledge_field", "knowledge_level", "high", 3);
        page().HideImage();
        StepSeconds(2);
        if (window == "panel") {
            controller().HideVisibleDialogues();
            Find<ControlsPanelView>().Show();
        } else if (window == "secrets") {
            controller().isSecretsFunctional = true;
            OpenWindow<SecretsView>();
            secrets().cullmanField[2]->SetIsOn(true);
        } else if (window == "sheet") {
            OpenWindow<CharacterSheetView>();
        } else if (window == "gallery" || window == "viewer") {
            SetItems("images", "images", {{"picture_01_normal", 1}, {"picture_02_normal", 2}, {"picture_05_normal", 5}});
            OpenWindow<GalleryView>();
            if (window == "viewer")
                for (engine::GameObject* thumbnail : Find<GalleryView>().galleryImages)
                    if (thumbnail->name() == "picture_02") Find<GalleryView>().OnArtClick(*thumbnail);
        } else if (window == "checkpoints") {
            const bool ru = gamebook().UiText("ui_checkpoints") != "Checkpoints";
            for (const auto& [id, label] : {std::pair{1, ru ? "Отлёт с Земли" : "Departure from Earth"},
                                             std::pair{2, ru ? "Посадка на Зувад" : "Landing on Zuvad"}})
                controller().Checkpoints()->AddCheckpoint(
                    Checkpoint(id, label, gamebook().GetCurrentGamebookState(), std::make_shared<RenderedContent>()));
            OpenWindow<CheckpointsManagerView>();
            Find<CheckpointsManagerView>().checkpointsToggle[1]->GetComponent<engine::Toggle>()->SetIsOn(true);
        } else if (window == "tooltip") {
            controller().HideVisibleDialogues();
            Find<ControlsPanelView>().Show();
            StepSeconds(1);
            auto& button = *Find<ControlsPanelView>().panelButtons[Constants::GALLERY_BTN]->GetComponent<engine::RectTransform>();
            engine::Vector2 c[4];
            button.CanvasCorners(c);
            world->input().MoveMouse(button.canvas()->CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2}));
        } else {
            OpenWindow<MapView>();
            if (window == "map_in") {
                for (int i = 0; i < 3; ++i) map().OnZoomInBtnClick();
                for (MapChoiceView* c : world->FindComponents<MapChoiceView>())
                    if (c->pathToKnot == "mission_relay") c->mapBtn->onClick.Invoke();
                map().CenterOn({800, 420});
            }
        }
        StepSeconds(4);
    }

private:
    // Whether the scene controller makes the panel itself (it then wires the layout too).
    bool controllerBuildsPanel() const { return builtByScene_; }
    bool builtByScene_ = false;

    template <class T>
    void Ensure(const engine::Template& tmpl, bool) {
        if (world->FindComponent<T>()) {
            builtByScene_ = true;
            return;
        }
        engine::GameObject& object = world->Instantiate(tmpl, controller().container);
        if constexpr (!std::is_base_of_v<DialogueView, T>) {
            object.SetAsFirstSibling();
            return;
        } else {
        // Before the modal dialog, which stays last.
        auto& list = controller().dialogues;
        if (auto* view = object.GetComponent<T>()) list.insert(list.begin() + (list.empty() ? 0 : 1), engine::Ref<DialogueView>(view));
        }
    }
};

}  // namespace Kelvane
