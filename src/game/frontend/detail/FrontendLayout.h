#pragma once
// How the front-end screens of fixed places reflow into the room their canvas has at the
// reader's interface size: a larger size leaves fewer layout units, so the pieces narrow,
// stack or give up picture height, while their text keeps its layout size (and so grows on
// screen with the interface). Each arrangement runs every frame, so a window resized or an
// interface size applied shows at once.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Label;
class RectTransform;
}  // namespace engine

namespace Kelvane::frontend {

// The canvas's size in layout units for this frame, from its scaler and the screen (the
// canvas's own size is the last pass's, a frame behind a change of shape or scale).
engine::Vector2 CanvasRoom(const engine::Component& onCanvas);

// The language choice: the prompt on top, the three buttons (logo over caption) under it
// in a column, or side by side when a wide window gives them more height that way.
class LanguageArrangement : public engine::Component {
public:
    struct Choice {
        engine::RectTransform* button = nullptr;
        engine::RectTransform* logo = nullptr;
        engine::RectTransform* caption = nullptr;
    };
    engine::Label* prompt = nullptr;
    std::vector<Choice> choices;

    bool inRow() const { return inRow_; }
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    bool inRow_ = false;
};

// The loading screen: the logo on top, the caption, bar and percentage under it.
class LoaderArrangement : public engine::Component {
public:
    engine::RectTransform* logo = nullptr;
    engine::RectTransform* caption = nullptr;
    engine::RectTransform* track = nullptr;
    engine::RectTransform* percent = nullptr;
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }
};

// The extras panel (on the panel): as large as made where the room allows, else the
// room less a margin; its tabs side by side or, when that is too narrow, one above the
// other; its pages (scroll areas) between the tabs and the close button.
class ExtrasArrangement : public engine::Component {
public:
    static constexpr float MARGIN = 20;
    engine::Vector2 madeSize{660, 1180};
    engine::RectTransform* title = nullptr;
    std::array<engine::RectTransform*, 2> tabs{};
    std::array<engine::RectTransform*, 2> pages{};
    engine::RectTransform* close = nullptr;

    bool tabsStacked() const { return stacked_; }
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    bool stacked_ = false;
};

// A row of a list whose label may wrap onto more lines than the row was made for: the
// row's layout height follows the label's text at its width, never below `minHeight`.
class RowFitsLabel : public engine::Component {
public:
    engine::Label* label = nullptr;
    float minHeight = 104;
    float padding = 8;  // above and below the text together

protected:
    void Update() override;
};

// The intro page's frame (on the page): the typed header as wide as the room and as tall
// as its lines, the skip button narrowed beside the scroll-down arrow and grown to its
// caption, and the text area between them.
class IntroArrangement : public engine::Component {
public:
    engine::Label* header = nullptr;
    engine::RectTransform* plate = nullptr;  // behind the header and the text
    engine::RectTransform* scroll = nullptr;
    engine::RectTransform* scrollDown = nullptr;
    void Arrange();

protected:
    void Update() override { Arrange(); }
};

}  // namespace Kelvane::frontend
