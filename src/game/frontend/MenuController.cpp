#include "game/frontend/MenuController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RichText.h"
#include "engine/widgets/Selectable.h"
#include "game/frontend/ExtrasView.h"
#include "game/frontend/SceneNames.h"
#include "game/frontend/SceneTransition.h"
#include "game/gamebook/GamebookManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

namespace {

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

// --- Question window -----------------------------------------------------------------

void MenuQuestionView::Start() {
    if (yesBtn) yesSub_ = yesBtn->onClick.Subscribe([this] { OnYesClick(); });
    if (noBtn) noSub_ = noBtn->onClick.Subscribe([this] { OnNoClick(); });
    if (GamebookManager* gm = GamebookManager::Instance.get(); gm && gm->HasStory()) {
        SetCaption(yesBtn, gm, "ui_modal_yes");
        SetCaption(noBtn, gm, "ui_modal_no");
    }
    if (MenuController* menu = MenuController::Instance.get()) menu->dialogues.push_back(this);
}

void MenuQuestionView::Ask(const std::string& question, std::function<void()> yes) {
    if (text) text->text = question;
    yes_ = std::move(yes);
    Show();
}

void MenuQuestionView::OnYesClick() {
    MenuClickSound();
    Hide();
    // Taken out first: the action may load a scene or ask again.
    if (auto action = std::exchange(yes_, nullptr)) action();
}

void MenuQuestionView::OnNoClick() {
    MenuClickSound();
    yes_ = nullptr;
    Hide();
}

// --- Controller ----------------------------------------------------------------------

void MenuController::Awake() {
    Instance = this;
    sceneTransition = GetComponent<SceneTransition>();
    if (!canvas) canvas = world().Find("Canvas");
    // The news panel is no window: the back key never hides it.
    if (extrasView) dialogues.push_back(extrasView);
}

void MenuController::Start() {
    if (GamebookManager* gm = RunningGamebook(world()); gm && copyRight) copyRight->text = gm->UiText("ui_copyright");
}

void MenuController::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void MenuController::Update() {
    if (world().input().GetKeyDown(engine::Key::Escape)) OnBackKey();
}

void MenuController::OnBackKey() {
    for (auto it = dialogues.rbegin(); it != dialogues.rend(); ++it) {
        if ((*it)->isVisible) {
            (*it)->Hide();
            return;
        }
    }
    if (menuView) menuView->OnExitBtnClick();
}

void MenuController::NewGame() {
    if (leaving_) return;
    if (GamebookManager* gm = RunningGamebook(world())) gm->ResetGamebook();
    LocalStorage(world().preferences()).DeleteAll();
    LoadIntroScene();
}

void MenuController::LoadIntroScene() {
    if (leaving_) return;
    leaving_ = true;
    if (GamebookManager* gm = RunningGamebook(world())) gm->JumpTo("intro");
    if (sceneTransition) StartCoroutine(sceneTransition->LoadScene(SceneNames::INTRO));
}

void MenuController::LoadMainScene() {
    if (leaving_) return;
    leaving_ = true;
    if (sceneTransition) StartCoroutine(sceneTransition->LoadScene(SceneNames::MAIN));
}

void MenuController::ShowExtras() {
    if (extrasView) extrasView->Show();
}

void MenuController::ShowOptions() { world().log().Info("Menu: the options window is not available yet"); }

void MenuController::ShowGallery() { world().log().Info("Menu: the gallery window is not available yet"); }

void MenuController::QuitGame() { world().RequestQuit(); }

void MenuController::AskYesNo(const std::string& text, std::function<void()> yes) {
    if (question) {
        question->Ask(text, std::move(yes));
    } else if (yes) {
        yes();
    }
}

// --- Menu buttons --------------------------------------------------------------------

void MenuView::Start() {
    GamebookManager* gm = RunningGamebook(world());
    if (resumeGameBtn) resumeGameBtn->interactable = gm && gm->IsResumeAvailable();
    SetCaption(resumeGameBtn, gm, "ui_resume_game");
    SetCaption(newGameBtn, gm, "ui_new_game");
    SetCaption(extrasBtn, gm, "ui_extras");
    SetCaption(galleryBtn, gm, "ui_gallery");
    SetCaption(optionsBtn, gm, "ui_options");
    SetCaption(exitBtn, gm, "ui_exit");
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
    MenuClickSound();
}

void MenuView::OnNewGameBtnClick() {
    MenuClickSound();
    MenuController* menu = MenuController::Instance.get();
    GamebookManager* gm = GamebookManager::Instance.get();
    if (!menu) return;
    if (!gm || !gm->HasStory() || !gm->IsResumeAvailable()) {
        menu->NewGame();
        return;
    }
    menu->AskYesNo(gm->UiText("ui_modal_new_game"), [] {
        if (MenuController* m = MenuController::Instance.get()) m->NewGame();
    });
}

void MenuView::OnExtrasBtnClick() {
    if (MenuController* menu = MenuController::Instance.get()) menu->ShowExtras();
    MenuClickSound();
}

void MenuView::OnGalleryBtnClick() {
    if (MenuController* menu = MenuController::Instance.get()) menu->ShowGallery();
    MenuClickSound();
}

void MenuView::OnOptionsBtnClick() {
    if (MenuController* menu = MenuController::Instance.get()) menu->ShowOptions();
    MenuClickSound();
}

void MenuView::OnExitBtnClick() {
    MenuClickSound();
    MenuController* menu = MenuController::Instance.get();
    GamebookManager* gm = GamebookManager::Instance.get();
    if (!menu) return;
    const std::string text = gm && gm->HasStory() ? gm->UiText("ui_modal_exit_game") : "Exit the game?";
    menu->AskYesNo(text, [] {
        if (MenuController* m = MenuController::Instance.get()) m->QuitGame();
    });
}

}  // namespace Kelvane
