#pragma once
// Kelvane::StoryReloadView: live reload on the story page (`kelvane --story FILE.ink
// --watch`). Each frame it steps the StoryWatch service; when a build ends it either
// reloads the story in place (Gamebook::ReloadStory, then StoryView::ContinueAfterReload)
// or, when the compiler failed, keeps the old story running. A banner along the bottom of
// the screen (the panel button and the page's first lines are at the top), drawn over the
// page and its windows and as tall as its text, says what happened when the author needs
// to know: the compile error (file, line, message), or the knot, stitch or variable that
// is gone and where the story restarted. A clean reload clears it; a notice goes once the
// reader takes a choice, an error stays until a build succeeds.
//
// Put in the main scene only when the app provides a StoryWatch.

#include <string>

#include "engine/core/Component.h"
#include "ink/StateCarry.h"

namespace engine {
class Label;
class UiImage;
}  // namespace engine

namespace Kelvane {

struct StoryBuild;
class StoryWatch;

class StoryReloadView : public engine::Component {
public:
    enum class Banner { None, CompileError, Notice };

    // --- Set in the layout ---------------------------------------------------------------
    engine::GameObject* banner = nullptr;  // hidden while there is nothing to say
    engine::UiImage* background = nullptr;
    engine::Label* title = nullptr;
    engine::Label* body = nullptr;

    // --- State, for tests ----------------------------------------------------------------
    Banner Shown() const { return shown_; }
    std::string Title() const;
    std::string Body() const;
    int ReloadsDone() const { return reloads_; }
    int BuildsFailed() const { return failures_; }

    // Applies a finished build as Update does (tests may call it with their own build).
    void Apply(const StoryBuild& build);
    // The sentence for a state that could not be carried over ("" when it was).
    static std::string GoneMessage(const ink::CarryOutcome& outcome, bool knotGone);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Show(Banner kind, const std::string& heading, const std::string& text);
    void Hide();

    Banner shown_ = Banner::None;
    int noticeTurn_ = 0;  // the story's turn when the notice came; a choice taken since hides it
    int reloads_ = 0;
    int failures_ = 0;
};

// Adds the banner and the view to the scene's canvas (as its last child, so it is drawn
// over everything else of the scene) when the world provides a StoryWatch.
void AddStoryReloadView(engine::GameObject& canvas);

}  // namespace Kelvane
