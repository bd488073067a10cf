#pragma once
// The look shared by the main scene's side windows and its panel, in the palette in force
// (Look()): the window frame (a full-size canvas group with the window animations, a dark
// backdrop, a title bar with a close button and a body area), text buttons and labels.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/widgets/UiFactory.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
class DialogueView;
}

namespace Kelvane::mainstyle {

inline constexpr float TITLE_HEIGHT = 112;

struct WindowParts {
    engine::GameObject* root = nullptr;
    engine::Label* title = nullptr;
    engine::Label* subTitle = nullptr;
    engine::Button* close = nullptr;
    engine::RectTransform* body = nullptr;  // below the title bar, stretched
};

// How a side window meets the reader's interface size.
enum class WindowFit {
    ReferenceSize,  // content at fixed places: laid out at 100 % and drawn that much smaller
    Reflow,         // content that rearranges in any area: it grows with the interface size
};

// Makes `root` a window filling its parent: rect, canvas group, the animations named
// <prefix>Hidden/Show/Hide, an opaque backdrop, a title and subtitle and a close button
// at the top right. The caller adds its DialogueView to `root` and binds `close` to it
// with BindClose.
WindowParts MakeWindow(engine::GameObject& root, const std::string& prefix, WindowFit fit = WindowFit::ReferenceSize);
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
