#pragma once
// Kelvane::ReadingSettings: how the story page sets its text, in layout units of the
// 720x1280 reference canvas. The user's settings will provide these later; until then
// the page uses the defaults here.

#include "engine/gfx/FontLibrary.h"

namespace Kelvane {

struct ReadingSettings {
    float fontSize = 30;        // the page's font size (lines and choices)
    float lineSpacing = 1.15f;  // label line spacing, in lines
    const char* font = engine::fonts::SERIF;

    float GetFontSize() const { return fontSize; }
    float GetLineHeight() const { return lineSpacing; }
};

}  // namespace Kelvane
