#pragma once
// The scene "Mobile Menu": MenuController (the scene's controller: new game, resume,
// windows, quit, the back key), MenuView (the six menu buttons) and MenuQuestionView (the
// menu's yes/no question, which stands in for the main scene's modal dialog here).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class GameObject;
class Label;
}  // namespace engine

namespace Kelvane {

class ExtrasView;
class LatestNewsView;
class MenuView;
class SceneTransition;

// The shared click sound. The sound service does not exist yet, so this is silent; every
// handler calls it first so the sound arrives everywhere at once.
inline void MenuClickSound() {}

class MenuQuestionView : public DialogueView {
public:
    engine::Label* text = nullptr;
    engine::Button* yesBtn = nullptr;
    engine::Button* noBtn = nullptr;
    // Shows `question`; yes hides the window, then runs `yes`; no only hides it.
    void Ask(const std::string& question, std::function<void()> yes);
    void OnYesClick();
    void OnNoClick();

protected:
    void Start() override;

private:
    std::function<void()> yes_;
    engine::Subscription yesSub_, noSub_;
};

class MenuController : public engine::Component {
public:
    static inline engine::Ref<MenuController> Instance;

    engine::GameObject* canvas = nullptr;
    ExtrasView* extrasView = nullptr;
    LatestNewsView* latestNewsView = nullptr;
    MenuQuestionView* question = nullptr;
    MenuView* menuView = nullptr;
    SceneTransition* sceneTransition = nullptr;
    engine::Label* copyRight = nullptr;
    // The scene's windows in creation order (the question last), for the back key.
    std::vector<DialogueView*> dialogues;

    // A fresh game (saves deleted, preferences cleared but achievements, tips and language
    // kept), then the intro.
    void NewGame();
    void LoadIntroScene();
    void LoadMainScene();
    void ShowExtras();
    // The options and gallery windows belong to a later part of the game; until then
    // these only log a line.
    void ShowOptions();
    void ShowGallery();
    void QuitGame();
    // Asks in the menu's question window (it runs `yes` at once when there is none).
    void AskYesNo(const std::string& question, std::function<void()> yes);
    // What the back key does: hide the newest visible window, else ask to quit.
    void OnBackKey();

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
