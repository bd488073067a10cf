/*
 * Builds ready-to-use widget hierarchies: objects are created, given components and wired
 * together, and the component the caller works with is returned. The larger widgets are assembled
 * from CreateRect, CreateImage and CreateLabel. In toggles and sliders the images that are only
 * seen have raycastTarget off, which leaves the pointer to the image on the root object, where the
 * behaviour component sits.
 */
#include "engine/widgets/UiFactory.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine::ui {

Canvas& CreateCanvas(Scene& scene, std::string name, Vector2 referenceResolution, float matchWidthOrHeight) {
    GameObject& root = scene.CreateObject(std::move(name));
    root.AddComponent<RectTransform>();
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.referenceResolution = referenceResolution;
    scaler.matchWidthOrHeight = matchWidthOrHeight;
    // Every canvas root made here carries its own EventSystem.
    root.AddComponent<EventSystem>();
    return root.AddComponent<Canvas>();
}

RectTransform& CreateRect(GameObject& parent, std::string name, Vector2 size) {
    GameObject& object = parent.CreateChild(std::move(name));
    auto& rt = object.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    return rt;
}

UiImage& CreateImage(GameObject& parent, std::string name, UiColor color, Vector2 size) {
    RectTransform& rt = CreateRect(parent, std::move(name), size);
    auto& image = rt.gameObject().AddComponent<UiImage>();
    image.color = color;
    return image;
}

Label& CreateLabel(GameObject& parent, std::string name, std::string text, float fontSize, Vector2 size) {
    RectTransform& rt = CreateRect(parent, std::move(name), size);
    auto& label = rt.gameObject().AddComponent<Label>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    return label;
}

Button& CreateButton(GameObject& parent, std::string name, std::string caption, Vector2 size, UiColor background) {
    UiImage& image = CreateImage(parent, std::move(name), background, size);
    GameObject& object = image.gameObject();
    // The font size follows the height: a button 40 high gets a caption of size 18.
    Label& label = CreateLabel(object, "Label", std::move(caption), size.y * 0.45f);
    label.rectTransform().Stretch({12, 12, 4, 4});
    label.alignment = TextAlign::Center;
    label.verticalAlignment = TextVAlign::Middle;
    auto& button = object.AddComponent<Button>();
    // The background takes the state tint, while the caption keeps its colour.
    button.targetGraphic = &image;
    return button;
}

Toggle& CreateToggle(GameObject& parent, std::string name, std::string caption, Vector2 size) {
    RectTransform& rt = CreateRect(parent, std::move(name), size);
    GameObject& object = rt.gameObject();
    auto& hitArea = object.AddComponent<UiImage>();  // the whole row takes the click
    hitArea.color = UiColor::Clear();
    // The other sizes follow from the box: a row 30 high gives a box of 24, a checkmark of 14.4
    // and a label inset of 40.
    float box = size.y * 0.8f;
    UiImage& background = CreateImage(object, "Background", UiColor::Rgb(230, 230, 235), {box, box});
    background.rectTransform().Place({0, 0.5f}, {box, box}, {box / 2, 0});
    background.raycastTarget = false;
    UiImage& check = CreateImage(background.gameObject(), "Checkmark", UiColor::Rgb(40, 150, 90), {box * 0.6f, box * 0.6f});
    check.raycastTarget = false;
    Label& label = CreateLabel(object, "Label", std::move(caption), size.y * 0.5f);
    label.rectTransform().Stretch({box + 16, 0, 0, 0});
    label.verticalAlignment = TextVAlign::Middle;
    auto& toggle = object.AddComponent<Toggle>();
    // Set explicitly, because the lookup in Awake searches the toggle's own object, where the
    // transparent hit area is, and a tint on that would not be seen.
    toggle.targetGraphic = &background;
    toggle.graphic = &check;
    // A new toggle is off, so the checkmark is hidden at once and not only at the first Update.
    check.SetEnabled(false);
    return toggle;
}

Slider& CreateSlider(GameObject& parent, std::string name, Vector2 size) {
    RectTransform& rt = CreateRect(parent, std::move(name), size);
    GameObject& object = rt.gameObject();
    auto& hitArea = object.AddComponent<UiImage>();
    hitArea.color = UiColor::Clear();
    UiImage& background = CreateImage(object, "Background", UiColor::Rgb(60, 64, 76));
    // Insets of 35% above and below leave a bar of 30%: 6 for a slider 20 high. The fill area
    // below uses the same insets, so the fill covers the bar exactly.
    background.rectTransform().Stretch({0, 0, size.y * 0.35f, size.y * 0.35f});
    background.raycastTarget = false;
    RectTransform& fillArea = CreateRect(object, "Fill Area");
    fillArea.Stretch({0, 0, size.y * 0.35f, size.y * 0.35f});
    UiImage& fill = CreateImage(fillArea.gameObject(), "Fill", UiColor::Rgb(90, 170, 230));
    fill.raycastTarget = false;
    // Starts with no width. The slider then rewrites only the x anchors, as its default direction
    // is horizontal, and the y anchors keep the fill at full height. A vertical direction needs
    // the x anchors set up differently.
    fill.rectTransform().anchorMin = {0, 0};
    fill.rectTransform().anchorMax = {0, 1};
    fill.rectTransform().sizeDelta = {0, 0};
    RectTransform& handleArea = CreateRect(object, "Handle Slide Area");
    // Half the handle's width is left free at both ends, so that the handle does not stick out at
    // the lowest and highest value. A slider of 200 by 20 gives it a track of 180.
    handleArea.Stretch({size.y / 2, size.y / 2, 0, 0});
    UiImage& handle = CreateImage(handleArea.gameObject(), "Handle", UiColor::Rgb(240, 240, 245));
    handle.raycastTarget = false;
    handle.rectTransform().anchorMin = {0, 0};
    handle.rectTransform().anchorMax = {0, 1};
    handle.rectTransform().sizeDelta = {size.y, 0};
    auto& slider = object.AddComponent<Slider>();
    slider.targetGraphic = &handle;
    slider.fillRect = &fill.rectTransform();
    // The slider places both rects by anchors, that is as fractions of their parents, so the fill
    // and handle have to stay inside their own areas.
    slider.handleRect = &handle.rectTransform();
    return slider;
}

ScrollRect& CreateScrollArea(GameObject& parent, std::string name, Vector2 size, UiColor background) {
    UiImage& image = CreateImage(parent, std::move(name), background, size);
    GameObject& object = image.gameObject();
    object.AddComponent<RectMask>();
    // Rows belong under this object, not under the returned component's own: the layout group that
    // spaces them sits here, and the scroll component refers to it as its content.
    RectTransform& content = CreateRect(object, "Content");
    content.TopRow(0);
    auto& group = content.gameObject().AddComponent<VerticalLayoutGroup>();
    group.padding = {16, 16, 16, 16};
    group.spacing = 8;
    content.gameObject().AddComponent<ContentSizeFitter>();
    auto& scroll = object.AddComponent<ScrollRect>();
    scroll.content = &content;
    return scroll;
}

}  // namespace engine::ui
