#pragma once
// Kelvane::MainController: runs the main scene "Mobile Main". It creates the story page,
// the side windows, the controls panel and the status displays from templates, keeps the
// windows in one list, opens a window by hiding the others and the panel first (the
// window protocol), shows the panel again when a window is closed, answers the escape key
// and loads the other scenes, always through the scene transition on its object. It sits on one object with the scene transition, the checkpoint manager and the
// modal dialog controller; it is the story page's host and the modal dialog's window host.
//
// Scenes that are not registered (a test's lone main scene) and windows that are not built
// yet are reported with an information line
// ("<name> is not available yet") and nothing else happens. Once a scene change has
// started, the escape key and further scene changes are ignored.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "game/shell/WindowHost.h"
#include "game/story/StoryPageHost.h"
#include "game/ui/DialogueView.h"

namespace Kelvane {

class StoryView;
class CharacterSheetView;
class ControlsPanelView;
class MapView;
class OptionsView;
class ObjectivesTrackerView;
class SecretsView;
class GalleryView;
class CheckpointsManagerView;
class ModalController;
class SceneTransition;
struct Checkpoint;

// The label of a window for the panel's enabling rule: its class name without "View".
template <class T>
inline constexpr std::string_view PANEL_LABEL = "";
template <>
inline constexpr std::string_view PANEL_LABEL<StoryView> = "Story";
template <>
inline constexpr std::string_view PANEL_LABEL<MapView> = "Map";
template <>
inline constexpr std::string_view PANEL_LABEL<SecretsView> = "Secrets";
template <>
inline constexpr std::string_view PANEL_LABEL<CharacterSheetView> = "CharacterSheet";
template <>
inline constexpr std::string_view PANEL_LABEL<CheckpointsManagerView> = "CheckpointsManager";
template <>
inline constexpr std::string_view PANEL_LABEL<GalleryView> = "Gallery";

class MainController : public engine::Component, public StoryPageHost, public WindowHost {
public:
    static inline engine::Ref<MainController> Instance;

    // --- Set in the layout ---------------------------------------------------------------
    engine::GameObject* container = nullptr;
    engine::Template storyViewPrefab;
    engine::Template characterSheetViewPrefab, secretsViewPrefab, optionsViewPrefab, mapViewPrefab;
    engine::Template galleryViewPrefab, checkpointsViewPrefab;
    engine::Template controlsPanelViewPrefab, objectivesPrefab, statusPrefab;

    // --- State ---------------------------------------------------------------------------
    Kelvane::StoryView* storyView = nullptr;
    CharacterSheetView* characterSheetView = nullptr;
    SecretsView* secretsView = nullptr;
    GalleryView* galleryView = nullptr;
    OptionsView* optionsView = nullptr;
    CheckpointsManagerView* checkpointsView = nullptr;
    MapView* mapView = nullptr;
    ControlsPanelView* controlsPanelView = nullptr;
    ObjectivesTrackerView* objectivesView = nullptr;
    bool isMapFunctional = false;
    bool isSecretsFunctional = false;
    std::vector<engine::Ref<DialogueView>> dialogues;
    SceneTransition* sceneTransition = nullptr;  // on the same object

    Kelvane::StoryView* StoryView() const { return storyView; }

    // The window protocol: hides every visible window, then shows the first window of
    // type T (after 1.75 s while the story picture is being shown; always on a later
    // frame). Nothing happens when there is no such window.
    template <class T>
    void ShowUIWindow() {
        for (const auto& ref : dialogues)
            if (T* window = dynamic_cast<T*>(ref.get())) {
                ShowWindow(*window);
                return;
            }
    }
    // ShowUIWindow, then the panel button of that window is disabled.
    template <class T>
    void ShowUIWindowManually() {
        ShowUIWindow<T>();
        SetPanelButtonActive(PANEL_LABEL<T>);
    }
    void ShowStoryOnSceneLoaded();
    // The options window by the window protocol (the panel's options button).
    void OpenOptionsWindow();
    void HideVisibleDialogues();
    void ActivatePanelButtons();
    bool IsStoryImageAnimationTriggered() const;
    bool IsDialogueHideAnimationTriggered() const;

    void LoadMenu();
    void ReloadMainScene();

    // --- StoryPageHost -------------------------------------------------------------------
    void SetMapFunctional(bool value) override { isMapFunctional = value; }
    void SetSecretsFunctional(bool value) override { isSecretsFunctional = value; }
    void OpenMapWindow() override;
    void OpenSecretsWindow() override;
    void OpenCheckpointsWindow() override;
    void DisableMapAcceptMissionBtn() override;
    bool CanLoadBoardgame() const override;
    bool CanLoadIntroScene() const override;
    void LoadBoardgame() override;
    void LoadIntroScene() override;
    void AskYesNo(const std::string& question, std::function<void()> yes) override;
    bool IsModalOpen() const override;
    bool IsSceneChanging() const override { return leaving_; }
    CheckpointsManager* Checkpoints() override;

    // --- WindowHost ----------------------------------------------------------------------
    void AddWindow(DialogueView& window) override { dialogues.emplace_back(window); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowWindow(DialogueView& window);
    void SetPanelButtonActive(std::string_view label);
    void CreateWindows();
    void CreatePanelAndDisplays();
    template <class T>
    T* CreateWindow(const engine::Template& prefab);
    engine::Coroutine ShowDialogue(engine::Ref<DialogueView> window);
    void OnEscape();
    // Starts the transition to the scene when its layout exists; otherwise logs that it
    // is not available. Returns whether the change started.
    bool LoadSceneIfAvailable(std::string_view scene);
    void NotAvailable(std::string_view what) const;
    void OnCheckpointLoaded(const Checkpoint& checkpoint);
    void StartNewGameWithoutIntro();

    engine::Subscription closeSub_;
    engine::Subscription checkpointSub_;
    bool leaving_ = false;  // a scene change is under way
};

}  // namespace Kelvane
