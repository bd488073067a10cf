/*
 * Assembles the main scene's objects in code and keeps the window column centred and limited in
 * width. BuildMainScene creates the services, then the canvas with its column, then the controller
 * object, which receives the column as its container and a template for each view. No window is
 * built here; MainController instantiates the templates in its Awake, so they must be assigned
 * before that runs.
 */
#include "game/main/MainScene.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/CharacterSheetView.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/shell/GalleryView.h"
#include "game/main/ControlsPanelView.h"
#include "game/main/MainController.h"
#include "game/main/MapView.h"
#include "game/main/SecretsView.h"
#include "game/main/StatusViews.h"
#include "game/main/StoryReloadView.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SoundManager.h"
#include "game/storage/SettingsManager.h"
#include "game/story/StoryTemplates.h"
#include "game/ui/TooltipView.h"
#include "game/ui/ViewBehaviours.h"
#include "game/shell/InterfaceScale.h"

namespace Kelvane {

// Runs every frame, so the column follows a resized window or a changed canvas scale.
void ReadingColumn::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect || !rect->canvas()) return;
    // A canvas 720 wide gives a column of 720; one 1600 wide gives 900, with 350 left free on each
    // side.
    const float width = std::min(rect->canvas()->size().x, maxWidth);
    rect->anchorMin = {0.5f, 0};
    rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    // The x anchors coincide, so the first number is the full width. The y anchors span the
    // parent, so zero means exactly its height.
    rect->sizeDelta = {width, 0};
}

void BuildMainScene(engine::Scene& scene) {
    // The gamebook first: the page takes its story before the first frame.
    AddSettingsAndSound(scene);
    AddGamebookManager(scene);

    engine::Canvas& canvas = engine::ui::CreateCanvas(scene, "Canvas", {720, 1280}, 0.5f);
    canvas.gameObject().AddComponent<CanvasEventsHelper>();
    canvas.gameObject().AddComponent<InterfaceScale>();
    // Beside the reading column of a wide window.
    engine::ui::CreateImage(canvas.gameObject(), "Backdrop", Look().backdrop).rectTransform().Stretch();
    // Created after the backdrop so that it is drawn over it. The stretch holds until
    // ReadingColumn first updates.
    engine::RectTransform& column = engine::ui::CreateRect(canvas.gameObject(), "Container");
    column.Stretch();
    column.gameObject().AddComponent<ReadingColumn>();

    engine::GameObject& controllerObject = scene.CreateObject("MainController");
    // SceneTransition and CheckpointsManager must be on the object when MainController wakes,
    // because its Awake looks both up.
    controllerObject.AddComponent<SceneTransition>();
    controllerObject.AddComponent<CheckpointsManager>();
    auto& controller = controllerObject.AddComponent<MainController>();
    controller.container = &column.gameObject();
    // The story page takes the controller as its host, so the controller has to exist before this
    // template is made.
    controller.storyViewPrefab = StoryPageTemplate(&controller);
    controller.characterSheetViewPrefab = CharacterSheetTemplate();
    controller.secretsViewPrefab = SecretsViewTemplate();
    controller.galleryViewPrefab = GalleryViewTemplate(StoryPictureNames());
    controller.optionsViewPrefab = OptionsViewTemplate();
    controller.checkpointsViewPrefab = CheckpointsViewTemplate();
    controller.mapViewPrefab = MapViewTemplate();
    controller.controlsPanelViewPrefab = ControlsPanelTemplate();
    controller.objectivesPrefab = ObjectivesTrackerTemplate();
    controller.statusPrefab = StatusTemplate();
    // MainController looks this component up at each use, not in Awake, so it can be added after
    // the controller.
    controllerObject.AddComponent<ModalController>().modalViewPrafab = ModalViewTemplate();
    AddTooltipController(scene, Look());
    AddStoryReloadView(canvas.gameObject());
}

}  // namespace Kelvane
