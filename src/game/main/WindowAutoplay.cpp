/*
 * Plays one window task at a time as a small state machine driven once a frame. BeforeStep
 * releases the last key, then presses a queued key, lets a wait run, or calls the current task's
 * step function, in that order. Step functions look their window up afresh, queue keys and set a
 * wait, so a later step runs only after those keys were pressed and the wait has passed. A step
 * that finds its window not ready returns without advancing and is tried again next frame, up to a
 * limit for the whole task.
 */
#include "game/main/WindowAutoplay.h"

#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/Typewriter.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/main/CharacterSheetView.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/main/ControlsPanelView.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/GalleryView.h"
#include "game/main/MainController.h"
#include "game/main/MapView.h"
#include "game/main/SecretsView.h"
#include "game/gamebook/Constants.h"
#include "game/story/StoryView.h"
#include "text/JsonString.h"

namespace Kelvane {
namespace {

constexpr double SETTLE = 0.5;       // seconds for a window to fade in before it is used
constexpr long GIVE_UP_FRAMES = 60L * 20;

// An empty list gives "[]", which is how a map or secrets window with nothing to pick appears in
// the transcript.
std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + text::JsonString(items[i]);
    return out + "]";
}

// Finds a window by its dynamic type among the controller's dialogues. An empty reference fails
// the cast and is passed over; the result is null without a controller or a match.
template <class T>
T* Window() {
    MainController* controller = MainController::Instance.get();
    if (!controller) return nullptr;
    for (const auto& ref : controller->dialogues)
        if (auto* window = dynamic_cast<T*>(ref.get())) return window;
    return nullptr;
}

FocusNavigator* VisibleNavigator(engine::World& world) {
    for (FocusNavigator* n : world.FindComponents<FocusNavigator>())
        if (n->active()) return n;
    return nullptr;
}

}  // namespace

// Resets the progress of a task but not missions_ and leads_, which must live on so that the next
// visit picks a different entry.
void WindowAutoplay::Begin(Task task) {
    task_ = task;
    step_ = 0;
    frames_ = 0;
    waitLeft_ = SETTLE;
    declined_ = false;
}

void WindowAutoplay::Wait(double seconds) { waitLeft_ = seconds; }

bool WindowAutoplay::Waiting() {
    if (waitLeft_ <= 0) return false;
    // A frame with no game time counts as 1/60 second, so a wait still ends while time stands
    // still. At that rate 0.5 seconds take about 30 frames.
    waitLeft_ -= world_.time().deltaTime() > 0 ? world_.time().deltaTime() : 1.0 / 60;
    return true;
}

// The focus moves at once, but Return is only queued and goes out on a later frame, so callers
// follow this with a Wait to let the press take effect.
void WindowAutoplay::Activate(engine::Selectable* target) {
    if (FocusNavigator* navigator = VisibleNavigator(world_)) navigator->Focus(target);
    Press(engine::Key::Return);
}

bool WindowAutoplay::BeforeStep() {
    engine::Input& input = world_.input();
    // Comes before the idle test, so a key pressed in a task's last frame is released even after
    // the task has finished.
    if (held_ != engine::Key::Unknown) {
        input.ReleaseKey(held_);
        held_ = engine::Key::Unknown;
    }
    if (!busy()) return false;
    // Keys go out one a frame, and the wait does not begin to count until the queue is empty.
    if (!keys_.empty()) {
        held_ = keys_.front();
        keys_.erase(keys_.begin());
        input.PressKey(held_);
        return true;
    }
    if (Waiting()) return true;
    // Counts only frames that reach a step function, not those spent on keys or waits. Begin alone
    // resets it, so the 1200 frames are shared by all steps of a task.
    if (++frames_ > GIVE_UP_FRAMES) {
        Write("{\"stop\": \"window-stuck\"}");
        Finish();
        // Returning false hands this same frame back to the caller, as when idle.
        return false;
    }
    switch (task_) {
        case Task::Map: StepMap(); break;
        case Task::Secrets: StepSecrets(); break;
        case Task::Tour: StepTour(); break;
        case Task::Checkpoint: StepCheckpoint(); break;
        case Task::None: break;
    }
    return true;
}

// --- The world map ------------------------------------------------------------------------------

void WindowAutoplay::StepMap() {
    MapView* map = Window<MapView>();
    if (!map) return Finish();
    if (step_ == 0) {
        if (!map->isVisible) return;  // still opening
        std::vector<MapChoiceView*> offered;
        std::vector<std::string> knots;
        // An inactive container counts as offering nothing, whatever choices it still holds.
        if (map->locationsContainer && map->locationsContainer->activeInHierarchy())
            for (MapChoiceView* choice : map->locationsContainer->GetComponentsInChildren<MapChoiceView>())
                if (choice->mapBtn && choice->mapBtn->interactable) {
                    offered.push_back(choice);
                    knots.push_back(choice->pathToKnot);
                }
        // With no open location the empty list is written without a pick, and the story page is
        // brought back directly, not by a key.
        if (offered.empty()) {
            Write("{\"map\": " + JsonArray(knots) + "}");
            declined_ = true;
            MainController::Instance->ShowUIWindow<StoryView>();
            Wait(SETTLE);
            // Step 9 has no branch of its own: once the wait is over, control falls through to
            // Finish. The other endings here and in StepSecrets use it the same way.
            step_ = 9;
            return;
        }
        // Walks through the locations over successive visits: with 5 missions taken and 3
        // locations offered, 5 % 3 picks index 2.
        const int pick = missions_ % static_cast<int>(offered.size());
        Write("{\"map\": " + JsonArray(knots) + ", \"pick\": " + std::to_string(pick) + "}");
        Activate(offered[static_cast<std::size_t>(pick)]->mapBtn);
        Wait(0.2);
        step_ = 1;
        return;
    }
    if (step_ == 1) {
        // Read the panel once its typewriter has finished.
        if (auto* typewriter = map->missionDsc ? map->missionDsc->GetComponent<engine::Typewriter>() : nullptr;
            typewriter && typewriter->typing())
            return;
        // Counted before the check below, so a refused location also moves the next visit on to
        // another one.
        ++missions_;
        if (!map->armed() || !map->missionAccept || !map->missionAccept->interactable) {
            // The story refused the site (its tags are wrong): back to the page, and decline.
            Write("{\"mission\": null}");
            declined_ = true;
            MainController::Instance->ShowUIWindow<StoryView>();
            Wait(SETTLE);
            step_ = 9;
            return;
        }
        if (map->missionDsc) Write("{\"mission\": " + text::JsonString(map->missionDsc->text) + "}");
        Activate(map->missionAccept);
        Wait(SETTLE);
        step_ = 9;
        return;
    }
    Finish();
}

// --- The secrets ----------------------------------------------------------------------------------

void WindowAutoplay::StepSecrets() {
    SecretsView* secrets = Window<SecretsView>();
    if (!secrets) return Finish();
    if (step_ == 0) {
        if (!secrets->isVisible) return;
        // The order must match SECRET_ROWS, because the same index r picks the row here and its
        // knot there.
        const SecretsView::Row* rows[] = {&secrets->planetDiscovery, &secrets->cullmanField, &secrets->doriaAggression,
                                          &secrets->galacticUnion};
        std::vector<engine::Toggle*> next;
        std::vector<std::string> knots;
        for (std::size_t r = 0; r < 4; ++r)
            for (engine::Toggle* node : *rows[r]) {
                const auto* label = node->gameObject().GetComponentInChildren<engine::Label>();
                // The first usable toggle labelled "0" is taken as the row's next level. The break
                // keeps it to one per row, so next and knots stay in step and the pick indexes
                // both.
                if (node->interactable && label && label->text == "0") {
                    next.push_back(node);
                    knots.push_back(SECRET_ROWS[r].knot);
                    break;
                }
            }
        // A missing load button is handled like an empty list, which lets step 1 use the button
        // without a test.
        if (next.empty() || !secrets->loadBtn) {
            Write("{\"secrets\": " + JsonArray(knots) + "}");
            declined_ = true;
            MainController::Instance->ShowUIWindow<StoryView>();
            Wait(SETTLE);
            step_ = 9;
            return;
        }
        const int pick = leads_ % static_cast<int>(next.size());
        Write("{\"secrets\": " + JsonArray(knots) + ", \"pick\": " + std::to_string(pick) + "}");
        Activate(next[static_cast<std::size_t>(pick)]);
        Wait(0.2);
        step_ = 1;
        return;
    }
    if (step_ == 1) {
        // Counted when the lead is followed, after the pick was made with the old value, so the
        // next visit moves on by one.
        ++leads_;
        Activate(secrets->loadBtn);
        Wait(SETTLE);
        step_ = 9;
        return;
    }
    Finish();
}

// --- The tour -----------------------------------------------------------------------------------

void WindowAutoplay::StepTour() {
    MainController* controller = MainController::Instance.get();
    ControlsPanelView* panel = controller ? controller->controlsPanelView : nullptr;
    if (!controller || !panel) return Finish();
    // The windows in the panel's order, then the map once more zoomed in.
    struct Stop {
        const char* name;
        int button;
    };
    static constexpr Stop STOPS[] = {{"character_sheet", Constants::CHAR_SHEET_BTN},
                                     {"secrets", Constants::SECRETS_BTN},
                                     {"map", Constants::MAP_BTN},
                                     {"checkpoints", Constants::CHECKPOINTS_BTN},
                                     {"gallery", Constants::GALLERY_BTN}};
    constexpr int COUNT = static_cast<int>(std::size(STOPS));
    // The transcript line is written even when no shooter was given.
    const auto shoot = [this](const char* name) {
        Write(std::string("{\"window\": \"") + name + "\"}");
        if (shoot_) shoot_(name);
    };
    if (step_ == 0) {  // from the page to the panel, by its close button
        if (StoryView* page = controller->StoryView(); page && page->isVisible) page->OnCloseButtonClick();
        Wait(SETTLE);
        step_ = 1;
        return;
    }
    if (step_ == 1) {
        if (!panel->isVisible) return;
        shoot("panel");
        step_ = 2;
        return;
    }
    // Steps 2, 3: open stop i, shoot it; 4: close it. Then the next stop.
    const int stop = (step_ - 2) / 3, phase = (step_ - 2) % 3;
    // Each stop takes three steps from step 2 on. Step 9 gives stop 2, phase 1: the map's shot.
    // Step 17 gives stop 5, past the last one, phase 0: press the story button; step 18 then
    // finishes.
    if (stop >= COUNT) {
        if (phase == 0) {  // back to the story, by the panel's story button
            if (!panel->isVisible) return;
            Activate(panel->panelButtons[Constants::SHOW_TEXT_BTN]);
            Wait(SETTLE);
            ++step_;
            return;
        }
        return Finish();
    }
    if (phase == 0) {
        // The next window is opened only once the panel is back and the previous window's hiding
        // is over.
        if (!panel->isVisible || controller->IsDialogueHideAnimationTriggered()) return;
        Activate(panel->panelButtons[static_cast<std::size_t>(STOPS[stop].button)]);
        Wait(SETTLE);
        ++step_;
    } else if (phase == 1) {
        // An active navigator with the panel hidden is the sign that the opened window has taken
        // over.
        if (!VisibleNavigator(world_) || panel->isVisible) return;
        // TourViewer advances step_ itself when it takes the viewer's shot. When it returns false,
        // for instance because no picture is unlocked, the gallery gets the ordinary shot below.
        if (std::string_view(STOPS[stop].name) == "gallery" && TourViewer()) return;
        const bool isMap = std::string_view(STOPS[stop].name) == "map";
        // The map passes through this phase twice: the first pass shoots it, queues three PageUp
        // presses and returns without advancing; the second finds zoomed_ set, shoots again and
        // moves on.
        if (isMap && zoomed_) {
            shoot("map_zoomed");
            zoomed_ = false;
        } else {
            shoot(STOPS[stop].name);
            if (isMap) {  // and once more from close by
                for (int i = 0; i < 3; ++i) Press(engine::Key::PageUp);
                zoomed_ = true;
                Wait(SETTLE);
                return;
            }
        }
        ++step_;
    } else {
        // The gallery's viewer closes first, then the gallery.
        const GalleryView* gallery = controller->galleryView;
        // Read before Escape is sent. While the viewer is open step_ stays, so this phase runs
        // again after the wait and the second Escape closes the gallery.
        const bool viewerOpen = gallery && gallery->illustration && gallery->illustration->isVisible;
        Press(engine::Key::Escape);
        Wait(SETTLE);
        if (!viewerOpen) ++step_;
    }
}

// The gallery's stop: shoots the gallery, opens its first unlocked picture, then shoots
// the viewer. True while that is under way (the stop's shot is not taken yet).
bool WindowAutoplay::TourViewer() {
    GalleryView* gallery = MainController::Instance->galleryView;
    if (!gallery || !gallery->illustration) return false;
    // Second half of the stop, on a later call: it waits for the viewer to show, shoots it and
    // moves step_ on to the closing phase.
    if (viewerShot_) {
        if (!gallery->illustration->isVisible) return true;
        Write("{\"window\": \"illustration\"}");
        if (shoot_) shoot_("illustration");
        viewerShot_ = false;
        ++step_;
        return true;
    }
    // Only the first unlocked picture is opened; setting viewerShot_ makes the next call take the
    // branch above instead of shooting the gallery again.
    for (engine::GameObject* thumbnail : gallery->galleryImages)
        if (GalleryView::IsUnlocked(gallery->gm, thumbnail->name())) {
            Write("{\"window\": \"gallery\"}");
            if (shoot_) shoot_("gallery");
            Activate(thumbnail->GetComponentInChildren<engine::Button>());
            viewerShot_ = true;
            Wait(SETTLE);
            return true;
        }
    return false;
}

// --- A checkpoint restart ---------------------------------------------------------------------

void WindowAutoplay::StepCheckpoint() {
    MainController* controller = MainController::Instance.get();
    CheckpointsManagerView* window = controller ? controller->checkpointsView : nullptr;
    // Tested on each step. With no stored checkpoint the task ends without a transcript line.
    if (!window || !window->cm || !window->cm->Storage || window->cm->Storage->checkpoints.empty()) return Finish();
    if (step_ == 0) {
        controller->OpenCheckpointsWindow();
        Wait(SETTLE);
        step_ = 1;
    } else if (step_ == 1) {
        // The list must be filled as well as visible, since front() on an empty one is undefined.
        if (!window->isVisible || window->checkpointsToggle.empty()) return;
        Activate(window->checkpointsToggle.front()->GetComponent<engine::Toggle>());
        Wait(SETTLE);
        step_ = 2;
    } else if (step_ == 2) {
        // Holds the step until the load button can be used, so that the press is not spent on a
        // disabled button.
        if (!window->loadBtn || !window->loadBtn->interactable) return;
        // Written before the press, with the id of the same first entry that step 1 selected.
        Write("{\"checkpoint_load\": " + std::to_string(window->checkpointsToggle.front()->id) + "}");
        Activate(window->loadBtn);
        Wait(SETTLE);
        step_ = 3;
    } else {
        Finish();
    }
}

}  // namespace Kelvane
