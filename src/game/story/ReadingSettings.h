#pragma once
// Kelvane::ReadingSettings: how the story page and the intro set their text, in layout
// units of the 720x1280 reference canvas, from the user's settings (FontHelper): font size
// 28 or 24, line spacing 1.25, 1.5 or 2 lines, and the fancy (Play) or normal (PT Serif)
// face for the printed lines; how fast new lines appear and whether a lone "Continue"
// goes on by itself.

#include "engine/gfx/FontLibrary.h"
#include "game/storage/Settings.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

struct ReadingSettings {
    float fontSize = 30;        // the page's font size (lines and choices)
    float lineSpacing = 1.15f;  // label line spacing, in lines
    const char* font = engine::fonts::SERIF;
    float lineRevealSeconds = 0.001f;  // each new line's fade; 0 shows the page at once
    bool autoAdvance = false;          // a lone "Continue" is taken after a reading pause

    float GetFontSize() const { return fontSize; }
    float GetLineHeight() const { return lineSpacing; }

    static ReadingSettings From(const Settings& settings) {
        ReadingSettings r;
        r.fontSize = FontHelper::GetFontSize(settings);
        r.lineSpacing = FontHelper::GetLineHeight(settings);
        r.font = FontHelper::IsNormalStyle(settings) ? engine::fonts::SERIF : engine::fonts::FANCY;
        r.lineRevealSeconds = FontHelper::GetLineRevealSeconds(settings);
        r.autoAdvance = settings.autoAdvanceValue;
        return r;
    }
};

}  // namespace Kelvane
