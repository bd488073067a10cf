#pragma once
// The look shared by the main scene's side windows and its panel, in the palette in force
// (Look()): the window frame (a full-size canvas group with the window animations, a dark
// backdrop, a title bar with a close button and a body area), text buttons and labels.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/widgets/UiFactory.h"
#include "game/shell/FocusNavigator.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
class DialogueView;
}

namespace Kelvane::mainstyle {

inline constexpr float TITLE_HEIGHT = 112;
// The title bar of a window that reflows, with a one-line title and no subtitle: room for
// the close button and its margins, no more, so a short window keeps its body.
inline constexpr float COMPACT_TITLE_HEIGHT = 92;

struct WindowParts {
    engine::GameObject* root = nullptr;
    engine::Label* title = nullptr;
    engine::Label* subTitle = nullptr;
    engine::Button* close = nullptr;
    engine::RectTransform* body = nullptr;  // below the title bar, stretched
};

// Makes `root` a window filling its parent: rect, canvas group, the animations named
// <prefix>Hidden/Show/Hide, an opaque backdrop, a title and subtitle and a close button
// at the top right. The caller adds its DialogueView to `root` and binds `close` to it
// with BindClose. The title wraps and the bar grows to hold it and the subtitle
// (TitleBarLayout), so a long title in a narrow window is never cut; `body` follows. The
// content grows with the reader's interface size, so it must rearrange in any area.
WindowParts MakeWindow(engine::GameObject& root, const std::string& prefix);
void BindClose(engine::Button& close, DialogueView& window);

// A sliced-frame button with an upper-cased centred caption.
engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 size, float fontSize = 24);
// A sliced-frame button with an upper-cased caption in the sans face, left empty for the
// caller to fill from the story's texts; its caption keeps the toolkit's own label box.
engine::Button& MakeFramedButton(engine::GameObject& parent, const char* name, engine::Vector2 size, float fontSize);
// A picture button (close, arrows, zoom): the picture is the target graphic.
engine::Button& MakeIconButton(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                               engine::Vector2 size);
engine::Label& MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& text, float size,
                         engine::Vector2 box, engine::UiColor color = Look().text);
// A framed card (the panel picture, sliced).
engine::UiImage& MakeCard(engine::GameObject& parent, const std::string& name, engine::Vector2 size);

// Keeps the title bar as tall as its title and subtitle need at the bar's width (at
// least `minHeight`), and the body just below it.
class TitleBarLayout : public engine::Component {
public:
    engine::RectTransform* bar = nullptr;
    engine::RectTransform* body = nullptr;
    engine::Label* title = nullptr;
    engine::Label* subTitle = nullptr;
    float minHeight = TITLE_HEIGHT;

    float height() const { return height_; }
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    float height_ = TITLE_HEIGHT;
};

// A vertical scroll area filling `parent` inside `insets`, with no backdrop of its own.
// Its content stacks its children at their preferred heights (labels wrap at its width),
// so what does not fit scrolls. With `fillView` the content is at least as tall as the
// view, and children with a flexible height share what is left over (FillView).
engine::ScrollRect& MakeScrollBody(engine::GameObject& parent, const std::string& name, engine::Padding insets = {},
                                   float spacing = 12, bool fillView = false);

// On a scroll area's content: keeps it at least as tall as the area's view.
class FillView : public engine::Component {
public:
    engine::ScrollRect* scroll = nullptr;

protected:
    void Update() override;
};

// The keyboard's and controller's hold on a window's scrolled body, on `root` beside its
// FocusNavigator (which already scrolls a focused control into view). While the navigator
// has the keys, Page Up and Page Down (which a controller's shoulders send) move `scroll`
// by most of its view and the right stick scrolls it smoothly; with `arrowsScroll` (a
// window with nothing to focus inside its body, the navigator's arrowsMove off) the up and
// down arrows and the d-pad scroll it too.
class WindowScroll : public engine::Component {
public:
    engine::ScrollRect* scroll = nullptr;
    bool arrowsScroll = false;

    // Moves `area`'s content by `units` (positive: later content comes into view), kept
    // inside the scroll range.
    static void ScrollBy(engine::ScrollRect& area, float units);

protected:
    void Update() override;

private:
    PadPresses pad_;
};

// A row of buttons below a scrolled body: the buttons side by side at their own width,
// narrower when the row is short of room, and stacked when a caption would no longer fit
// on one line. The row stands at the bottom of its object's rectangle, as tall as the
// buttons need (0 while none is active), and `above` (the scrolled part) ends over it.
class ButtonFooter : public engine::Component {
public:
    std::vector<engine::Button*> buttons;
    engine::RectTransform* above = nullptr;
    engine::Vector2 buttonSize{240, 72};
    float gap = 16;

    float height() const { return height_; }
    bool stacked() const { return stacked_; }
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    float height_ = 0;
    bool stacked_ = false;
};

// Lays out two parts of its object's rectangle: side by side in a wide area (the first
// on the left, `wideShare` of the width), stacked in a tall one (the first on top,
// `tallShare` of the height).
class SplitLayout : public engine::Component {
public:
    engine::RectTransform* first = nullptr;
    engine::RectTransform* second = nullptr;
    float wideShare = 0.58f;
    float tallShare = 0.55f;
    float gap = 16;

    bool wide() const { return wide_; }
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    bool wide_ = false;
};

}  // namespace Kelvane::mainstyle
