#pragma once
// The scene "Mobile Menu": MenuController (the scene's controller: new game, resume,
// windows, quit, the back key) and MenuView (the six menu buttons). The menu's questions
// are asked in the scene's modal dialog (ModalController on the controller's object),
// which joins the menu's window list as the main scene's does.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/shell/WindowHost.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class GameObject;
class Label;
}  // namespace engine

namespace Kelvane {

class ExtrasView;
class GalleryView;
class OptionsView;
class LatestNewsView;
class MenuView;
class ModalController;
class SceneTransition;
namespace frontend {
class MenuArrangement;
}

class MenuController : public engine::Component, public WindowHost {
public:
    static inline engine::Ref<MenuController> Instance;

    engine::GameObject* canvas = nullptr;
    ExtrasView* extrasView = nullptr;
    OptionsView* optionsView = nullptr;
    GalleryView* galleryView = nullptr;
    LatestNewsView* latestNewsView = nullptr;
    MenuView* menuView = nullptr;
    SceneTransition* sceneTransition = nullptr;
    engine::Label* copyRight = nullptr;
    // Keeps the phone layout while a window is open; the modal dialog joins it too.
    frontend::MenuArrangement* arrangement = nullptr;
    // The scene's windows in creation order (the modal dialog last), for the back key.
    std::vector<DialogueView*> dialogues;

    // A fresh game (saves deleted, preferences cleared but achievements, tips and language
    // kept), then the intro.
    void NewGame();
    void LoadIntroScene();
    void LoadMainScene();
    void ShowExtras();
    // The options window, the same one the story page's panel opens.
    void ShowOptions();
    // The gallery window with the pictures the played story has unlocked.
    void ShowGallery();
    void QuitGame();
    // Asks in the scene's modal dialog (it runs `yes` at once when there is none); "no"
    // only closes the dialog.
    void AskYesNo(const std::string& question, std::function<void()> yes);
    // The scene's modal dialog controller, or nullptr.
    ModalController* Modal() const;
    // What the back key does: answer the modal dialog "no" or hide the newest visible
    // window, else ask to quit.
    void OnBackKey();

    // --- WindowHost ----------------------------------------------------------------------
    void AddWindow(DialogueView& window) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool leaving_ = false;  // a scene change is under way: later taps change nothing
};

class MenuView : public engine::Component {
public:
    engine::Button* resumeGameBtn = nullptr;
    engine::Button* newGameBtn = nullptr;
    engine::Button* extrasBtn = nullptr;
    engine::Button* galleryBtn = nullptr;
    engine::Button* optionsBtn = nullptr;
    engine::Button* exitBtn = nullptr;

    void OnResumeGameBtnClick();
    void OnNewGameBtnClick();
    void OnExtrasBtnClick();
    void OnGalleryBtnClick();
    void OnOptionsBtnClick();
    void OnExitBtnClick();

protected:
    void Start() override;

private:
    std::vector<engine::Subscription> subs_;
};

}  // namespace Kelvane
