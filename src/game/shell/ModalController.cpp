/*
 * Runs one reusable dialog: each request clears the old answers, fills in the question and new
 * buttons, then shows the view and has it announced. A button's click, Enter and Escape share the
 * same stored answer functions, so they behave alike; an objective is the exception, as Escape
 * only hides it. Start must have found or made the view first, since requests return without
 * effect while Modal is null. A new request replaces the dialog on screen; there is no queue.
 */
#include "game/shell/ModalController.h"

#include "engine/anim/Animator.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ClickSound.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SpeechManager.h"
#include "game/shell/WindowHost.h"
#include "game/ui/WindowAnimations.h"
#include "game/storage/SettingsManager.h"
#include "game/ui/FitInCanvas.h"

namespace Kelvane {

// --- ModalView -------------------------------------------------------------------------------

void ModalView::DestroyButtons() {
    if (!buttonsContainer) return;
    // Works on its own copy of the child list, so changes to the hierarchy during the loop do not
    // disturb it.
    std::vector<engine::GameObject*> children = buttonsContainer->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Out of the layout at once: the new buttons take their place in this frame.
        (*it)->SetActive(false);
        world().Destroy(**it);
    }
}

engine::Button& ModalView::CreateModalButtonView(const std::string& text) {
    engine::GameObject& object = world().Instantiate(buttonPrefab, buttonsContainer);
    // The caption is looked up among inactive children too, and a prefab without a label still
    // gives a working button.
    if (auto* label = object.GetComponentInChildren<engine::Label>(true)) label->text = text;
    engine::Button* button = object.GetComponent<engine::Button>();
    // A prefab without a Button gets one here, so the returned reference is valid in either case.
    if (!button) button = &object.AddComponent<engine::Button>();
    return *button;
}

std::vector<engine::Button*> ModalView::Buttons() const {
    std::vector<engine::Button*> buttons;
    if (!buttonsContainer) return buttons;
    // A destroyed button can still be listed as a child until its removal is carried out. Without
    // the second test, a dialog refilled in this frame would report its old answers beside the new
    // ones.
    for (engine::GameObject* child : buttonsContainer->Children())
        if (engine::Button* button = child->GetComponent<engine::Button>(); button && !child->IsDestroyRequested())
            buttons.push_back(button);
    return buttons;
}

// --- ModalController -------------------------------------------------------------------------

void ModalController::Awake() { Instance = this; }

void ModalController::Start() {
    // A canvas set beforehand is kept when the scene has no object named "Canvas".
    if (engine::GameObject* canvasObject = world().Find("Canvas")) canvas = canvasObject->GetComponent<engine::Canvas>();
    if (!Modal && canvas) {
        engine::GameObject& object = world().Instantiate(modalViewPrafab, &canvas->gameObject());
        // Null when the template's root carries no ModalView; later requests then do nothing.
        Modal = object.GetComponent<ModalView>();
        // The scene-transition overlay stays the canvas's last child, drawn over the dialog.
        if (auto* transition = GetComponent<SceneTransition>(); transition && transition->sceneTransition)
            transition->sceneTransition->SetAsLastSibling();
    }
    // A dialog set in the layout joins the host's list too.
    if (auto* host = GetComponent<WindowHost>(); host && Modal) host->AddWindow(*Modal);
    // The picture stays hidden until an objective that has one asks for it.
    if (Modal && Modal->image) Modal->image->gameObject().SetActive(false);
}

void ModalController::Update() {
    // A focused answer is pressed by the dialog's navigator instead.
    if (IsOpen() && positive_ && !FocusHeld(Modal->gameObject()) && world().input().GetButtonDown("Submit")) {
        // Runs a copy, because the action may open another dialog, and Prepare would then empty
        // positive_ while it was still executing.
        Action action = positive_;
        action();
    }
}

bool ModalController::IsOpen() const { return Modal && Modal->isVisible; }

std::string ModalController::UiText(const char* key, const char* fallback) const {
    // The story's own wording wins; the fallback serves scenes with no gamebook or no story
    // loaded.
    GamebookManager* gamebook = GamebookManager::Instance.get();
    return gamebook && gamebook->HasStory() ? gamebook->UiText(key) : std::string(fallback);
}

// Callers must have checked Modal. Both stored answers have to be emptied here: AddButton fills
// positive_ only when it is empty, so a leftover would make Enter run the previous dialog's first
// answer.
void ModalController::Prepare(const std::string& question, bool showImage) {
    if (Modal->image) Modal->image->gameObject().SetActive(showImage);
    if (Modal->question) Modal->question->text = question;
    Modal->DestroyButtons();
    buttonSubs_.clear();
    negative_ = {};
    positive_ = {};
}

void ModalController::AddButton(const std::string& caption, Action action) {
    engine::Button& button = Modal->CreateModalButtonView(caption);
    // Action, then Hide, then the sound: the order callers rely on.
    Action answer = [this, action] {
        // An empty action is allowed: the button then just closes the dialog with its sound.
        if (action) action();
        if (Modal) Modal->Hide();
        PlayClickSound(world());
    };
    buttonSubs_.push_back(button.onClick.Subscribe(answer));
    // Only the first button added becomes the positive answer, while each one overwrites the
    // negative. Adding Yes then No gives Enter Yes and Escape No; a single OK serves both keys.
    // The order of the AddButton calls therefore decides what the keys do.
    if (!positive_) positive_ = answer;
    negative_ = answer;  // the last button is the negative one
}

void ModalController::Choice(const std::string& question, Action cancelEvent) {
    if (!Modal) return;
    Prepare(question, false);
    AddButton("OK", std::move(cancelEvent));
    ShowModal();
}

void ModalController::Choice(const std::string& question, Action yesEvent, Action noEvent) {
    if (!Modal) return;
    Prepare(question, false);
    AddButton(UiText("ui_modal_yes", "Yes"), std::move(yesEvent));
    AddButton(UiText("ui_modal_no", "No"), std::move(noEvent));
    ShowModal();
}

void ModalController::ShowObjective(const std::string& question, Action cancelEvent, int imageIndex) {
    if (!Modal) return;
    const auto& pictures = Modal->missionObjectiveImages;
    // The range is tested before the entry is read. With three pictures, 0 to 2 can pass, while -1
    // and 3 count as having none, as does an empty name.
    const bool hasPicture = imageIndex >= 0 && imageIndex < static_cast<int>(pictures.size()) &&
                            !pictures[static_cast<std::size_t>(imageIndex)].empty();
    if (!hasPicture)
        world().log().Warning("Objective picture " + std::to_string(imageIndex) + " does not exist; shown without one");
    Prepare(question, hasPicture);
    if (hasPicture && Modal->image) Modal->image->sprite = pictures[static_cast<std::size_t>(imageIndex)];
    // Must come before negative_ is emptied, since adding the button sets it.
    AddButton("OK", std::move(cancelEvent));
    // Escape closes an objective without its OK action (the battle offers tips on OK only).
    negative_ = {};
    ShowModal();
}

void ModalController::ShowModal() {
    Modal->Show();
    // Also when the dialog was open already and only its question changed.
    if (SpeechManager* speech = SpeechManager::Instance.get()) speech->Announce(*Modal);
}

void ModalController::AnswerNegative() {
    if (!IsOpen()) return;
    // The stored answer hides the dialog and plays the click itself. With none, as for an
    // objective, the dialog is hidden without an action or a sound.
    if (negative_) {
        Action action = negative_;
        action();
    } else {
        Modal->Hide();
    }
}

// --- Template --------------------------------------------------------------------------------

engine::Template ModalViewTemplate(std::vector<std::string> objectiveImages) {
    using engine::UiColor;
    namespace ui = engine::ui;
    // The template owns its list of pictures and copies it into each view it builds, so it can be
    // instantiated more than once.
    return {"ModalView", [objectiveImages = std::move(objectiveImages)](engine::GameObject& root) {
                root.AddComponent<engine::RectTransform>().Stretch();
                root.AddComponent<engine::CanvasGroup>();
                root.AddComponent<engine::Animator>().SetController(WindowController("Modal", 0.2f));
                // Created before the panel, so it is drawn under it; alpha 170 of 255 darkens the
                // scene by two thirds and leaves it visible.
                ui::CreateImage(root, "Dim", UiColor::Rgb(0, 0, 0, 170)).rectTransform().Stretch();
                engine::UiImage& panel = ui::CreateImage(root, "Panel", UiColor::White());
                panel.sprite = Look().panelSprite;
                panel.type = engine::ImageType::Sliced;
                panel.border = {32, 32, 32, 32};
                // The height of 300 is a starting value: the layout group and size fitter below
                // size the panel to its contents.
                panel.rectTransform().Place({0.5f, 0.5f}, {600, 300});
                auto& group = panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
                group.padding = {40, 40, 36, 36};
                group.spacing = 24;
                panel.gameObject().AddComponent<engine::ContentSizeFitter>();
                panel.gameObject().AddComponent<FitInCanvas>().reflowWidth = true;
                engine::UiImage& image = ui::CreateImage(panel.gameObject(), "Image", UiColor::White());
                image.preserveAspect = true;
                // Gives the picture a fixed share of the column; while its object is inactive, the
                // layout leaves it out and the panel closes up.
                image.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 240;
                engine::Label& question = ui::CreateLabel(panel.gameObject(), "Question", "", 28);
                question.font = engine::fonts::SERIF;
                question.alignment = engine::TextAlign::Center;
                question.lineSpacing = 1.15f;
                question.color = Look().text;
                engine::GameObject& buttons = panel.gameObject().CreateChild("Buttons");
                buttons.AddComponent<engine::RectTransform>();
                // Answers stack in a column, in the order they are added.
                buttons.AddComponent<engine::VerticalLayoutGroup>().spacing = 16;
                auto& view = root.AddComponent<ModalView>();
                // Puts the dialog on the modal focus layer. When this navigator holds a focused
                // answer, it handles the press and the controller's Update leaves Enter alone.
                root.AddComponent<FocusNavigator>().layer = FocusNavigator::MODAL_LAYER;
                view.question = &question;
                view.image = &image;
                view.missionObjectiveImages = objectiveImages;
                view.buttonsContainer = &buttons;
                // The recipe for one answer, run again for each button. The caption starts empty
                // and CreateModalButtonView fills it.
                view.buttonPrefab = {"ModalButton", [](engine::GameObject& b) {
                                         b.AddComponent<engine::RectTransform>().TopRow(72);
                                         engine::UiImage& frame = b.AddComponent<engine::UiImage>();
                                         frame.sprite = Look().buttonSprite;
                                         frame.type = engine::ImageType::Sliced;
                                         frame.border = {16, 16, 16, 16};
                                         auto& button = b.AddComponent<engine::Button>();
                                         button.targetGraphic = &frame;
                                         StyleLocked(button, Look());
                                         // The column's layout group reads this preferred height,
                                         // so it should match the 72 given to TopRow above.
                                         b.AddComponent<engine::LayoutElement>().preferredHeight = 72;
                                         engine::Label& caption = ui::CreateLabel(b, "Label", "", 26);
                                         caption.rectTransform().Stretch();
                                         caption.alignment = engine::TextAlign::Center;
                                         caption.verticalAlignment = engine::TextVAlign::Middle;
                                         caption.upperCase = true;
                                         caption.color = Look().text;
                                     }};
            }};
}

}  // namespace Kelvane
