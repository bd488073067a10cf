// The panel and the side windows drawn for real on the game's stories, English and
// Russian, in a phone-shaped and a desktop window. The frames are written to
// <build>/screenshots for people to look at; the test checks that text was drawn.

#include "SideWindowsFixture.h"
#include "common/ScreenshotRig.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/widgets/Canvas.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/shell/GalleryView.h"
#include "game/ui/TooltipView.h"

namespace Kelvane {
namespace {

struct WindowShot {
    const char* window;  // panel, map_out, map_in, secrets, sheet, gallery, viewer, checkpoints, tooltip
    const char* lang;
    int width, height;
};

class SideWindowsScreenshotTest : public SideWindowsTest, public ::testing::WithParamInterface<WindowShot> {
protected:
    void Stage(const std::string& window) {
        SetItems("team", "team", {{"detective", 3}, {"doctor", 4}, {"hacker", 5}});
        SetInt("prestige", 14);
        SetInt("knowledge", 13);
        SetInt("knowledge_planet_points", 4);
        SetInt("knowledge_field_points", 9);
        SetItem("knowledge_planet", "knowledge_level", "medium", 2);
        SetItem("knowledge_field", "knowledge_level", "high", 3);
        page().HideImage();
        StepSeconds(2);
        if (window == "panel") {
            controller().HideVisibleDialogues();
            Find<ControlsPanelView>().Show();
        } else if (window == "secrets") {
            controller().isSecretsFunctional = true;
            OpenWindow<SecretsView>();
            secrets().cullmanField[2]->SetIsOn(true);
        } else if (window == "sheet") {
            OpenWindow<CharacterSheetView>();
        } else if (window == "gallery" || window == "viewer") {
            SetItems("images", "images", {{"picture_01_normal", 1}, {"picture_02_normal", 2}, {"picture_05_normal", 5}});
            OpenWindow<GalleryView>();
            if (window == "viewer")
                for (engine::GameObject* thumbnail : Find<GalleryView>().galleryImages)
                    if (thumbnail->name() == "picture_02") Find<GalleryView>().OnArtClick(*thumbnail);
        } else if (window == "checkpoints") {
            const bool ru = gamebook().UiText("ui_checkpoints") != "Checkpoints";
            for (const auto& [id, label] : {std::pair{1, ru ? "Отлёт с Земли" : "Departure from Earth"},
                                             std::pair{2, ru ? "Посадка на Зувад" : "Landing on Zuvad"}})
                controller().Checkpoints()->AddCheckpoint(
                    Checkpoint(id, label, gamebook().GetCurrentGamebookState(), std::make_shared<RenderedContent>()));
            OpenWindow<CheckpointsManagerView>();
            Find<CheckpointsManagerView>().checkpointsToggle[1]->GetComponent<engine::Toggle>()->SetIsOn(true);
        } else if (window == "tooltip") {
            controller().HideVisibleDialogues();
            Find<ControlsPanelView>().Show();
            StepSeconds(1);
            auto& button = *Find<ControlsPanelView>().panelButtons[Constants::GALLERY_BTN]->GetComponent<engine::RectTransform>();
            engine::Vector2 c[4];
            button.CanvasCorners(c);
            world->input().MoveMouse(button.canvas()->CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2}));
        } else {
            OpenWindow<MapView>();
            if (window == "map_in") {
                for (int i = 0; i < 3; ++i) map().OnZoomInBtnClick();
                for (MapChoiceView* c : world->FindComponents<MapChoiceView>())
                    if (c->pathToKnot == "mission_relay") c->mapBtn->onClick.Invoke();
                map().CenterOn({800, 420});
            }
        }
        StepSeconds(4);
    }
};

TEST_P(SideWindowsScreenshotTest, TheWindowIsDrawn) {
    const WindowShot row = GetParam();
    const std::filesystem::path story = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(row.lang) + ".json");
    if (!std::filesystem::exists(story)) GTEST_SKIP() << story << " is not built";
    test_support::ScreenshotRig rig(row.width, row.height);
    beforeLoad = [&] {
        prefs->SetLanguage(row.lang);
        rig.ProvideTo(*world);
    };
    OpenWindows("mission_board", story);
    StepUntil([this] { return controller().isMapFunctional; }, 1200);
    Stage(row.window);
    const std::string name = std::string(row.window) + "_" + row.lang + "_" + std::to_string(row.width) + "x" +
                             std::to_string(row.height);
    const engine::Image frame = rig.Shoot(*world, name);
    const auto out = test_support::ScreenshotPath(name);
    const int light = test_support::LightPixels(frame, 0, row.height);
    EXPECT_GT(light, row.width * row.height / 500) << "hardly any text drawn; see " << out;
    if (std::string(row.window) == "tooltip") {
        EXPECT_TRUE(Find<TooltipView>().isVisible);
    }
    Close();
    world.reset();
}

std::vector<WindowShot> Shots() {
    std::vector<WindowShot> rows;
    for (const char* window : {"panel", "map_out", "map_in", "secrets", "sheet", "gallery", "viewer", "checkpoints", "tooltip"})
        for (const char* lang : {"en", "ru"})
            for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) rows.push_back({window, lang, w, h});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Windows, SideWindowsScreenshotTest, ::testing::ValuesIn(Shots()), [](const auto& info) {
    return std::string(info.param.window) + "_" + info.param.lang + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
});

}  // namespace
}  // namespace Kelvane
