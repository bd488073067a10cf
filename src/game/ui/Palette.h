#pragma once
// Kelvane::Palette: every colour and frame picture the game's screens are built with, one
// record per theme. Builders take the palette in force (SettingsManager::Look()) instead
// of colour constants of their own, so a theme is one switch: the standard look or the
// high-contrast one, whose text and focus stand at 7:1 or more against what is behind.
//
// Restyle re-colours what is already built when the theme changes while a scene is open:
// each label or image whose colour is one of the old palette's roles takes the same role
// of the new palette (its alpha kept), each frame picture of the old palette the new
// one's, and each scroll area's edge fade takes the new depth. Text roles are matched on labels only and background roles on images only, so a
// colour that is text in one place and a tint in another is never confused. The text
// plate is the one role whose alpha changes with the theme: it takes the new palette's
// whole colour.

#include "engine/widgets/UiMath.h"

namespace engine {
class Selectable;
class World;
}

namespace Kelvane {

enum class Theme { Standard, HighContrast };

struct Palette {
    // Text roles (labels).
    engine::UiColor text;      // body text and captions
    engine::UiColor muted;     // subtitles, secondary lines
    engine::UiColor teal;      // highlights, links, the scroll handle
    engine::UiColor amber;     // titles, the battle's figures
    engine::UiColor accent;    // the options window's headings
    engine::UiColor meta;      // the author's remarks (meta lines) on the story page and intro
    // Background roles (images).
    engine::UiColor page;      // the story page and full-size windows
    engine::UiColor card;      // cards and plates inside a window
    engine::UiColor night;     // the scenes' sky, small plates under text
    engine::UiColor backdrop;  // what shows beside the reading column
    engine::UiColor tooltip;   // the tooltip's card
    engine::UiColor track;     // a slider's empty track
    engine::UiColor fill;      // a slider's filled part
    engine::UiColor toggleBox; // a check box's square, under its teal mark
    // Behind text that stands on a picture (the intro's column, the menu's small print):
    // clear in the standard look, which keeps the art; solid in high contrast.
    engine::UiColor textPlate;
    // The tint of a picture that sites, labels and the focus stand on (the world map): as
    // drawn in the standard look, darkened in high contrast so what stands on it reads.
    engine::UiColor backingArt;
    // What a selected choice's frame is tinted with.
    engine::UiColor selected;
    // A locked control: the tint its frame takes (the engine's dimming in the standard
    // look; none in high contrast, where text and edge keep their full contrast) and the
    // frame picture a locked button shows instead of its own (none: only the tint).
    engine::UiColor disabledTint;
    const char* disabledButtonSprite;
    // How deep a scroll area's text fades out at its edges (layout units); none in high
    // contrast, where every shown line keeps its full contrast.
    float edgeFade;
    // Frame pictures (nine-sliced).
    const char* panelSprite;
    const char* buttonSprite;
    const char* choiceSprite;
    const char* focusSprite;
};

inline constexpr Palette STANDARD_PALETTE{
    .text = engine::UiColor::Rgb(228, 232, 240),
    .muted = engine::UiColor::Rgb(150, 170, 200),
    .teal = engine::UiColor::Rgb(127, 240, 230),
    .amber = engine::UiColor::Rgb(255, 190, 92),
    .accent = engine::UiColor::Rgb(165, 212, 243),
    .meta = engine::UiColor{0.51171875f, 0.49609375f, 0.359375f, 1},
    .page = engine::UiColor::Rgb(12, 18, 38),
    .card = engine::UiColor::Rgb(22, 32, 60),
    .night = engine::UiColor::Rgb(8, 12, 28),
    .backdrop = engine::UiColor::Rgb(7, 10, 24),
    .tooltip = engine::UiColor::Rgb(16, 24, 48),
    .track = engine::UiColor::Rgb(13, 27, 58),
    .fill = engine::UiColor::Rgb(46, 196, 182),
    .toggleBox = engine::UiColor::Rgb(40, 56, 96),
    .textPlate = engine::UiColor::Rgb(0, 0, 9, 0),
    .backingArt = engine::UiColor::Rgb(255, 255, 254),
    .selected = engine::UiColor{1.0f, 0.85f, 0.55f, 1},
    .disabledTint = engine::UiColor{0.6f, 0.6f, 0.6f, 0.5f},
    .disabledButtonSprite = "",
    .edgeFade = 40,
    .panelSprite = "art/ui/panel.png",
    .buttonSprite = "art/ui/button.png",
    .choiceSprite = "art/ui/choice_frame.png",
    .focusSprite = "art/ui/focus_frame.png",
};

// White and pure yellow and cyan on black: every text role is above 14:1 on every
// background role. No value here equals a role of the standard palette, so switching
// back and forth never mistakes one role for another.
inline constexpr Palette HIGH_CONTRAST_PALETTE{
    .text = engine::UiColor::Rgb(255, 255, 254),
    .muted = engine::UiColor::Rgb(224, 224, 224),
    .teal = engine::UiColor::Rgb(96, 255, 255),
    .amber = engine::UiColor::Rgb(255, 236, 64),
    .accent = engine::UiColor::Rgb(255, 236, 65),
    .meta = engine::UiColor::Rgb(255, 222, 170),
    .page = engine::UiColor::Rgb(0, 0, 1),
    .card = engine::UiColor::Rgb(0, 0, 2),
    .night = engine::UiColor::Rgb(0, 0, 3),
    .backdrop = engine::UiColor::Rgb(0, 0, 4),
    .tooltip = engine::UiColor::Rgb(0, 0, 6),
    .track = engine::UiColor::Rgb(64, 64, 64),
    .fill = engine::UiColor::Rgb(96, 255, 254),
    .toggleBox = engine::UiColor::Rgb(96, 96, 96),
    .textPlate = engine::UiColor::Rgb(0, 0, 8),
    .backingArt = engine::UiColor::Rgb(100, 100, 100),
    .selected = engine::UiColor{1.0f, 0.92f, 0.25f, 1},
    .disabledTint = engine::UiColor::White(),
    .disabledButtonSprite = "art/ui/contrast/button_disabled.png",
    .edgeFade = 0,
    .panelSprite = "art/ui/contrast/panel.png",
    .buttonSprite = "art/ui/contrast/button.png",
    .choiceSprite = "art/ui/contrast/choice_frame.png",
    .focusSprite = "art/ui/contrast/focus_frame.png",
};

constexpr const Palette& PaletteOf(Theme theme) {
    return theme == Theme::HighContrast ? HIGH_CONTRAST_PALETTE : STANDARD_PALETTE;
}

// Gives a button framed with `look`'s button picture the palette's locked look.
void StyleLocked(engine::Selectable& control, const Palette& look);
// A tab is not pressable while it is the page shown: it takes the selected tint instead of
// the locked look, so it reads as the current page rather than as locked.
void StyleCurrentTab(engine::Selectable& tab, const Palette& look);

// Re-colours every label and image of the world's scenes from `from` to `to` (see above),
// and gives the buttons framed with `to`'s button picture its locked look.
void Restyle(engine::World& world, const Palette& from, const Palette& to);

}  // namespace Kelvane
