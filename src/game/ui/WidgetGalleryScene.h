#pragma once
// The widget gallery: every widget of the UI toolkit in English and Russian, for
// screenshots and for trying things by hand (`kelvane --scene widgets`). Three columns on
// a 1920 x 1080 reference canvas matched half-way between width and height: text (rich
// text, alignment, spacing, fonts, upper-casing, typewriter), controls (buttons, toggles,
// slider, images with slicing and fills) and a scroll area with a long page, canvas-group
// alpha and a window driven by its "show" parameter.

#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Kelvane {

inline constexpr const char* WIDGET_GALLERY_SCENE = "widgets";

void BuildWidgetGalleryScene(engine::Scene& scene);

// Fills `content` (a scroll area's content) with `lines` rich-text lines alternating
// English and Russian; shared with the widget benchmark.
void BuildRichTextPage(engine::GameObject& content, int lines, float fontSize = 26);

// The text of page line `index` (rich text).
std::string RichTextPageLine(int index);

}  // namespace Kelvane
