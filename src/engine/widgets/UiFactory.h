#pragma once
// Builders for common widget trees, for scene layouts and tests. Each returns the main
// component; the objects are children of `parent` (or roots of `scene`) and carry a
// RectTransform placed at the parent's centre unless noted. Callers then set anchors,
// sizes and styles as they like.
//
//   auto& canvas = ui::CreateCanvas(scene, "Canvas", {1080, 1920}, 1);
//   auto& title = ui::CreateLabel(canvas.gameObject(), "Title", "<b>Kelvane</b>", 64);
//   auto& ok = ui::CreateButton(canvas.gameObject(), "Ok", "OK");
//   auto sub = ok.onClick.Subscribe([] { ... });
//   auto& scroll = ui::CreateScrollArea(canvas.gameObject(), "Story");
//   ui::CreateLabel(scroll.content->gameObject(), "Line", "Once upon a time...", 32);

#include <string>

#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/EventSystem.h"
#include "engine/widgets/UiImage.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/Typewriter.h"

namespace engine {
class Scene;
}

namespace engine::ui {

// A root object with a Canvas, a CanvasScaler and an EventSystem.
Canvas& CreateCanvas(Scene& scene, std::string name, Vector2 referenceResolution, float matchWidthOrHeight);
// A child with a RectTransform only.
RectTransform& CreateRect(GameObject& parent, std::string name, Vector2 size = {100, 100});
UiImage& CreateImage(GameObject& parent, std::string name, UiColor color, Vector2 size = {100, 100});
Label& CreateLabel(GameObject& parent, std::string name, std::string text, float fontSize = 24,
                   Vector2 size = {400, 40});
// A button: a UiImage (the target graphic, colour `background`) with a centred Label child
// named "Label" stretched over it.
Button& CreateButton(GameObject& parent, std::string name, std::string caption, Vector2 size = {300, 72},
                     UiColor background = UiColor::Rgb(70, 90, 130));
// A toggle: a box UiImage with a checkmark UiImage child (the toggle's graphic) and a Label.
Toggle& CreateToggle(GameObject& parent, std::string name, std::string caption, Vector2 size = {400, 56});
// A horizontal slider: background, fill area with fill, handle.
Slider& CreateSlider(GameObject& parent, std::string name, Vector2 size = {400, 40});
// A vertical scroll area: this object (UiImage background, RectMask, ScrollRect) with a
// "Content" child anchored at the top, stretched across, holding a VerticalLayoutGroup
// (padding 16, spacing 8) and a ContentSizeFitter (preferred height), so it grows with
// what is added to it.
ScrollRect& CreateScrollArea(GameObject& parent, std::string name, Vector2 size = {600, 800},
                             UiColor background = UiColor::Rgb(20, 24, 32));

}  // namespace engine::ui
