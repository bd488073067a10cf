/*
 * Drives a play-through by pressing one control at a time and looking at the game again before the
 * next press. Frame is the clock: it lets go of the held control, counts down a pause, or asks
 * Decide for a new move. Decide reads the open dialog and the active scene, and hands the wanted
 * button to Walk, which makes one focus step or the final press. Tap and Send turn that into a
 * virtual joystick state or an SDL key event. State carried between frames covers the held press,
 * the pause, the last focus and whether a battle was seen.
 */
#include "PadPilot.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/RectTransform.h"
#include "game/battle/BattleAutoplay.h"
#include "game/battle/BattleWindows.h"
#include "game/battle/BoardState.h"
#include "game/battle/GameManager.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/main/MainController.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneNames.h"
#include "game/storage/MissionData.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane::testing {
namespace {

// Frames to leave the game between two presses: a window's fade, a piece's first step.
constexpr int SETTLE_FRAMES = 3;

// The strict comparison keeps the first navigator found when two active ones share the highest
// layer. With none active the result is null, and Walk then presses nothing.
FocusNavigator* TopNavigator(engine::World& world) {
    FocusNavigator* top = nullptr;
    for (FocusNavigator* navigator : world.FindComponents<FocusNavigator>())
        if (navigator->active() && (!top || navigator->layer > top->layer)) top = navigator;
    return top;
}

// Corners 0 and 2 are used as diagonal opposites, so their midpoint is the centre in canvas
// coordinates.
engine::Vector2 Centre(engine::Selectable& s) {
    engine::Vector2 c[4];
    s.rectTransform().CanvasCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// Turns a disabled button into null, so Walk sits the frame out and the choice is made afresh on a
// later one.
engine::Button* Interactable(engine::Button* button) { return button && button->IsInteractable() ? button : nullptr; }

// Indexed by the numeric value of Act, without a range check: the table and the enum must keep the
// same order and length, here and in PadButtonOf.
SDL_Keycode KeyOf(int act) {
    constexpr SDL_Keycode keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE, SDLK_TAB};
    return keys[act];
}

// The -1 stands for Next, which Send refuses for a controller.
int PadButtonOf(int act) {
    constexpr int buttons[] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                               SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                               SDL_CONTROLLER_BUTTON_X, -1};
    return buttons[act];
}

}  // namespace

PadPilot::PadPilot(MainLoop& loop, Device device) : loop_(loop), device_(device) {
    if (device_ != Device::Pad) return;
    // SDL passes controller events only to a window with the input focus, which an
    // offscreen window never gets.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) throw std::runtime_error(SDL_GetError());
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Kelvane test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw std::runtime_error(std::string("SDL_JoystickAttachVirtualEx: ") + SDL_GetError());
    pad_ = SDL_JoystickOpen(index);
    if (!pad_) throw std::runtime_error(std::string("SDL_JoystickOpen: ") + SDL_GetError());
    // Device indices shift as joysticks come and go, so the instance id is kept to find this one
    // again.
    padId_ = SDL_JoystickInstanceID(pad_);
}

// A null pad means the keyboard pilot, which started no SDL subsystem and has nothing to undo.
PadPilot::~PadPilot() {
    if (!pad_) return;
    SDL_JoystickClose(pad_);
    // Detaching takes a device index, so the present index is looked up from the instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == padId_) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pad branch sets a button state that SDL reports when it next updates its joysticks; the key
// branch queues the event at once.
void PadPilot::Send(Act act, bool down) {
    const int a = static_cast<int>(act);
    if (device_ == Device::Pad) {
        const int button = PadButtonOf(a);
        if (button < 0) throw std::logic_error("a controller has no Tab");
        SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0);
        return;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = KeyOf(a);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(KeyOf(a));
    SDL_PushEvent(&event);
}

// Sends just the press. The next call of Frame sends the release, so the game gets a frame with
// the control down.
void PadPilot::Tap(Act act) {
    Send(act, true);
    held_ = true;
    heldAct_ = act;
    ++presses_;
}

// A press made in call 1 is released in call 2, calls 3 to 5 count the pause from 3 to 0, and call
// 6 may decide again.
void PadPilot::Frame() {
    if (held_) {
        Send(heldAct_, false);
        held_ = false;
        wait_ = SETTLE_FRAMES;
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (!done_) Decide();
}

// Makes at most one press per call, so it is called again with the target until the focus arrives.
// The keyboard steps with Tab; the controller steers by position.
void PadPilot::Walk(engine::Selectable* target) {
    FocusNavigator* navigator = TopNavigator(loop_.World());
    if (!target || !navigator) return;
    engine::Selectable* focused = navigator->focused();
    if (focused == target) {
        Tap(Act::Press);
        return;
    }
    if (device_ == Device::Keys) {
        Tap(Act::Next);
        return;
    }
    if (!focused) {
        Tap(Act::Down);
        return;
    }
    // Toward the target on its main axis; when that brought nothing, on the other one.
    if (focused == lastFocus_) triedOtherAxis_ = !triedOtherAxis_;
    else triedOtherAxis_ = false;
    // Stored before the press, so that finding the same focus next time shows that the press moved
    // nothing.
    lastFocus_ = focused;
    const engine::Vector2 d = Centre(*target) - Centre(*focused);
    // With d = (30, -80) the first try is vertical and goes Down. If the focus stays put, the flag
    // flips the choice and the next try goes Right; a further failure flips it back.
    const bool horizontal = (std::fabs(d.x) > std::fabs(d.y)) != triedOtherAxis_;
    if (horizontal) Tap(d.x > 0 ? Act::Right : Act::Left);
    else Tap(d.y > 0 ? Act::Up : Act::Down);  // canvas y runs up
}

void PadPilot::Decide() {
    engine::World& world = loop_.World();
    const std::string scene = world.scenes().activeScene().name();
    where_ = scene;
    // An open dialog is answered before the scene is looked at, and its first button is the one
    // taken.
    ModalController* modal = ModalController::Instance.get();
    if (modal && modal->IsOpen() && modal->Modal) {
        where_ += ": the dialog";
        const std::vector<engine::Button*> answers = modal->Modal->Buttons();
        if (!answers.empty()) Walk(answers.front());
        return;
    }
    if (scene == SceneNames::LANGUAGE) {
        for (engine::Button* button : world.FindComponents<engine::Button>())
            if (button->gameObject().name() == "Lang en") Walk(button);
    } else if (scene == SceneNames::MENU) {
        if (MenuController* menu = MenuController::Instance.get(); menu && menu->started() && menu->menuView)
            Walk(Interactable(menu->menuView->newGameBtn));
    } else if (scene == SceneNames::INTRO) {
        IntroController* controller = IntroController::Instance.get();
        IntroView* page = controller ? controller->introView : nullptr;
        if (!page || page->renderedChoices.empty()) return;
        if (page->isTextAnimated) return Tap(Act::Skip);
        // The last choice's alpha stands for the whole list: below 1 it is still fading in, and
        // the pilot waits.
        engine::GameObject* last = page->renderedChoices.back().get();
        auto* lastView = last ? last->GetComponent<IntroChoiceView>() : nullptr;
        if (!lastView || lastView->alpha() < 1.0f) return;
        for (const auto& ref : page->renderedChoices)
            if (engine::GameObject* object = ref.get())
                if (auto* view = object->GetComponent<IntroChoiceView>(); view && Interactable(view->button))
                    return Walk(view->button);
    } else if (scene == SceneNames::MAIN) {
        DecideStory();
    } else if (scene == SceneNames::BOARDGAME) {
        // Marks the next fully shown story page as the end of the route.
        sawBattle_ = true;
        DecideBattle();
    }
}

void PadPilot::DecideStory() {
    engine::World& world = loop_.World();
    StoryView* page = world.FindComponent<StoryView>();
    if (!page || !page->isVisible) return;
    if (page->isTextAnimated) return Tap(Act::Skip);
    if (!page->ChoicesRevealed() || page->renderedChoices.empty() || !engine::GroupsAllowInteraction(page->gameObject()))
        return;
    const ChoiceView* last = page->renderedChoices.back().get();
    if (!last || last->alpha() < 1.0f) return;
    // Tested after the waits above, so the run ends on a settled page and not during its fade.
    if (sawBattle_) {
        done_ = true;
        where_ = "back on the story page";
        return;
    }
    // The page's order decides, not this list's: the first usable choice whose key matches any
    // entry is taken.
    const std::string_view wanted[] = {"", StoryView::ButtonKey(StoryButton::Tutorial), StoryView::ButtonKey(StoryButton::Battle)};
    for (const auto& ref : page->renderedChoices)
        if (ChoiceView* view = ref.get(); view && Interactable(view->button))
            for (std::string_view key : wanted)
                if (view->buttonKey == key) return Walk(view->button);
    // The run is not ended here; the page is looked at again next frame, and this text remains if
    // nothing turns up.
    where_ = "the story page offers nothing to take";
}

void PadPilot::DecideBattle() {
    GameManager* manager = GameManager::Instance.get();
    if (!manager) return;
    if (manager->isDialogueVisibleOnScreen()) {
        if (manager->isAnnouncementVisible()) {
            where_ += ": the outcome";
            battleWon_ = manager->outcome() == MissionOutcome::Victory;
            if (auto* announcement = loop_.World().FindComponent<AnnouncementView>())
                Walk(Interactable(announcement->continueBtn));
            return;
        }
        where_ += ": a window";
        Tap(Act::Back);  // the tips, when they follow the objective
        return;
    }
    const BoardState* board = manager->board();
    if (!board || manager->outcome() != MissionOutcome::None || manager->levelLeft()) return;
    // No move is sent until setup, enemy moves and the player's own step are all over.
    if (!manager->playersTurn || manager->doingSetup || manager->enemiesMoving || manager->playerBusy()) return;
    const MissionData* mission = manager->mission();
    // Items still to collect: a mission asking for 5 with 2 in hand gives 3. Without a mission it
    // is 0.
    const int needed = mission ? mission->maxItems - board->player().items : 0;
    const std::optional<Step> step = BattleAutoplay::ChooseStep(*board, needed);
    if (!step) return;
    where_ += ": the board";
    Tap(step->dx > 0 ? Act::Right : step->dx < 0 ? Act::Left : step->dy > 0 ? Act::Up : Act::Down);
}

}  // namespace Kelvane::testing
