#pragma once
// The scene's modal dialog: ModalView is the window (question, optional objective
// picture, answer buttons), ModalController fills it for each request. The controller
// sits on the scene controller's object; before the first frame it makes the dialog
// under the scene's "Canvas" (unless the layout set `Modal`) and adds it to the window
// list of the WindowHost on that object (main scene, menu, battle screen), so the back
// key treats it like any other window. Every answer button runs its action, hides the
// dialog, then plays the shared click (PlayClickSound).
//
// Keys while the dialog is open: Escape gives the negative answer (the "no" button of a
// question, the "OK" of a message) and Enter the first button.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class Canvas;
class Label;
class UiImage;
}  // namespace engine

namespace Kelvane {

class ModalView : public DialogueView {
public:
    engine::Label* question = nullptr;
    engine::UiImage* image = nullptr;
    std::vector<std::string> missionObjectiveImages;  // picture assets by mission index
    engine::Template buttonPrefab;
    engine::GameObject* buttonsContainer = nullptr;

    // Destroys every answer button, last first.
    void DestroyButtons();
    engine::Button& CreateModalButtonView(const std::string& text);
    // The answer buttons in order (yes before no), those waiting for destruction left out.
    std::vector<engine::Button*> Buttons() const;
};

class ModalController : public engine::Component {
public:
    static inline engine::Ref<ModalController> Instance;
    using Action = std::function<void()>;

    engine::Template modalViewPrafab;
    ModalView* Modal = nullptr;
    engine::Canvas* canvas = nullptr;

    // A message with one "OK" button.
    void Choice(const std::string& question, Action cancelEvent = {});
    // A question with yes and no buttons (captions "ui_modal_yes", "ui_modal_no").
    void Choice(const std::string& question, Action yesEvent, Action noEvent);
    // A battle objective with its picture and "OK". An index with no picture (outside the
    // modal's list, or an empty entry) shows none and logs a warning.
    // Escape closes it without the OK action.
    void ShowObjective(const std::string& question, Action cancelEvent, int imageIndex);

    bool IsOpen() const;
    // What Escape does: the negative button's action, then Hide, then the click sound.
    void AnswerNegative();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Prepare(const std::string& question, bool showImage);
    void AddButton(const std::string& caption, Action action);
    // Shows the filled dialog and has it read aloud.
    void ShowModal();
    std::string UiText(const char* key, const char* fallback) const;

    std::vector<engine::Subscription> buttonSubs_;
    Action negative_;
    Action positive_;
};

// The dialog's template: a dim overlay over the whole canvas with a centred panel.
// `objectiveImages` are the objective pictures by mission index (the battle's).
engine::Template ModalViewTemplate(std::vector<std::string> objectiveImages = {});

}  // namespace Kelvane
