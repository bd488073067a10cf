// The world map, the gallery and the picture viewer at the reader's interface size, drawn
// for real on the game's stories in all three languages, in a phone-shaped and a desktop
// window. Each row opens its window at 100 % and at 175 % and checks that at 175 %:
// - every text of the window is drawn at least 1.5 times as large as at 100 %, and the
//   buttons and site markers grow with it (the gallery's thumbnails grow, fewer a page);
// - nothing that can be read or pressed leaves the window, stands over another text or
//   button, or runs out of its own box (also checked at 100 %);
// - Tab reaches every control of the window, the map's sites included, and the help lists
//   the window's own keys.
// The sizes between (125 and 150 %) are checked for the layout alone. The frames are
// written to <build>/screenshots (scale100_*, scale125_*, scale150_*, scale175_*).

#include <algorithm>
#include <map>
#include <set>

#include "SideWindowsFixture.h"
#include "common/LayoutChecks.h"
#include "common/ScreenshotRig.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/GalleryView.h"
#include "game/shell/HelpOverlay.h"
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

using test_support::LetterPixels;
using test_support::ScreenBox;

struct ScaleRow {
    const char* window;  // map, gallery, viewer
    const char* lang;
    int width, height;
};
std::string RowName(const ScaleRow& r) {
    return std::string(r.window) + "_" + r.lang + "_" + std::to_string(r.width) + "x" + std::to_string(r.height);
}

// What one opening of the window looked like.
struct Seen {
    std::map<std::string, float> letters;         // label (parent/name) -> letter height, pixels
    std::map<std::string, engine::RectF> targets;  // what is pressed -> its screen box
    int perPage = 0;                               // the gallery's thumbnails a page
};

std::string Key(const engine::GameObject& object) {
    const engine::GameObject* parent = object.parent();
    return (parent ? parent->name() + "/" : std::string()) + object.name();
}

// The game's story at the mission board with one of the windows open, drawn for real.
class MapGalleryRig : public SideWindowsTest {
protected:
    virtual ScaleRow Row() const = 0;

    // Opens the game's story at the mission board with the interface size `uiScale`
    // (0 = 100 %, 3 = 175 %), opens the row's window and measures it.
    Seen Open(int uiScale) {
        test_support::ScreenshotRig& rig = *rig_;
        const ScaleRow row = Row();
        Settings settings;
        settings.uiScaleValue = uiScale;
        engine::Log log(false);
        FileManager(dir, log).Save(settings, SettingsManager::FILE_NAME);
        beforeLoad = [this, &rig, row] {
            prefs->SetLanguage(row.lang);
            rig.ProvideTo(*world);
        };
        OpenWindows("mission_board", story_);
        StepUntil([this] { return controller().isMapFunctional; }, 1200);
        page().HideImage();
        StepSeconds(1);
        const std::string window = row.window;
        if (window == "map") {
            OpenWindow<MapView>();
            for (MapChoiceView* c : world->FindComponents<MapChoiceView>())
                if (c->pathToKnot == "mission_relay") c->mapBtn->onClick.Invoke();
            scope_ = &map().gameObject();
        } else {
            SetItems("images", "images", {{"picture_01_normal", 1}, {"picture_02_normal", 2}, {"picture_05_normal", 5}});
            OpenWindow<GalleryView>();
            scope_ = &Find<GalleryView>().gameObject();
            if (window == "viewer") {
                IllustrationView& viewer = *Find<GalleryView>().illustration;
                for (engine::GameObject* thumbnail : Find<GalleryView>().galleryImages)
                    if (thumbnail->name() == "picture_02") Find<GalleryView>().OnArtClick(*thumbnail);
                scope_ = &viewer.gameObject();
            }
        }
        StepSeconds(4);  // the briefing types itself out
        if (window == "viewer") {
            // The banner names the file written, a long line.
            IllustrationView& viewer = *Find<GalleryView>().illustration;
            viewer.exportFolder = dir / "Pictures" / "Kelvane";
            viewer.OnDownloadBtnClick();
            StepSeconds(0.2);
        }
        const std::string size = std::to_string(static_cast<int>(SettingsManager::UiScale(settings) * 100 + 0.5f));
        shot_ = test_support::ScreenshotPath("scale" + size + "_" + RowName(row));
        rig.Shoot(*world, "scale" + size + "_" + RowName(row));
        return Measure(window);
    }

    Seen Measure(const std::string& window) {
        Seen seen;
        for (engine::Label* label : test_support::ReadableLabels(*world, scope_))
            seen.letters[Key(label->gameObject())] = LetterPixels(*label);
        for (engine::Selectable* s : test_support::PressableWidgets(*world, scope_))
            // Buttons grow; a focusable area (the map's briefing) keeps to its window, and
            // the thumbnails are measured as cells.
            if (dynamic_cast<engine::Button*>(s) && !s->gameObject().GetComponentInParent<ThumbnailGrid>())
                seen.targets[Key(s->gameObject())] = ScreenBox(s->rectTransform());
        if (window == "gallery") {
            ThumbnailGrid& grid = *Find<GalleryView>().grid;
            seen.perPage = grid.perPage();
            for (engine::GameObject* cell : Find<GalleryView>().galleryImages)
                if (cell->activeInHierarchy()) {
                    seen.targets["first thumbnail"] = ScreenBox(*cell->GetComponent<engine::RectTransform>());
                    break;
                }
        }
        return seen;
    }

    // Nothing leaves the window, overlaps or is cut.
    void CheckLayout(const std::string& size) {
        const engine::RectF window{0, 0, static_cast<float>(Row().width), static_cast<float>(Row().height)};
        std::vector<std::string> faults = test_support::LeavesWindow(*world, window, scope_);
        for (auto more : {test_support::Overlaps(*world, scope_), test_support::CutTexts(*world, scope_)})
            faults.insert(faults.end(), more.begin(), more.end());
        for (const std::string& fault : faults) ADD_FAILURE() << size << ": " << fault << "; see " << shot_;
    }

    // Tab walks every control of the window.
    void CheckFocusReach() {
        auto* focus = scope_->GetComponent<FocusNavigator>();
        ASSERT_NE(focus, nullptr);
        std::set<engine::Selectable*> reached, wanted;
        for (engine::Selectable* s : test_support::PressableWidgets(*world, scope_)) wanted.insert(s);
        for (std::size_t i = 0; i < 2 * wanted.size() + 2; ++i) {
            Press(engine::Key::Tab);
            Step();
            if (focus->focused()) reached.insert(focus->focused());
        }
        for (engine::Selectable* s : wanted)
            EXPECT_TRUE(reached.count(s)) << s->gameObject().name() << " is never reached by Tab";
    }

    // The help opened here lists this window's keys, each in the story's language.
    void CheckHelp() {
        const std::string window = Row().window;
        const std::string topic = HelpOverlay::Topic(*world);
        EXPECT_EQ(topic, window);
        for (const std::string& name : HelpOverlay::RowNames(topic))
            for (const std::string& key : {"ui_help_" + name, "ui_help_keys_" + name})
                EXPECT_NE(gamebook().UiText(key), key) << "the story has no text " << key;
    }

    // The World goes before the rig whose textures its objects hold.
    void TearDown() override {
        if (world) Close();
        world.reset();
        SideWindowsTest::TearDown();
    }

    std::unique_ptr<test_support::ScreenshotRig> rig_;
    std::filesystem::path story_, shot_;
    engine::GameObject* scope_ = nullptr;
};

class MapGalleryScaleTest : public MapGalleryRig, public ::testing::WithParamInterface<ScaleRow> {
protected:
    ScaleRow Row() const override { return GetParam(); }
};

TEST_P(MapGalleryScaleTest, GrowsAtTheLargestSizeAndStaysInTheWindow) {
    const ScaleRow row = GetParam();
    story_ = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(row.lang) + ".json");
    if (!std::filesystem::exists(story_)) GTEST_SKIP() << story_ << " is not built";
    rig_ = std::make_unique<test_support::ScreenshotRig>(row.width, row.height);
    const Seen small = Open(0);
    CheckLayout("100 %");
    Close();
    const Seen large = Open(3);
    CheckLayout("175 %");

    int compared = 0;
    for (const auto& [name, px] : large.letters) {
        if (!small.letters.count(name)) continue;
        ++compared;
        EXPECT_GE(px, 1.5f * small.letters.at(name)) << name << ": letters of " << px << " px at 175 %, "
                                                      << small.letters.at(name) << " px at 100 %; see " << shot_;
    }
    EXPECT_GE(compared, std::string(row.window) == "map" ? 10 : 1) << "the window's texts are measured at both sizes";
    // A button stretched across its card keeps to the card's width; its short side grows.
    const auto side = [](const engine::RectF& b) { return std::min(b.w, b.h); };
    for (const auto& [name, box] : large.targets) {
        if (!small.targets.count(name)) continue;
        const float grown = name == "first thumbnail" ? 1.2f : 1.5f;
        EXPECT_GE(side(box), grown * side(small.targets.at(name))) << name << " at 175 %; see " << shot_;
    }
    if (std::string(row.window) == "map") {
        EXPECT_GE(large.targets.count("Locations/mission_relay"), 1u) << "the sites are shown and measured";
        EXPECT_GE(large.targets.count("MissionPanel/AcceptButton"), 1u) << "the accept button is armed";
    }
    if (std::string(row.window) == "gallery") {
        EXPECT_LT(large.perPage, small.perPage) << "fewer thumbnails a page";
        EXPECT_EQ(small.perPage, static_cast<int>(Find<GalleryView>().galleryImages.size())) << "one page at 100 %";
        ASSERT_EQ(large.targets.count("first thumbnail"), 1u);
    }
    CheckFocusReach();
    CheckHelp();
}

std::vector<ScaleRow> Rows() {
    std::vector<ScaleRow> rows;
    for (const char* window : {"map", "gallery", "viewer"})
        for (const char* lang : {"en", "bg", "ru"})
            for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) rows.push_back({window, lang, w, h});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Windows, MapGalleryScaleTest, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return RowName(info.param); });

// The sizes between: 125 % and 150 % keep everything inside, apart and whole too.
struct MiddleRow {
    ScaleRow row;
    int uiScale;  // 1 = 125 %, 2 = 150 %
};

class MapGalleryMiddleSizeTest : public MapGalleryRig, public ::testing::WithParamInterface<MiddleRow> {
protected:
    ScaleRow Row() const override { return GetParam().row; }
};

TEST_P(MapGalleryMiddleSizeTest, StaysInTheWindowApartAndWhole) {
    story_ = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(Row().lang) + ".json");
    if (!std::filesystem::exists(story_)) GTEST_SKIP() << story_ << " is not built";
    rig_ = std::make_unique<test_support::ScreenshotRig>(Row().width, Row().height);
    Open(GetParam().uiScale);
    CheckLayout(std::to_string(100 + 25 * GetParam().uiScale) + " %");
}

std::vector<MiddleRow> MiddleRows() {
    std::vector<MiddleRow> rows;
    for (const char* window : {"map", "gallery", "viewer"})
        for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}})
            for (int scale : {1, 2}) rows.push_back({{window, "en", w, h}, scale});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Windows, MapGalleryMiddleSizeTest, ::testing::ValuesIn(MiddleRows()), [](const auto& info) {
    return RowName(info.param.row) + "_" + std::to_string(100 + 25 * info.param.uiScale);
});

}  // namespace
}  // namespace Kelvane
