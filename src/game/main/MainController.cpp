/*
 * Builds the main scene's windows on waking, then moves the player between them and out to other
 * scenes. CreateWindow adds each view it builds to dialogues; opening a window hides the visible
 * ones in that list, and the escape key walks it backwards. ActivatePanelButtons brings the
 * controls panel back after a close button or the escape key hides a window. Scene changes go
 * through LoadSceneIfAvailable, where leaving_ lets one through and blocks the rest. Awake has to
 * come first, since it sets sceneTransition and the view pointers.
 */
#include "game/main/MainController.h"

#include <utility>

#include "engine/widgets/UiFactory.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/CharacterSheetView.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/main/ControlsPanelView.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/GalleryView.h"
#include "game/main/MapView.h"
#include "game/main/SecretsView.h"
#include "game/main/StatusViews.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/shell/SceneNames.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SoundManager.h"
#include "game/story/StoryView.h"

namespace Kelvane {

// The jump to character_creation comes before CreateWindows, so the story page is created with the
// gamebook already at its starting knot. The panel and displays come after the windows because
// their place among the container's children is set around them.
void MainController::Awake() {
    Instance = this;
    sceneTransition = &SceneTransition::On(gameObject());
    StartNewGameWithoutIntro();
    CreateWindows();
    CreatePanelAndDisplays();
    // This subscription is kept while the component is disabled, unlike closeSub_, which OnDisable
    // drops.
    if (CheckpointsManager* checkpoints = Checkpoints())
        checkpointSub_ = checkpoints->OnCheckpointLoaded.Subscribe([this](const Checkpoint& c) { OnCheckpointLoaded(c); });
}

// PANEL_LABEL has no specialisation for OptionsView, so this uses ShowUIWindow and marks no panel
// button.
void MainController::OpenOptionsWindow() { ShowUIWindow<OptionsView>(); }

template <class T>
T* MainController::CreateWindow(const engine::Template& prefab) {
    // A missing container or an empty template gives null. The view pointer then stays null, which
    // the Open...Window methods report as not available.
    if (!container || !prefab.build) return nullptr;
    T* window = world().Instantiate(prefab, container).GetComponent<T>();
    // Creation order becomes list order, and OnEscape reads it from the back, so a later window is
    // closed before an earlier one.
    if (window) dialogues.emplace_back(window);
    return window;
}

void MainController::CreateWindows() {
    if (!storyView) storyView = CreateWindow<Kelvane::StoryView>(storyViewPrefab);
    if (!characterSheetView) characterSheetView = CreateWindow<CharacterSheetView>(characterSheetViewPrefab);
    if (!secretsView) secretsView = CreateWindow<SecretsView>(secretsViewPrefab);
    if (!galleryView) galleryView = CreateWindow<GalleryView>(galleryViewPrefab);
    // The viewer joins the list before its first frame, so the back key closes it first.
    if (galleryView && galleryView->illustration) galleryView->illustration->host = this;
    if (!optionsView) optionsView = CreateWindow<OptionsView>(optionsViewPrefab);
    if (!checkpointsView) checkpointsView = CreateWindow<CheckpointsManagerView>(checkpointsViewPrefab);
    if (!mapView) mapView = CreateWindow<MapView>(mapViewPrefab);
    if (storyView) {
        // The story page's way back to the panel: its close button, at the top left.
        engine::GameObject& page = storyView->gameObject();
        engine::UiImage& icon = engine::ui::CreateImage(page, "PanelButton", engine::UiColor::White(), {60, 60});
        icon.sprite = "art/icons/panel/hub.png";
        icon.preserveAspect = true;
        icon.rectTransform().Place({0, 1}, {60, 60}, {14, -5}, {0, 1});
        auto& button = icon.gameObject().AddComponent<engine::Button>();
        button.targetGraphic = &icon;
        // The lambda captures a copy of the pointer, not this, so the click reaches the page the
        // button was built on.
        Kelvane::StoryView* target = storyView;
        button.onClick.Subscribe([target] { target->OnCloseButtonClick(); }).Release();
    }
}

void MainController::CreatePanelAndDisplays() {
    if (!container) return;
    // Behind the windows: the status row, then the tracker first of all.
    engine::GameObject* status = statusPrefab.build ? &world().Instantiate(statusPrefab, container) : nullptr;
    // The tracker is moved to the front after this, so the children end up as tracker, status row,
    // windows, panel.
    if (status) status->SetAsFirstSibling();
    if (!objectivesView && objectivesPrefab.build) {
        engine::GameObject& tracker = world().Instantiate(objectivesPrefab, container);
        tracker.SetAsFirstSibling();
        objectivesView = tracker.GetComponent<ObjectivesTrackerView>();
    }
    // Over the windows.
    if (!controlsPanelView && controlsPanelViewPrefab.build) {
        engine::GameObject& panel = world().Instantiate(controlsPanelViewPrefab, container);
        panel.SetAsLastSibling();
        controlsPanelView = panel.GetComponent<ControlsPanelView>();
        if (auto* focus = panel.GetComponent<FocusNavigator>())
            focus->scopes = {&panel, objectivesView ? &objectivesView->gameObject() : nullptr};
    }
    // Runs last because it links the status row to the tracker and the panel, which must exist by
    // now. A display that was not built is passed as null.
    if (HubLayout* hub = status ? status->GetComponent<HubLayout>() : nullptr) {
        hub->objectives = objectivesView ? objectivesView->GetComponent<engine::RectTransform>() : nullptr;
        hub->panel = controlsPanelView ? controlsPanelView->GetComponent<engine::RectTransform>() : nullptr;
    }
}

void MainController::StartNewGameWithoutIntro() {
    // A new game begins in the intro scene, which ends by jumping to character creation.
    // Until that scene exists, a story that never got past the intro starts there at once,
    // as the intro's skip button would do.
    GamebookManager* gamebook = GamebookManager::Instance.get();
    // Once character_creation has been read, a resumed story keeps its position when the scene
    // loads again.
    if (CanLoadIntroScene() || !gamebook || !gamebook->HasStory() || gamebook->IsKnotRead("character_creation"))
        return;
    world().log().Info("The scene \"" + std::string(SceneNames::INTRO) +
                       "\" is not available yet; the story starts at character_creation");
    gamebook->JumpTo("character_creation");
}

void MainController::OnEnable() {
    // The event belongs to the DialogueView class, so one subscription serves the close buttons of
    // all windows. OnEscape does not click a close button and therefore calls ActivatePanelButtons
    // itself.
    closeSub_ = DialogueView::OnCloseButtonClickEvent().Subscribe([this] { ActivatePanelButtons(); });
}

void MainController::OnDisable() { closeSub_.Unsubscribe(); }

void MainController::Start() {
    SoundManager::SwitchTo(Playlist::Story);
    Invoke("ShowStoryOnSceneLoaded", 1.0, [this] { ShowStoryOnSceneLoaded(); });
}

void MainController::OnDestroy() {
    // Another controller may have put itself in Instance during its own Awake; that newer entry
    // must survive the destruction of this one.
    if (Instance.get() == this) Instance.reset();
}

void MainController::Update() {
    if (!leaving_ && world().input().GetKeyDown(engine::Key::Escape)) OnEscape();
}

// One press undoes one thing: the story picture first, then the last visible window in the list,
// then the scene itself. With only the story page visible, the first press hides it and a press
// with nothing left visible leads to the menu.
void MainController::OnEscape() {
    if (IsStoryImageAnimationTriggered()) {
        if (storyView) storyView->HideImage();
        return;
    }
    for (auto it = dialogues.rbegin(); it != dialogues.rend(); ++it) {
        DialogueView* window = it->get();
        if (!window || !window->isVisible) continue;
        // A modal dialog is answered with no instead of just being hidden, so whoever asked gets a
        // reply. The panel is left as it was.
        if (ModalController* modal = GetComponent<ModalController>(); modal && window == modal->Modal) {
            modal->AnswerNegative();
            return;
        }
        window->Hide();
        ActivatePanelButtons();
        return;
    }
    LoadMenu();
}

// --- Window protocol -------------------------------------------------------------------------

void MainController::ShowWindow(DialogueView& window) {
    // ShowDialogue shows the panel before its wait, so Hide must stay after the start. Hiding
    // first would let ActivatePanelButtons bring the panel back beside the opening window.
    StartCoroutine(ShowDialogue(engine::Ref<DialogueView>(window)));
    if (controlsPanelView) controlsPanelView->Hide();
}

void MainController::SetPanelButtonActive(std::string_view label) {
    if (controlsPanelView) controlsPanelView->SetPanelButtonActive(label);
}

// The reference is taken by value because the coroutine outlives the call that started it. It is
// read again after the wait, and a window destroyed meanwhile is skipped.
engine::Coroutine MainController::ShowDialogue(engine::Ref<DialogueView> window) {
    HideVisibleDialogues();
    ActivatePanelButtons();
    const double wait = IsStoryImageAnimationTriggered() ? 1.75 : 0.0;
    co_await engine::WaitSeconds{wait};
    if (DialogueView* shown = window.get()) shown->Show();
}

void MainController::ShowStoryOnSceneLoaded() {
    ShowUIWindowManually<Kelvane::StoryView>();
    // How a save was carried over a story update, said once, over the page it led to.
    GamebookManager* gm = GamebookManager::Instance.get();
    ModalController* modal = GetComponent<ModalController>();
    // The exchange empties pendingNotice as its text is handed over, so a reload of the scene does
    // not repeat it. Without a modal controller the notice stays pending.
    if (gm && modal && !gm->pendingNotice.empty()) modal->Choice(std::exchange(gm->pendingNotice, std::string()));
}

void MainController::HideVisibleDialogues() {
    // The loop runs over the live vector, so nothing reached from Hide may add a window to
    // dialogues.
    for (const auto& ref : dialogues)
        if (DialogueView* window = ref.get(); window && window->isVisible) window->Hide();
}

void MainController::ActivatePanelButtons() {
    if (!controlsPanelView) return;
    controlsPanelView->Show();
    // Undoes the disabling of a single button by SetPanelButtonActive. ShowUIWindowManually
    // therefore sets its label after ShowUIWindow.
    controlsPanelView->SetPanelButtonsActive();
}

bool MainController::IsStoryImageAnimationTriggered() const { return storyView && storyView->IsImageAnimationShowing(); }

bool MainController::IsDialogueHideAnimationTriggered() const {
    // Any state name containing "Hide" counts, with case respected, and windows no longer marked
    // visible are checked too.
    for (const auto& ref : dialogues)
        if (const DialogueView* window = ref.get())
            if (window->GetCurrentAnimationState().find("Hide") != std::string::npos) return true;
    return false;
}

// --- Windows and scenes that come later ------------------------------------------------------

void MainController::NotAvailable(std::string_view what) const {
    world().log().Info(std::string(what) + " is not available yet");
}

void MainController::OpenMapWindow() {
    if (mapView) ShowUIWindowManually<MapView>();
    else NotAvailable("The world map");
}

void MainController::OpenSecretsWindow() {
    if (secretsView) ShowUIWindowManually<SecretsView>();
    else NotAvailable("The secrets window");
}

void MainController::OpenCheckpointsWindow() {
    if (checkpointsView) ShowUIWindowManually<CheckpointsManagerView>();
    else NotAvailable("The checkpoints window");
}

void MainController::DisableMapAcceptMissionBtn() {
    if (mapView && mapView->missionAccept) mapView->missionAccept->interactable = false;
}

// The layout is checked before leaving_ is set, so a request for an unregistered scene leaves the
// controller fully usable. Nothing here sets leaving_ back to false; the next main scene starts
// with a new controller.
bool MainController::LoadSceneIfAvailable(std::string_view scene) {
    if (leaving_) return false;
    if (!world().scenes().HasLayout(scene)) {
        NotAvailable("The scene \"" + std::string(scene) + "\"");
        return false;
    }
    // The scene is replaced when the overlay has covered it; the page's destruction then
    // saves its lines.
    leaving_ = true;
    sceneTransition->StartLoadScene(std::string(scene));
    return true;
}

bool MainController::CanLoadBoardgame() const { return world().scenes().HasLayout(SceneNames::BOARDGAME); }
bool MainController::CanLoadIntroScene() const { return world().scenes().HasLayout(SceneNames::INTRO); }
void MainController::LoadMenu() { LoadSceneIfAvailable(SceneNames::MENU); }
void MainController::ReloadMainScene() { LoadSceneIfAvailable(SceneNames::MAIN); }
void MainController::LoadBoardgame() { LoadSceneIfAvailable(SceneNames::BOARDGAME); }

void MainController::LoadIntroScene() {
    if (leaving_) return;
    // LoadSceneIfAvailable repeats this check, but it is needed before JumpTo. Otherwise a missing
    // intro scene would still move the story to the intro knot while the player stays on this
    // page.
    if (!CanLoadIntroScene()) {
        NotAvailable("The scene \"" + std::string(SceneNames::INTRO) + "\"");
        return;
    }
    if (GamebookManager* gamebook = GamebookManager::Instance.get()) gamebook->JumpTo("intro");
    LoadSceneIfAvailable(SceneNames::INTRO);
}

void MainController::AskYesNo(const std::string& question, std::function<void()> yes) {
    // The empty third argument means a refusal triggers no callback. Without a modal controller
    // the question is not shown and yes is not run.
    if (ModalController* modal = GetComponent<ModalController>()) modal->Choice(question, std::move(yes), {});
}

bool MainController::IsModalOpen() const {
    const ModalController* modal = GetComponent<ModalController>();
    return modal && modal->IsOpen();
}

CheckpointsManager* MainController::Checkpoints() { return GetComponent<CheckpointsManager>(); }

// The page's record is replaced before the reload starts, since unloading is what saves it. A
// checkpoint without rendered content gets a fresh empty record, so the lines now on the page are
// not carried into the loaded checkpoint.
void MainController::OnCheckpointLoaded(const Checkpoint& checkpoint) {
    // The page saves this record when the scene unloads; the reloaded page restores it.
    if (storyView)
        storyView->RenderedContent = checkpoint.renderedContent ? checkpoint.renderedContent
                                                                : std::make_shared<RenderedContent>();
    ReloadMainScene();
}

}  // namespace Kelvane
