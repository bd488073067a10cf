/*
 * Moves a keyboard and d-pad focus over selectables and draws a frame round the focused one.
 * Update turns keys into Step, MoveToward or Press once active() grants them; the two movers
 * gather a fresh candidate list per key and hand their choice to Focus, which scrolls to it,
 * raises the event and has it spoken. focused_ is the state they share, and PlaceFrame reads it in
 * LateUpdate. Positions are compared in canvas space, y up.
 */
#include "game/shell/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/UiFactory.h"
#include "game/shell/ModalController.h"
#include "game/shell/SpeechManager.h"
#include "game/ui/DialogueView.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

struct Bounds {
    engine::Vector2 min, max;
    engine::Vector2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

// Folds the four corners into a minimum and a maximum, so the box is axis-aligned whatever order
// the corners come in.
Bounds CanvasBounds(engine::RectTransform& rect) {
    engine::Vector2 c[4];
    rect.CanvasCorners(c);
    Bounds b{c[0], c[0]};
    for (const engine::Vector2& p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// A focus inside a scroll area (the intro's and the story page's choices, a long window)
// brings itself into view: the content moves the least that shows the whole control.
void RevealInScroll(engine::Selectable& target) {
    for (engine::GameObject* up = target.gameObject().parent(); up; up = up->parent()) {
        auto* area = up->GetComponent<engine::ScrollRect>();
        // Areas that do not scroll vertically or have no content are passed over; the first that
        // does is the only one moved, so with nested areas the innermost wins.
        if (!area || !area->vertical || !area->content) continue;
        engine::RectTransform* view = area->viewport ? area->viewport.get() : area->GetComponent<engine::RectTransform>();
        if (!view) return;
        const Bounds shown = CanvasBounds(*view);
        const Bounds wanted = CanvasBounds(target.rectTransform());
        float move = 0;
        // A view from y 100 to 500 and a control from 60 to 110 give a move of 40, which brings
        // the two lower edges level. A control sticking out at both ends is aligned by its lower
        // edge.
        if (wanted.min.y < shown.min.y) move = shown.min.y - wanted.min.y;       // below: content up
        else if (wanted.max.y > shown.max.y) move = -(wanted.max.y - shown.max.y);  // above: down
        if (move == 0) return;
        // Content shorter than the view would make this negative, and std::clamp needs a low bound
        // no greater than the high one.
        const float top = std::max(0.0f, area->contentHeight() - area->viewportHeight());
        area->StopMovement();
        area->content->anchoredPosition.y = std::clamp(area->content->anchoredPosition.y + move, 0.0f, top);
        return;
    }
}

}  // namespace

void PadPresses::Update(const engine::Input& input) {
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const bool now = input.GetPad(static_cast<engine::PadButton>(i));
        // True only in the update where the button goes down: held for three updates it reads
        // true, false, false. It must be worked out before held_ is overwritten.
        pressed_[i] = now && !held_[i];
        held_[i] = now;
    }
}

bool FocusNavigator::open() const {
    if (!isActiveAndEnabled()) return false;
    // A gate decides alone; neither the window nor an open dialog is looked at after it.
    if (gate) return gate();
    const DialogueView* shown = window ? window : GetComponent<DialogueView>();
    if (!shown || !shown->isVisible) return false;
    const ModalController* modal = ModalController::Instance.get();
    // Under an open dialog only the navigator whose window is that dialog stays open.
    return !modal || !modal->IsOpen() || modal->Modal == shown;
}

// Only a strictly higher layer silences this one; open navigators of equal layer do not block each
// other, so their gates have to keep them apart.
bool FocusNavigator::active() const {
    if (!open()) return false;
    for (const FocusNavigator* other : world().FindComponents<FocusNavigator>())
        if (other != this && other->layer > layer && other->open()) return false;
    return true;
}

// The list must not be empty, since front and back are taken unchecked; both callers test that
// first. The firstFocus choice counts in either direction, but only if it is a candidate.
engine::Selectable* FocusNavigator::Start(const std::vector<engine::Selectable*>& all, int direction) const {
    if (firstFocus)
        if (engine::Selectable* first = firstFocus(); first && std::find(all.begin(), all.end(), first) != all.end())
            return first;
    return direction >= 0 ? all.front() : all.back();
}

// Scopes are searched in their listed order, which therefore sets the Tab order between them.
// Scopes must not nest, or a selectable would be listed twice.
std::vector<engine::Selectable*> FocusNavigator::Candidates() const {
    std::vector<engine::Selectable*> out;
    std::vector<engine::GameObject*> roots = scopes;
    if (roots.empty()) roots.push_back(&gameObject());
    for (engine::GameObject* root : roots) {
        if (!root) continue;
        for (engine::Selectable* s : root->GetComponentsInChildren<engine::Selectable>())
            if (s->isActiveAndEnabled() && s->IsInteractable()) out.push_back(s);
    }
    return out;
}

void FocusNavigator::Focus(engine::Selectable* target) {
    // Focusing the same control again raises no event and says nothing.
    if (focused_.get() == target) return;
    // Set before the event, so a listener asking focused() already gets the new control. Clearing
    // the focus raises no event.
    focused_ = target;
    if (!target) return;
    RevealInScroll(*target);
    OnFocusChanged.Invoke(target);
    if (SpeechManager* speech = SpeechManager::Instance.get()) speech->SayFocused(*this, *target);
}

void FocusNavigator::Step(int direction) {
    const std::vector<engine::Selectable*> all = Candidates();
    if (all.empty()) return Focus(nullptr);
    const auto it = std::find(all.begin(), all.end(), focused_.get());
    if (it == all.end()) return Focus(Start(all, direction));
    const int n = static_cast<int>(all.size());
    const int at = static_cast<int>(it - all.begin());
    // In C++ the first remainder can be negative, hence the added n: with 4 candidates, back from
    // 0 gives -1, then 3; forward from 3 gives 0.
    Focus(all[static_cast<std::size_t>(((at + direction) % n + n) % n)]);
}

void FocusNavigator::MoveToward(engine::Vector2 direction) {
    const std::vector<engine::Selectable*> all = Candidates();
    engine::Selectable* from = focused_.get();
    // A focus that has left the candidates has no place to measure from, so the key lands on the
    // start candidate. With no candidates the focus is left alone, whereas Step clears it.
    if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
        if (!all.empty()) Focus(Start(all, 1));
        return;
    }
    const engine::Vector2 origin = CanvasBounds(from->rectTransform()).Center();
    engine::Selectable* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (engine::Selectable* s : all) {
        if (s == from) continue;
        const engine::Vector2 d = CanvasBounds(s->rectTransform()).Center() - origin;
        const float along = d.x * direction.x + d.y * direction.y;
        // Centres behind, level or at most one unit ahead are out, so a move at the edge stays put
        // instead of wrapping.
        if (along <= 1) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Straight ahead wins over a nearer one far off to the side.
        const float cost = along + 2.5f * across;
        // Going right, a control 100 ahead and 40 aside costs 200 and loses to one 150 straight
        // ahead. On a tie the earlier candidate stays.
        if (cost < bestCost) {
            bestCost = cost;
            best = s;
        }
    }
    if (best) Focus(best);
}

void FocusNavigator::Press() {
    engine::Selectable* target = focused_.get();
    if (!target || !target->IsInteractable()) return;
    // Goes through the control's own pointer click handler, so a key press has the same effect;
    // selectables without one ignore it.
    if (auto* click = dynamic_cast<engine::IPointerClickHandler*>(target)) {
        engine::PointerEventData data;
        click->OnPointerClick(data);
    }
}

void FocusNavigator::Update() {
    const engine::Input& input = world().input();
    // Runs even while inactive, to keep the held state current. Otherwise a button held while a
    // dialog closes would count as a new press here.
    pad_.Update(input);
    if (!active()) return;
    if (engine::Selectable* f = focused_.get(); f && (!f->isActiveAndEnabled() || !f->IsInteractable()))
        focused_.reset();
    if (input.GetKeyDown(engine::Key::Tab)) {
        const bool back = input.GetKey(engine::Key::LeftShift) || input.GetKey(engine::Key::RightShift);
        Step(back ? -1 : 1);
    }
    using engine::Key;
    using engine::PadButton;
    // The d-pad always walks the focus; the arrow keys only where they do not pan.
    const auto toward = [&](Key key, PadButton pad) { return (arrowsMove && input.GetKeyDown(key)) || pad_.Pressed(pad); };
    // Left and right set a focused slider (a volume) instead of leaving it.
    auto* slider = dynamic_cast<engine::Slider*>(focused_.get());
    // A vertical slider is left by the sideways keys, and Up and Down leave any slider.
    const bool sideways = slider && (slider->direction == engine::SliderDirection::LeftToRight ||
                                     slider->direction == engine::SliderDirection::RightToLeft);
    const auto side = [&](Key key, PadButton pad, engine::Vector2 direction) {
        if (!toward(key, pad)) return;
        // The slider gets the arrow key even when the d-pad was pressed.
        if (sideways) slider->OnKey(key);
        else MoveToward(direction);
    };
    side(Key::Left, PadButton::DpadLeft, {-1, 0});
    side(Key::Right, PadButton::DpadRight, {1, 0});
    if (toward(Key::Up, PadButton::DpadUp)) MoveToward({0, 1});
    if (toward(Key::Down, PadButton::DpadDown)) MoveToward({0, -1});
    // Comes last, so Enter acts on the focus as moved by this same update.
    if (input.GetKeyDown(engine::Key::Return) || input.GetKeyDown(engine::Key::KeypadEnter)) Press();
}

void FocusNavigator::LateUpdate() { PlaceFrame(); }

void FocusNavigator::PlaceFrame() {
    engine::Selectable* target = focused_.get();
    const bool show = target && active() && target->isActiveAndEnabled();
    // Until something is focused no image is made.
    if (!frame && !show) return;
    if (!frame) {
        frame = &engine::ui::CreateImage(gameObject(), "FocusFrame", engine::UiColor::White());
        frame->sprite = Look().focusSprite;
        frame->type = engine::ImageType::Sliced;
        frame->border = {16, 16, 16, 16};
        frame->fillCenter = false;
        // The frame lies over the control and would otherwise catch the pointer meant for it.
        frame->raycastTarget = false;
    }
    frame->gameObject().SetActive(show);
    if (!show) return;
    // Repeated while shown, so siblings added later do not cover the frame.
    frame->gameObject().SetAsLastSibling();
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    const Bounds area = CanvasBounds(*own);
    const Bounds b = CanvasBounds(target->rectTransform());
    constexpr float PAD = 6;
    engine::RectTransform& r = frame->rectTransform();
    // With anchors and pivot in the lower left corner the position is an offset from this object's
    // own corner. A control from x 110 to 210 in an area starting at 100 gets position 4 and width
    // 112.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = {b.min.x - area.min.x - PAD, b.min.y - area.min.y - PAD};
    r.sizeDelta = {b.max.x - b.min.x + 2 * PAD, b.max.y - b.min.y + 2 * PAD};
}

FocusNavigator& AddSceneFocus(engine::GameObject& root, std::vector<engine::GameObject*> scopes) {
    auto& navigator = root.AddComponent<FocusNavigator>();
    navigator.layer = FocusNavigator::SCENE_LAYER;
    navigator.gate = [] { return true; };
    navigator.scopes = std::move(scopes);
    return navigator;
}

bool FocusHeld(const engine::GameObject& root) {
    const auto* navigator = root.GetComponent<FocusNavigator>();
    return navigator && navigator->focused() && navigator->active();
}

}  // namespace Kelvane
