/*
 * Runs the main menu: button taps and the back key become window openings, questions or a scene
 * change. The view binds its buttons in Start and forwards each tap to the controller through the
 * static Instance, which the controller sets in Awake and clears when destroyed. Texts and the
 * state of a resumable game come from the gamebook manager, and the code copes with its absence.
 * Windows are kept in one ordered list that the back key searches from the end. Once a scene
 * change has begun, the controller's leaving_ flag turns further ones away.
 */
#include "game/frontend/MenuController.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RichText.h"
#include "engine/widgets/Selectable.h"
#include "game/frontend/ExtrasView.h"
#include "game/frontend/detail/FrontendStyle.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ClickSound.h"
#include "game/shell/GalleryView.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/shell/SceneNames.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SoundManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

namespace {

// Returns the manager only when it has a story, so callers need a single null check before asking
// for texts. Each failed call logs a warning.
GamebookManager* RunningGamebook(engine::World& world) {
    GamebookManager* gm = GamebookManager::Instance.get();
    if (!gm || !gm->HasStory()) world.log().Warning("Menu: the gamebook manager is not running");
    return gm && gm->HasStory() ? gm : nullptr;
}

// The caption of a button: its first label, upper-cased text of a user-interface key.
void SetCaption(engine::Button* button, GamebookManager* gm, const char* key) {
    if (!button || !gm) return;
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>(true))
        label->text = engine::ToUpperUtf8(gm->UiText(key));
}

}  // namespace

// --- Controller ----------------------------------------------------------------------

void MenuController::Awake() {
    Instance = this;
    sceneTransition = &SceneTransition::On(gameObject());
    if (!canvas) canvas = world().Find("Canvas");
    // The news panel is no window: the back key never hides it.
    if (extrasView) dialogues.push_back(extrasView);
    if (optionsView) dialogues.push_back(optionsView);
    if (galleryView) dialogues.push_back(galleryView);
    // The viewer joins the list before its first frame, so the back key closes it first.
    if (galleryView && galleryView->illustration) galleryView->illustration->host = this;
}

void MenuController::Start() {
    SoundManager::SwitchTo(Playlist::Menu);
    if (GamebookManager* gm = RunningGamebook(world()); gm && copyRight) copyRight->text = gm->UiText("ui_copyright");
    // How a save was carried over a story update, said before the player resumes.
    Invoke("ShowSaveNotice", 0.5, [this] {
        // The manager is looked up again here because the call runs half a second after Start.
        GamebookManager* gm = RunningGamebook(world());
        // The exchange empties the notice as it is handed over, so it is shown once and not again
        // on the next visit to the menu. Without a modal controller it stays pending.
        if (ModalController* modal = Modal(); gm && modal && !gm->pendingNotice.empty())
            modal->Choice(std::exchange(gm->pendingNotice, std::string()));
    });
}

void MenuController::OnDestroy() {
    // Instance is cleared only while it still points here, so a controller that has already taken
    // over keeps its place.
    if (Instance.get() == this) Instance.reset();
}

void MenuController::Update() {
    if (world().input().GetKeyDown(engine::Key::Escape)) OnBackKey();
}

void MenuController::AddWindow(DialogueView& window) {
    // A window added later goes to the end and is thus the first that the back key closes.
    dialogues.push_back(&window);
    if (arrangement) arrangement->windows.emplace_back(window);
}

ModalController* MenuController::Modal() const { return GetComponent<ModalController>(); }

// One press deals with one window. The modal dialog is answered "no" instead of merely being
// hidden, so its question gets an answer. With no window visible the press acts like the exit
// button and asks whether to quit.
void MenuController::OnBackKey() {
    for (auto it = dialogues.rbegin(); it != dialogues.rend(); ++it) {
        if (!(*it)->isVisible) continue;
        if (ModalController* modal = Modal(); modal && *it == modal->Modal) {
            modal->AnswerNegative();
        } else {
            (*it)->Hide();
        }
        return;
    }
    if (menuView) menuView->OnExitBtnClick();
}

void MenuController::NewGame() {
    // The flag is tested here, before anything is erased, but not set: LoadIntroScene sets it and
    // would return at once if it were already true.
    if (leaving_) return;
    if (GamebookManager* gm = RunningGamebook(world())) gm->ResetGamebook();
    LocalStorage(world().preferences()).DeleteAll();
    LoadIntroScene();
}

void MenuController::LoadIntroScene() {
    if (leaving_) return;
    // Set before the transition starts and not cleared in this class, so a second tap during the
    // transition can neither move the story nor start another load.
    leaving_ = true;
    if (GamebookManager* gm = RunningGamebook(world())) gm->JumpTo("intro");
    sceneTransition->StartLoadScene(SceneNames::INTRO);
}

void MenuController::LoadMainScene() {
    if (leaving_) return;
    leaving_ = true;
    sceneTransition->StartLoadScene(SceneNames::MAIN);
}

void MenuController::ShowExtras() {
    if (extrasView) extrasView->Show();
}

void MenuController::ShowOptions() {
    if (optionsView) optionsView->Show();
}

void MenuController::ShowGallery() {
    if (galleryView) galleryView->Show();
}

void MenuController::QuitGame() { world().RequestQuit(); }

void MenuController::AskYesNo(const std::string& text, std::function<void()> yes) {
    // Without a dialog to ask in, the action runs straight away, so new game and exit still work.
    // An empty action is allowed and does nothing in that case.
    if (ModalController* modal = Modal(); modal && modal->Modal) {
        modal->Choice(text, std::move(yes), {});
    } else if (yes) {
        yes();
    }
}

// --- Menu buttons --------------------------------------------------------------------

void MenuView::Start() {
    GamebookManager* gm = RunningGamebook(world());
    // Resume stays disabled without a story or a game to resume, and its click handler relies on
    // this, making no check of its own.
    if (resumeGameBtn) resumeGameBtn->interactable = gm && gm->IsResumeAvailable();
    SetCaption(resumeGameBtn, gm, "ui_resume_game");
    SetCaption(newGameBtn, gm, "ui_new_game");
    SetCaption(extrasBtn, gm, "ui_extras");
    SetCaption(galleryBtn, gm, "ui_gallery");
    SetCaption(optionsBtn, gm, "ui_options");
    SetCaption(exitBtn, gm, "ui_exit");
    // Missing buttons are skipped. The subscriptions are held in subs_ because the callbacks
    // capture this view.
    auto bind = [this](engine::Button* button, void (MenuView::*handler)()) {
        if (button) subs_.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(resumeGameBtn, &MenuView::OnResumeGameBtnClick);
    bind(newGameBtn, &MenuView::OnNewGameBtnClick);
    bind(extrasBtn, &MenuView::OnExtrasBtnClick);
    bind(galleryBtn, &MenuView::OnGalleryBtnClick);
    bind(optionsBtn, &MenuView::OnOptionsBtnClick);
    bind(exitBtn, &MenuView::OnExitBtnClick);
}

void MenuView::OnResumeGameBtnClick() {
    if (MenuController* menu = MenuController::Instance.get()) menu->LoadMainScene();
    PlayClickSound(world());
}

void MenuView::OnNewGameBtnClick() {
    PlayClickSound(world());
    MenuController* menu = MenuController::Instance.get();
    GamebookManager* gm = GamebookManager::Instance.get();
    if (!menu) return;
    // The question is asked only when a resumable game would be lost; otherwise the new game
    // starts at once.
    if (!gm || !gm->HasStory() || !gm->IsResumeAvailable()) {
        menu->NewGame();
        return;
    }
    // The answer comes later, so the callback looks the controller up again instead of keeping a
    // pointer that may no longer be valid.
    menu->AskYesNo(gm->UiText("ui_modal_new_game"), [] {
        if (MenuController* m = MenuController::Instance.get()) m->NewGame();
    });
}

void MenuView::OnExtrasBtnClick() {
    if (MenuController* menu = MenuController::Instance.get()) menu->ShowExtras();
    PlayClickSound(world());
}

void MenuView::OnGalleryBtnClick() {
    if (MenuController* menu = MenuController::Instance.get()) menu->ShowGallery();
    PlayClickSound(world());
}

void MenuView::OnOptionsBtnClick() {
    if (MenuController* menu = MenuController::Instance.get()) menu->ShowOptions();
    PlayClickSound(world());
}

// Also reached from OnBackKey when no window is open. The English question stands in when no story
// can supply the text.
void MenuView::OnExitBtnClick() {
    PlayClickSound(world());
    MenuController* menu = MenuController::Instance.get();
    GamebookManager* gm = GamebookManager::Instance.get();
    if (!menu) return;
    const std::string text = gm && gm->HasStory() ? gm->UiText("ui_modal_exit_game") : "Exit the game?";
    menu->AskYesNo(text, [] {
        if (MenuController* m = MenuController::Instance.get()) m->QuitGame();
    });
}

}  // namespace Kelvane
