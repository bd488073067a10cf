#pragma once
// The theme checks shared by the scenes' theme tests: every text region of a drawn frame
// and the keyboard focus ring measured against a minimum ratio, with the figures kept
// for the test's output (the lowest region of each screen, the ring).

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/TextContrast.h"
#include "engine/core/World.h"
#include "engine/widgets/UiImage.h"
#include "game/shell/FocusNavigator.h"

namespace test_support {

// One row of a theme test: the language, the window's shape, the interface size and the
// theme a scene is drawn in.
struct ThemeLook {
    const char* lang;
    int width, height;
    int uiScale;  // Settings::uiScaleValue: 0 is 100 %, 3 is 175 %
    bool highContrast;
};

inline std::string ThemeLookName(const ThemeLook& l) {
    return std::string(l.highContrast ? "contrast" : "standard") + "_" + l.lang + "_" + std::to_string(l.width) + "x" +
           std::to_string(l.height) + "_" + (l.uiScale == 3 ? "175" : "100");
}

// The rows every theme test takes: high contrast at 100 % and 175 %, and the standard look
// at 100 % as the control, in English and Russian, in both window shapes.
inline std::vector<ThemeLook> ThemeLooks() {
    std::vector<ThemeLook> rows;
    for (const char* lang : {"en", "ru"})
        for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
            rows.push_back({lang, w, h, 0, true});
            rows.push_back({lang, w, h, 3, true});
            rows.push_back({lang, w, h, 0, false});
        }
    return rows;
}

// The focus frame shown now by the navigator of the highest open layer; null when none.
inline engine::UiImage* ShownFocusFrame(engine::World& world) {
    Kelvane::FocusNavigator* top = nullptr;
    for (Kelvane::FocusNavigator* navigator : world.FindComponents<Kelvane::FocusNavigator>())
        if (navigator->frame && navigator->frame->gameObject().activeInHierarchy() && navigator->active() &&
            (!top || navigator->layer >= top->layer))
            top = navigator;
    return top ? top->frame : nullptr;
}

class ThemeCheck {
public:
    // High contrast asks 7:1 of text and ring; the standard look 4.5:1 of text (the usual
    // minimum for body text) and 3:1 of the ring (the usual minimum for a focus mark).
    explicit ThemeCheck(bool highContrast)
        : textMinimum(highContrast ? 7.0 : 4.5), ringMinimum(highContrast ? 7.0 : 3.0) {}

    // Every text region of `frame` (inside `window` when given) at textMinimum or more.
    // Returns how many were measured.
    std::size_t Text(engine::World& world, const engine::Image& frame, const std::string& screen,
                     const engine::GameObject* window, const std::filesystem::path& shot) {
        const std::vector<TextRegion> regions = MeasureText(world, frame, window);
        const TextRegion* low = nullptr;
        for (const TextRegion& region : regions) {
            if (!low || region.ratio < low->ratio) low = &region;
            if (const auto it = exempt.find(region.label->gameObject().name()); it != exempt.end()) {
                if (region.ratio < textMinimum)
                    figures << "  " << screen << ": \"" << region.label->text.substr(0, 30) << "\" at " << region.ratio
                            << ":1, left as it is: " << it->second << "\n";
                continue;
            }
            EXPECT_GE(region.ratio, textMinimum) << screen << ": \"" << region.label->text.substr(0, 60) << "\" ("
                                                 << region.label->gameObject().name() << ") stands at " << region.ratio
                                                 << ":1; see " << shot;
        }
        figures << "  " << screen << ": " << regions.size() << " regions";
        if (low) {
            lowest = std::min(lowest, low->ratio);
            figures << ", lowest " << low->ratio << ":1 (\"" << low->label->text.substr(0, 30) << "\")";
        }
        figures << "\n";
        return regions.size();
    }

    // The focus ring shown on `frame` at ringMinimum or more.
    void Ring(engine::World& world, const engine::Image& frame, const std::string& screen, const std::filesystem::path& shot) {
        engine::UiImage* ring = ShownFocusFrame(world);
        ASSERT_NE(ring, nullptr) << screen << ": no focus ring shown";
        const double ratio = RingContrast(frame, ScreenBox(ring->rectTransform()));
        figures << "  " << screen << ": focus ring " << ratio << ":1\n";
        EXPECT_GE(ratio, ringMinimum) << screen << ": the focus ring stands at " << ratio << ":1; see " << shot;
    }

    // The end of a row: its figures printed under the look's name, and for the standard
    // look the control, which shows the 7:1 measure is one that can fail.
    void Report(const ThemeLook& look) const {
        std::cout << ThemeLookName(look) << ":\n" << figures.str();
        if (!look.highContrast) {
            EXPECT_LT(lowest, 7.0) << "the standard look stands at 7:1 everywhere";
        }
    }

    const double textMinimum, ringMinimum;
    // Labels (by object name) whose colours are fixed elsewhere, with the reason: their
    // figures are reported, not failed.
    std::map<std::string, std::string> exempt;
    double lowest = 100;  // the lowest text region measured so far
    std::ostringstream figures;
};

}  // namespace test_support
