#include "game/shell/MainWindowStyle.h"

#include "engine/anim/Animator.h"
#include "game/shell/InterfaceScale.h"
#include "game/ui/DialogueView.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane::mainstyle {

using engine::GameObject;
using engine::Label;
using engine::UiColor;
using engine::UiImage;
namespace ui = engine::ui;

WindowParts MakeWindow(GameObject& root, const std::string& prefix, WindowFit fit) {
    WindowParts parts;
    parts.root = &root;
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<engine::Animator>().SetController(WindowController(prefix));
    engine::RectTransform& frame = ui::CreateRect(root, "Frame");
    frame.Stretch();
    if (fit == WindowFit::ReferenceSize) frame.gameObject().AddComponent<ReferenceSizeFrame>();
    GameObject& inside = frame.gameObject();
    ui::CreateImage(inside, "Backdrop", Look().page).rectTransform().Stretch();

    engine::RectTransform& bar = ui::CreateRect(inside, "TitleBar");
    bar.TopRow(TITLE_HEIGHT);
    parts.title = &MakeLabel(bar.gameObject(), "Title", "", 34, {600, 48}, Look().amber);
    parts.title->rectTransform().Stretch({28, 96, 12, 60});
    parts.title->fontStyle = engine::FontStyle::Bold;
    parts.title->font = engine::fonts::FANCY;
    parts.title->wrap = false;
    parts.subTitle = &MakeLabel(bar.gameObject(), "SubTitle", "", 17, {600, 48}, Look().muted);
    parts.subTitle->rectTransform().Stretch({28, 96, 58, 4});
    parts.subTitle->lineSpacing = 1.05f;

    engine::Button& close = MakeIconButton(bar.gameObject(), "CloseButton", "art/ui/close.png", {64, 64});
    close.rectTransform().Place({1, 1}, {64, 64}, {-20, -14}, {1, 1});
    parts.close = &close;

    engine::RectTransform& body = ui::CreateRect(inside, "Body");
    body.Stretch({0, 0, TITLE_HEIGHT, 0});
    parts.body = &body;
    return parts;
}

void BindClose(engine::Button& close, DialogueView& window) {
    DialogueView* target = &window;
    close.onClick.Subscribe([target] { target->OnCloseButtonClick(); }).Release();
}

engine::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 size, float fontSize) {
    engine::Button& button = ui::CreateButton(parent, name, caption, size, UiColor::White());
    auto* frame = static_cast<UiImage*>(button.targetGraphic.get());
    frame->sprite = Look().buttonSprite;
    frame->type = engine::ImageType::Sliced;
    frame->border = {16, 16, 16, 16};
    if (Label* label = button.gameObject().GetComponentInChildren<Label>()) {
        label->fontSize = fontSize;
        label->color = Look().text;
        label->upperCase = true;
        label->alignment = engine::TextAlign::Center;
        label->verticalAlignment = engine::TextVAlign::Middle;
        label->rectTransform().Stretch({10, 10, 4, 4});
    }
    return button;
}

engine::Button& MakeFramedButton(GameObject& parent, const char* name, engine::Vector2 size, float fontSize) {
    engine::Button& button = ui::CreateButton(parent, name, "", size, UiColor::White());
    auto* frame = button.gameObject().GetComponent<UiImage>();
    frame->sprite = Look().buttonSprite;
    frame->type = engine::ImageType::Sliced;
    frame->border = {16, 16, 16, 16};
    if (Label* label = button.gameObject().GetComponentInChildren<Label>(true)) {
        label->fontSize = fontSize;
        label->upperCase = true;
        label->color = Look().text;
        label->font = engine::fonts::SANS;
    }
    return button;
}

engine::Button& MakeIconButton(GameObject& parent, const std::string& name, const std::string& sprite,
                               engine::Vector2 size) {
    UiImage& image = ui::CreateImage(parent, name, UiColor::White(), size);
    image.sprite = sprite;
    image.preserveAspect = true;
    auto& button = image.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &image;
    return button;
}

Label& MakeLabel(GameObject& parent, const std::string& name, const std::string& text, float size,
                 engine::Vector2 box, UiColor color) {
    Label& label = ui::CreateLabel(parent, name, text, size, box);
    label.color = color;
    label.font = engine::fonts::SANS;
    return label;
}

UiImage& MakeCard(GameObject& parent, const std::string& name, engine::Vector2 size) {
    UiImage& card = ui::CreateImage(parent, name, UiColor::White(), size);
    card.sprite = Look().panelSprite;
    card.type = engine::ImageType::Sliced;
    card.border = {32, 32, 32, 32};
    return card;
}

void SplitLayout::Arrange() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own || !first || !second) return;
    const engine::Vector2 size = own->size();
    wide_ = size.x > size.y;
    const float half = gap / 2;
    if (wide_) {
        first->anchorMin = {0, 0};
        first->anchorMax = {wideShare, 1};
        second->anchorMin = {wideShare, 0};
        second->anchorMax = {1, 1};
        first->SetOffsetMin({gap, gap});
        first->SetOffsetMax({-half, -gap});
        second->SetOffsetMin({half, gap});
        second->SetOffsetMax({-gap, -gap});
    } else {
        first->anchorMin = {0, 1 - tallShare};
        first->anchorMax = {1, 1};
        second->anchorMin = {0, 0};
        second->anchorMax = {1, 1 - tallShare};
        first->SetOffsetMin({gap, half});
        first->SetOffsetMax({-gap, -gap});
        second->SetOffsetMin({gap, gap});
        second->SetOffsetMax({-gap, -half});
    }
}

}  // namespace Kelvane::mainstyle
