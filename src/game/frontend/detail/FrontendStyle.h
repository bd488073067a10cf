#pragma once
// Shared look of the front-end scenes, in the palette in force (Look()): the canvas with
// its background and centred column, buttons, panels and labels.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/UiFactory.h"
#include "game/storage/SettingsManager.h"

namespace engine {
class Canvas;
class Label;
}

namespace Kelvane {
class DialogueView;
}

namespace Kelvane::frontend {

inline constexpr const char* BACKGROUND = "art/ui/menu_background.png";

// Keeps the rectangle covering its parent with the picture's aspect (cropped, never
// stretched).
class CoverParent : public engine::Component {
public:
    float aspect = 720.0f / 1280.0f;  // width / height

protected:
    void LateUpdate() override;
};

// Keeps the whole 720x1280 reference layout on screen at any window shape: the canvas
// scaler matches by width on screens narrower than the reference, else by height.
class FitReference : public engine::Component {
protected:
    void Update() override;
};

// Keeps the rectangle a centred column as tall as its parent and at most maxWidth wide.
class CentredColumn : public engine::Component {
public:
    float maxWidth = 720;

protected:
    void LateUpdate() override;
};

// The menu in a wide window: instead of the phone's single column shrunk to the window's
// height (small text), the logo and buttons stand in a left column and the news panel
// beside them, on a shorter reference (900 units high), so everything reads larger. The
// windows (extras, question) keep that arrangement behind their shade: a panel made for
// the phone's reference that is taller than the wide canvas gets the canvas's height (its
// pages stretch with it).
// Decided each frame from the window's shape and the interface size; a window narrower
// than WIDE_ASPECT keeps the phone layout. Where a larger interface size leaves too few
// layout units, the pieces narrow and, in the wide layout, the buttons shorten and the logo
// moves over the news; what still does not fit scrolls (the pieces stand on `content`, the
// content of a vertical scroll area over the column).
class MenuArrangement : public engine::Component {
public:
    static constexpr float WIDE_ASPECT = 1.45f;
    static constexpr float WIDE_HEIGHT = 900;
    static constexpr float WINDOW_MARGIN = 20;  // around a scaled window panel
    engine::RectTransform* logo = nullptr;
    std::vector<engine::RectTransform*> buttons;
    engine::RectTransform* news = nullptr;
    engine::Label* newsText = nullptr;   // the news panel's text, whose lines set its height
    engine::Label* copyright = nullptr;  // at the foot, on its plate (the label's parent)
    engine::RectTransform* content = nullptr;
    std::vector<engine::Ref<DialogueView>> windows;
    CentredColumn* column = nullptr;

    bool wide() const { return wide_; }
    // The wide layout with shortened buttons and the logo over the news.
    bool compact() const { return compact_; }
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    void FitWindows(const engine::Canvas& canvas);
    // Each places the pieces in a column `width` wide and returns the height they need.
    float ArrangeTall(float width, float height);
    float ArrangeWide(float width, float height);
    float Foot(float width);  // the copyright line; returns its top
    float NewsHeight(float width) const;

    bool wide_ = false;
    bool compact_ = false;
    std::map<const engine::GameObject*, float> madeHeights_;
};

// The canvas "Canvas" with the background picture (dimmed by `dim`) and a centred column,
// returned, drawn at the reader's interface size. `fitWhole` keeps the whole reference
// layout on screen at 100 % (screens of fixed positions, which reflow into the fewer units
// of a larger size with their arrangement); without it a wide window shows the column at a
// readable size, for layouts that stretch with the height.
engine::GameObject& MakeCanvas(engine::Scene& scene, float dim = 0.0f, bool fitWhole = true);
engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 size, float fontSize = 30);
engine::UiImage& MakePanel(engine::GameObject& parent, const std::string& name, engine::Vector2 size);
engine::Label& MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& text, float size,
                         engine::Vector2 box, engine::UiColor color = Look().text);
// A window: a full-screen shade with the canvas group and the window animation (put the
// DialogueView on it, the panel's parent), holding the returned panel.
engine::UiImage& MakeWindow(engine::GameObject& parent, const std::string& name, const std::string& prefix,
                            engine::Vector2 size);

}  // namespace Kelvane::frontend
