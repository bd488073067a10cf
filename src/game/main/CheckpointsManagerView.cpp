/*
 * Fills a window with one toggle per stored checkpoint and hands the chosen one to the checkpoint
 * manager. Start and Show both fetch the services and then call Init, which empties the container
 * and builds the entries again from the store. Ids link the two sides: an entry keeps an id, not a
 * reference, and a load click searches the store for it. The toggles' change handlers hold the
 * selection to a single entry and drive the load button. The templates at the end assemble the
 * widgets these methods look up.
 */
#include "game/main/CheckpointsManagerView.h"

#include "engine/widgets/UiFactory.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/FocusNavigator.h"
#include "game/main/MainController.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/ClickSound.h"
#include "game/gamebook/MissionTags.h"

namespace Kelvane {

using engine::GameObject;
namespace ui = engine::ui;

void CheckpointsManagerView::Awake() { DialogueView::Awake(); }

// Fills in whichever service is still null, so a manager assigned beforehand is kept and a lookup
// that failed in Start is tried again at the next Show.
void CheckpointsManagerView::TakeServices() {
    if (!gm) gm = GamebookManager::Instance.get();
    if (!cm)
        if (MainController* controller = MainController::Instance.get()) cm = controller->Checkpoints();
}

void CheckpointsManagerView::Start() {
    TakeServices();
    Init();
    started_ = true;
    if (loadBtn) loadBtn->interactable = false;
    // The list is already filled by now; without the gamebook just the captions are left out.
    if (!gm) return;
    const auto caption = [this](engine::Button* button, const char* key) {
        if (!button) return;
        if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>())
            label->text = ToUpperUtf8(gm->UiText(key));
    };
    caption(loadBtn, "ui_load");
    caption(closeBtn, "ui_close");
    if (title) title->text = ToUpperUtf8(gm->UiText("ui_checkpoints"));
}

void CheckpointsManagerView::Show() {
    DialogueView::Show();
    TakeServices();
    Init();
}

void CheckpointsManagerView::RemoveChildren(GameObject& parent) {
    // Walks a copy of the child list, so the loop does not depend on what Destroy does to the
    // parent's own list. The last child goes first.
    const std::vector<GameObject*> children = parent.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) world().Destroy(**it);
}

// The old entries are destroyed and checkpointsToggle is cleared together, before the store is
// even checked: the vector holds bare pointers into those entries, and a stale one would be read
// by the next toggle change or load click. A missing manager or store leads to the empty note.
void CheckpointsManagerView::Init() {
    if (!container) return;
    RemoveChildren(*container);
    checkpointsToggle.clear();
    if (!cm || !cm->Storage) {
        ShowEmptyNote();
        return;
    }
    for (const Checkpoint& checkpoint : cm->Storage->checkpoints) {
        GameObject& entry = world().Instantiate(togglePrefab, container);
        auto* view = entry.GetComponent<MissionToggleView>();
        auto* toggle = entry.GetComponent<engine::Toggle>();
        // An entry whose prefab lacks one of the two components stays in the container but out of
        // checkpointsToggle, so it cannot be chosen for loading.
        if (!view || !toggle) continue;
        view->id = checkpoint.id;
        if (auto* label = entry.GetComponentInChildren<engine::Label>()) label->text = checkpoint.label;
        toggle->SetIsOn(false, false);
        GameObject* self = &entry;
        toggle->onValueChanged
            .Subscribe([this, self](bool on) {
                // Switching B on while A is on passes true: A goes off without its handler
                // running, then the load button is enabled. Clicking B again passes false, which
                // leaves the other entries alone and disables the button, as no entry is on any
                // more.
                if (on) DeactivateOtherActiveToggles(*self);
                if (loadBtn) loadBtn->interactable = on;
            })
            .Release();
        checkpointsToggle.push_back(view);
    }
    ShowEmptyNote();
}

void CheckpointsManagerView::ShowEmptyNote() {
    // Init has already removed the container's children, an earlier note among them, so the old
    // pointer must go even when no new note is made.
    emptyNote = nullptr;
    if (!container || !checkpointsToggle.empty()) return;
    // A story without the note's text shows the empty list as before. The note stands in
    // the list, so the next fill removes it with the entries.
    const std::string note = gm ? gm->UiTextOr("ui_checkpoints_none", "") : std::string();
    if (note.empty()) return;
    emptyNote = &mainstyle::MakeLabel(*container, "EmptyNote", note, 24, {560, 120}, Look().muted);
    emptyNote->alignment = engine::TextAlign::Center;
    emptyNote->lineSpacing = 1.15f;
}

void CheckpointsManagerView::DeactivateOtherActiveToggles(const GameObject& keep) {
    for (MissionToggleView* view : checkpointsToggle) {
        if (!view || &view->gameObject() == &keep) continue;
        auto* toggle = view->GetComponent<engine::Toggle>();
        // Quietly: the entry switched on just now keeps the load button interactive.
        if (toggle && toggle->isOn()) toggle->SetIsOn(false, false);
    }
}

void CheckpointsManagerView::OnLoadCheckpointBtnClick() {
    PlayClickSound(world());
    if (!cm || !cm->Storage || !gm) return;
    // The selection is read from the toggles at the click instead of being remembered, so no
    // second record of it can disagree with the list.
    const MissionToggleView* selected = nullptr;
    for (MissionToggleView* view : checkpointsToggle) {
        auto* toggle = view ? view->GetComponent<engine::Toggle>() : nullptr;
        if (toggle && toggle->isOn()) {
            selected = view;
            break;
        }
    }
    if (!selected) return;
    for (const Checkpoint& checkpoint : cm->Storage->checkpoints)
        if (checkpoint.id == selected->id) {
            world().log().Info("Loading checkpoint " + std::to_string(checkpoint.id) + " \"" + checkpoint.label + "\"");
            // The loop ends right after the load, so the reference into the store is not used once
            // LoadCheckpoint has run.
            cm->LoadCheckpoint(checkpoint, *gm);
            return;
        }
}

namespace {

// An entry is as tall as its label needs at the list's width: a long name wraps.
engine::Template CheckpointEntryTemplate() {
    return {"CheckpointEntry", [](GameObject& root) {
                auto& rect = root.AddComponent<engine::RectTransform>();
                rect.sizeDelta = {600, 64};
                auto& card = root.AddComponent<engine::UiImage>();
                card.color = Look().card;
                const float box = 40;
                auto& rows = root.AddComponent<engine::VerticalLayoutGroup>();
                // The left padding keeps the text clear of the box: it is 40 + 36 = 76, while the
                // box, centred at 18 + 20 = 38, covers 18 to 58.
                rows.padding = {box + 36, 16, 16, 16};
                engine::UiImage& background = ui::CreateImage(root, "Background", Look().toggleBox, {box, box});
                background.rectTransform().Place({0, 0.5f}, {box, box}, {18 + box / 2, 0});
                background.raycastTarget = false;
                // The box is a child of the layout group too; without this it would be stacked as
                // a row of its own with the label.
                background.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
                engine::UiImage& check = ui::CreateImage(background.gameObject(), "Checkmark", Look().teal, {24, 24});
                check.raycastTarget = false;
                check.SetEnabled(false);
                engine::Label& label = mainstyle::MakeLabel(root, "Label", "", 22, {500, 32});
                label.verticalAlignment = engine::TextVAlign::Middle;
                label.lineSpacing = 1.05f;
                auto& toggle = root.AddComponent<engine::Toggle>();
                toggle.targetGraphic = &background;
                toggle.graphic = &check;
                root.AddComponent<MissionToggleView>();
            }};
}

}  // namespace

engine::Template CheckpointsViewTemplate() {
    return {"CheckpointsManagerView", [](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "Checkpoints");
                auto& view = root.AddComponent<CheckpointsManagerView>();
                mainstyle::BindClose(*parts.close, view);
                view.title = parts.title;
                // Has to be in place before the view's first Init, which instantiates it once per
                // stored checkpoint.
                view.togglePrefab = CheckpointEntryTemplate();
                GameObject& body = parts.body->gameObject();
                engine::ScrollRect& scroll = ui::CreateScrollArea(body, "List", {600, 600}, Look().page);
                auto& list = *scroll.GetComponent<engine::RectTransform>();
                list.Stretch({24, 24, 8, 0});
                scroll.horizontal = false;
                view.container = &scroll.content->gameObject();
                if (auto* group = view.container->GetComponent<engine::VerticalLayoutGroup>()) group->spacing = 10;
                engine::RectTransform& buttons = ui::CreateRect(body, "Buttons");
                buttons.Stretch();
                view.loadBtn = &mainstyle::MakeButton(buttons.gameObject(), "LoadButton", "", {240, 72});
                view.closeBtn = &mainstyle::MakeButton(buttons.gameObject(), "CloseButton", "", {240, 72});
                auto& footer = buttons.gameObject().AddComponent<mainstyle::ButtonFooter>();
                footer.buttons = {view.loadBtn, view.closeBtn};
                footer.above = &list;
                CheckpointsManagerView* target = &view;
                view.loadBtn->onClick.Subscribe([target] { target->OnLoadCheckpointBtnClick(); }).Release();
                mainstyle::BindClose(*view.closeBtn, view);
                root.AddComponent<FocusNavigator>().helpTopic = "scrolled";
                root.AddComponent<mainstyle::WindowScroll>().scroll = &scroll;
            }};
}

}  // namespace Kelvane
