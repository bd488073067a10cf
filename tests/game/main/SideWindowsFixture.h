#pragma once
// The main scene with its side windows, opened on the panel test story. Until the scene
// builds a window itself, the fixture adds it under the controller's container and to its
// window list, as the controller does.

#include "MainSceneFixture.h"
#include <type_traits>

#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/CharacterSheetView.h"
#include "game/main/ControlsPanelView.h"
#include "game/main/MainController.h"
#include "game/main/MapView.h"
#include "game/main/SecretsView.h"
#include "game/main/StatusViews.h"
#include "game/gamebook/Constants.h"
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
