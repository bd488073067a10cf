/*
 * Turns finished story builds into either an in-place reload or a banner that explains what went
 * wrong. Update first drops an outdated notice, then steps the watch service and passes a finished
 * build to Apply, which ends in Show, Hide or, when no story is loaded, neither. Show and Hide
 * switch the banner's state and object together, while LateUpdate lays the banner out from its
 * texts. The component sits on a holder object and the banner is a child of it, so hiding the
 * banner does not stop the watching.
 */
#include "game/main/StoryReloadView.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/UiFactory.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/StoryWatch.h"
#include "game/story/StoryView.h"

namespace Kelvane {
namespace {

// Limits the banner's text; the log still gets each problem.
constexpr int MAX_PROBLEMS_SHOWN = 3;
// The banner's inner layout, in canvas units.
constexpr float SIDE = 24, TOP = 14, GAP = 6, BOTTOM = 16;

// A label across its parent's width, its top `top` below the parent's top, `height` tall.
void PlaceRow(engine::RectTransform& rect, float top, float height) {
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.anchoredPosition = {0, -top};
    // The anchors span the parent, so this width is an offset from the parent's: -48 leaves 24
    // units free on each side.
    rect.sizeDelta = {-2 * SIDE, height};
}
constexpr engine::UiColor ERROR_COLOR = engine::UiColor::Rgb(120, 20, 28, 240);
constexpr engine::UiColor NOTICE_COLOR = engine::UiColor::Rgb(110, 76, 12, 240);

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// The first cause found names what is gone: a path, then a variable, then the general wording. A
// state that was carried over gives an empty string.
std::string StoryReloadView::GoneMessage(const ink::CarryOutcome& outcome, bool knotGone) {
    const ink::StateFit& fit = outcome.fit;
    if (outcome.carried) return {};
    std::string what;
    if (!fit.gonePath.empty()) {
        // With "harbor.docks" the knot is "harbor"; the message names the stitch "harbor.docks" if
        // that knot still exists and the knot "harbor" if not. A path without a dot gives npos, so
        // substr keeps it whole and it is reported as a knot.
        const std::string knot = fit.gonePath.substr(0, fit.gonePath.find('.'));
        what = knotGone || knot == fit.gonePath ? "The knot " + Quoted(knot) : "The stitch " + Quoted(fit.gonePath);
    } else if (!fit.goneVariable.empty()) {
        what = "The variable " + Quoted(fit.goneVariable);
    } else {
        what = "The saved place";  // the state loaded by name but not as it stood
    }
    const std::string where =
        outcome.restartedAt.empty() ? "from the beginning" : "at " + Quoted(outcome.restartedAt);
    return what + " is gone: the story restarts " + where + ".";
}

std::string StoryReloadView::Title() const { return title ? title->text : std::string(); }
std::string StoryReloadView::Body() const { return body ? body->text : std::string(); }

void StoryReloadView::Update() {
    const double dt = world().time().unscaledDeltaTime();
    GamebookManager* book = GamebookManager::Instance.get();
    // Any change of the turn index hides the notice, a fall as well as a rise. Errors are left out
    // by the test on the banner kind. This runs before Apply, so a notice shown below is first
    // compared in the next frame.
    if (shown_ == Banner::Notice && book && book->HasStory() && book->Story().CurrentTurnIndex() != noticeTurn_) Hide();
    StoryWatch* watch = world().services().Find<StoryWatch>();
    if (!watch) return;
    if (std::optional<StoryBuild> build = watch->Step(dt)) Apply(*build);
}

void StoryReloadView::LateUpdate() {
    if (shown_ == Banner::None || !banner || !title || !body) return;
    // As tall as its texts at the width the layout gave them (the title wraps on a phone).
    const float width = title->rectTransform().size().x;
    auto* rect = banner->GetComponent<engine::RectTransform>();
    // Until the layout has given the title a width, the heights set at creation stay in use.
    if (width <= 0 || !rect) return;
    const float titleHeight = title->PreferredHeight(width);
    const float bodyHeight = body->PreferredHeight(width);
    PlaceRow(title->rectTransform(), TOP, titleHeight);
    PlaceRow(body->rectTransform(), TOP + titleHeight + GAP, bodyHeight);
    // For example, a title 34 tall and a body 60 tall put the body at 14 + 34 + 6 = 54 and make
    // the banner 54 + 60 + 16 = 130 tall.
    rect->sizeDelta.y = TOP + titleHeight + GAP + bodyHeight + BOTTOM;
}

// Only a build that compiles and loads replaces the banner with a clean state or a notice; the two
// failing paths count a failure, show an error and return before the page is touched.
void StoryReloadView::Apply(const StoryBuild& build) {
    engine::Log& log = world().log();
    GamebookManager* book = GamebookManager::Instance.get();
    if (!build.ok) {
        ++failures_;
        std::string text;
        int shown = 0;
        for (const InkProblem& problem : build.problems) {
            log.Error("story reload: " + std::string(problem.warning ? "warning: " : "error: ") + problem.Describe());
            // The count goes on past the limit so that the remainder can be told: with 5 problems
            // the first 3 reach the banner, shown ends at 5, and the text closes with "(2 more in
            // the log)".
            if (shown++ >= MAX_PROBLEMS_SHOWN) continue;
            if (!text.empty()) text += '\n';  // appended: GCC 12 warns falsely on "\n" + string
            text += problem.Describe();
        }
        // A failed build may list no problems; its summary then fills the banner and the log, so
        // that neither is left without a reason.
        if (build.problems.empty()) {
            log.Error("story reload: " + build.Summary());
            text = build.Summary();
        } else if (shown > MAX_PROBLEMS_SHOWN) {
            text += "\n(";
            text += std::to_string(shown - MAX_PROBLEMS_SHOWN);
            text += " more in the log)";
        }
        Show(Banner::CompileError, "Compile error: the last good build keeps running", text);
        return;
    }
    if (!book || !book->HasStory()) return;
    ink::CarryOutcome outcome;
    // A build that compiled can still be refused on loading. Catching the exception here keeps it
    // from leaving Update and reports it like a compile error.
    try {
        outcome = book->ReloadStory(build.json);
    } catch (const std::exception& e) {
        ++failures_;
        log.Error(std::string("story reload: the new build cannot be played: ") + e.what());
        Show(Banner::CompileError, "The new build cannot be played: the last one keeps running", e.what());
        return;
    }
    ++reloads_;
    // The page continues only after the book holds the new story, and before Show stores the turn
    // index. A turn change made while continuing therefore does not hide the new notice at once.
    if (MainController* controller = MainController::Instance.get())
        if (StoryView* page = controller->StoryView()) page->ContinueAfterReload();
    if (outcome.carried) {
        log.Info("story reload: reloaded, the story goes on from the same place");
        // Also clears an error left by an earlier build.
        Hide();
        return;
    }
    const std::string& gone = outcome.fit.gonePath;
    // Asked after the reload, so the answer is about the new story: it separates a knot that
    // vanished from one that only lost a stitch.
    const bool knotGone = !gone.empty() && !book->Story().HasPath(gone.substr(0, gone.find('.')));
    const std::string message = GoneMessage(outcome, knotGone);
    log.Warning("story reload: " + message);
    Show(Banner::Notice, "Story reloaded", message);
}

void StoryReloadView::Show(Banner kind, const std::string& heading, const std::string& text) {
    shown_ = kind;
    // The turn is stored for errors too, but Update compares it only for a notice.
    if (GamebookManager* book = GamebookManager::Instance.get(); book && book->HasStory())
        noticeTurn_ = book->Story().CurrentTurnIndex();
    if (title) title->text = heading;
    if (body) body->text = text;
    if (background) background->color = kind == Banner::CompileError ? ERROR_COLOR : NOTICE_COLOR;
    if (banner) {
        banner->SetActive(true);
        // Moves the holder, not the banner: the holder is the canvas's child whose order decides
        // what is drawn on top.
        gameObject().SetAsLastSibling();  // over a window opened since
    }
}

void StoryReloadView::Hide() {
    shown_ = Banner::None;
    if (banner) banner->SetActive(false);
}

void AddStoryReloadView(engine::GameObject& canvas) {
    if (!canvas.world().services().Find<StoryWatch>()) return;
    // The view sits on an object that stays active, so it watches while the banner is hidden.
    engine::RectTransform& holder = engine::ui::CreateRect(canvas, "StoryReload");
    // The holder fills the canvas, so the banner anchored inside it follows the canvas's width.
    holder.Stretch();
    engine::UiImage& plate = engine::ui::CreateImage(holder.gameObject(), "ReloadBanner", ERROR_COLOR);
    plate.raycastTarget = false;  // the page under it stays usable
    // Along the bottom: the panel button, the status and the page's first lines are at the top.
    engine::RectTransform& rect = plate.rectTransform();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    // With anchors and pivot at the bottom edge, the height LateUpdate sets extends the banner
    // upwards.
    rect.pivot = {0.5f, 0};
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 120};
    engine::Label& heading = engine::ui::CreateLabel(plate.gameObject(), "Title", "", 26);
    heading.fontStyle = engine::FontStyle::Bold;
    heading.color = engine::UiColor::White();
    heading.richText = false;
    PlaceRow(heading.rectTransform(), TOP, 34);
    engine::Label& text = engine::ui::CreateLabel(plate.gameObject(), "Body", "", 22);
    text.color = engine::UiColor::White();
    text.richText = false;  // compiler messages quote ink, which may hold '<'
    // The heights 34 and 60 are starting values that LateUpdate replaces with measured ones.
    PlaceRow(text.rectTransform(), TOP + 34 + GAP, 60);
    auto& view = holder.gameObject().AddComponent<StoryReloadView>();
    view.banner = &plate.gameObject();
    view.background = &plate;
    view.title = &heading;
    view.body = &text;
    // Starts hidden to match the initial Banner::None.
    plate.gameObject().SetActive(false);
}

}  // namespace Kelvane
