#pragma once
// Kelvane::ReadingSettings: how the story page and the intro set their text, in layout
// units of the 720x1280 reference canvas, from the user's settings (FontHelper): font size
// 28 or 24, line spacing 1.25, 1.5 or 2 lines, and the fancy (Play) or normal (PT Serif)
// face for the printed lines, or the dyslexia-friendly one (OpenDyslexic for English; it
// has no Cyrillic, so Bulgarian and Russian read in DejaVu Sans, open and even-stroked); how fast new lines appear and whether a lone "Continue"
// goes on by itself.

#include <string_view>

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

    // The face of the printed lines for the font style and the story's language.
    static const char* ReadingFont(const Settings& settings, std::string_view language) {
        if (settings.fontStyleValue == 2) return language == "bg" || language == "ru" ? engine::fonts::FALLBACK : engine::fonts::DYSLEXIC;
        return FontHelper::IsNormalStyle(settings) ? engine::fonts::SERIF : engine::fonts::FANCY;
    }

    static ReadingSettings From(const Settings& settings, std::string_view language = "en") {
        ReadingSettings r;
        r.fontSize = FontHelper::GetFontSize(settings);
        r.lineSpacing = FontHelper::GetLineHeight(settings);
        r.font = ReadingFont(settings, language);
        r.lineRevealSeconds = FontHelper::GetLineRevealSeconds(settings);
        r.autoAdvance = settings.autoAdvanceValue;
        return r;
    }
};

}  // namespace Kelvane
