/*
 * Draws small worlds through DrawWorld and checks the order of the draw calls, the handling of a
 * drawable that throws, and the reach of a clip. Small test drawables stand in for real ones: they
 * write labels to a shared log, fill the screen, push a clip or throw. The fixture builds the
 * caches that a DrawContext needs, and DrawAll runs one pass over the world with them. Tests then
 * compare the log, the world's error log or pixels read back from the renderer.
 */
#include "engine/gfx/SceneDrawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/core/World.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"

namespace engine::testing {
namespace {

// Writes its label when drawn and "/" plus the label after its children, so one flat log shows the
// nesting: "A", "B", "/B", "/A" means B was drawn inside A. The log is held by reference and must
// outlive the draws.
class Recorder : public Drawable {
public:
    Recorder(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}
    void Draw(DrawContext&) override { log_.push_back(label_); }
    void DrawAfterChildren(DrawContext&) override { log_.push_back("/" + label_); }

private:
    std::vector<std::string>& log_;
    std::string label_;
};

// A scroll-area-like clip around its subtree.
class ClipArea : public Drawable {
public:
    explicit ClipArea(RectF area) : area_(area) {}
    void Draw(DrawContext& c) override { c.renderer.PushClip(area_); }
    void DrawAfterChildren(DrawContext& c) override { c.renderer.PopClip(); }

private:
    RectF area_;
};

// Fills the full renderer bounds whatever object it sits on, so a pixel it leaves untouched can
// only have been kept out by a clip.
class FillAll : public Drawable {
public:
    explicit FillAll(Color color) : color_(color) {}
    void Draw(DrawContext& c) override { c.renderer.FillRect(c.renderer.Bounds(), color_); }

private:
    Color color_;
};

// Fails partway through Draw, after changing renderer state, and counts its calls so a test can
// tell whether it was tried again.
class Thrower : public Drawable {
public:
    int draws = 0;
    void Draw(DrawContext& c) override {
        ++draws;
        c.renderer.PushOpacity(0.1f);  // left open by the throw
        throw std::runtime_error("picture missing");
    }
};

class SceneDrawingTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // The base SetUp comes first because the caches are built on R(). The fonts come before
        // the text cache, which is constructed from them; TearDown releases everything in the
        // reverse order.
        fonts_ = std::make_unique<FontLibrary>(std::filesystem::path(KELVANE_ASSETS_DIR) / "fonts");
        text_ = std::make_unique<TextCache>(R(), *fonts_);
        textures_ = std::make_unique<TextureCache>(R());
        WorldDef def;
        def.logToStderr = false;
        world_ = std::make_unique<World>(def);
    }
    void TearDown() override {
        world_.reset();
        textures_.reset();
        text_.reset();
        fonts_.reset();
        HeadlessFixture::TearDown();
    }
    // Runs a single draw pass without resetting renderer state, so a test that simulates several
    // frames has to call ResetDrawState itself.
    void DrawAll() {
        DrawContext context{R(), *text_, *fonts_, *textures_};
        DrawWorld(*world_, context);
    }
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<World> world_;
};

TEST_F(SceneDrawingTest, DrawsInHierarchyOrderAndSkipsInactiveAndDisabled) {
    std::vector<std::string> log;
    GameObject& a = world_->CreateObject("A");
    a.AddComponent<Recorder>(log, "A1");
    a.AddComponent<Recorder>(log, "A2");
    GameObject& b = a.CreateChild("B");
    b.AddComponent<Recorder>(log, "B");
    b.CreateChild("C").AddComponent<Recorder>(log, "C");
    b.SetActive(false);  // B and C are not drawn
    GameObject& d = a.CreateChild("D");
    d.AddComponent<Recorder>(log, "D").SetEnabled(false);  // D is not, its child E is
    d.CreateChild("E").AddComponent<Recorder>(log, "E");
    GameObject& overlay = world_->CreateObject("Overlay");
    overlay.AddComponent<Recorder>(log, "P");
    // The overlay is created before F, yet its "P" is expected after F in the log: objects marked
    // this way draw after those of the ordinary scene.
    world_->scenes().DontDestroyOnLoad(overlay);
    world_->CreateObject("F").AddComponent<Recorder>(log, "F");

    DrawAll();
    // Components on one object open in the order they were added and close in reverse, so "/A2"
    // precedes "/A1". E sits between them although its parent D has a disabled component, since
    // disabling a component does not hide the object's children.
    const std::vector<std::string> expected = {"A1", "A2", "E", "/E", "/A2", "/A1", "F", "/F", "P", "/P"};
    EXPECT_EQ(log, expected);

    log.clear();
    b.SetActive(true);
    // Index 0 is D, so B moves behind it and its whole subtree, C included, now follows "/E".
    b.SetSiblingIndex(1);  // after D now
    DrawAll();
    const std::vector<std::string> reordered = {"A1", "A2", "E", "/E", "B", "C", "/C", "/B", "/A2", "/A1",
                                                "F", "/F", "P", "/P"};
    EXPECT_EQ(log, reordered);
}

TEST_F(SceneDrawingTest, AThrowingDrawableIsLoggedOnceAndTheRestStillDraws) {
    std::vector<std::string> log;
    GameObject& broken = world_->CreateObject("Broken");
    Thrower& thrower = broken.AddComponent<Thrower>();
    broken.CreateChild("Child").AddComponent<Recorder>(log, "child");
    world_->CreateObject("Next").AddComponent<Recorder>(log, "next");
    // Three frames separate a failure that is remembered from one that is retried: the thrower
    // must be called in the first frame alone, while its child and the next object are logged in
    // all three.
    for (int frame = 0; frame < 3; ++frame) {
        R().ResetDrawState();
        DrawAll();
    }
    EXPECT_EQ(thrower.draws, 1);
    EXPECT_TRUE(thrower.drawFailed());
    const std::vector<std::string> expected = {"child", "/child", "next", "/next", "child", "/child",
                                               "next",  "/next",  "child", "/child", "next", "/next"};
    EXPECT_EQ(log, expected);
    const auto errors = world_->log().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The message has to name both the component's type and its object, so that a broken drawable
    // can be found from the log.
    EXPECT_NE(errors[0].find("Draw of engine::testing::(anonymous namespace)::Thrower on 'Broken'"),
              std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("picture missing"), std::string::npos);
    EXPECT_EQ(R().CurrentOpacity(), 1.0f);  // the frame reset dropped what the throw left open
}

TEST_F(SceneDrawingTest, AComponentCanClipItsSubtree) {
    GameObject& area = world_->CreateObject("Area");
    area.AddComponent<ClipArea>(RectF{10, 10, 30, 30});
    area.CreateChild("Content").AddComponent<FillAll>(Color{0, 200, 0, 255});
    // Alpha 128 is about one half: over green 200 it leaves about 100 green and adds about 100
    // blue, and over black it gives blue 100. Green at (50, 50) would mean the clip had failed to
    // hold.
    world_->CreateObject("After").AddComponent<FillAll>(Color{0, 0, 200, 128});
    R().Clear(colors::BLACK);
    DrawAll();
    const Image f = R().ReadPixels();
    EXPECT_TRUE(ColorNear(f.At(20, 20), {0, 100, 100, 255}));  // green, then translucent blue over it
    EXPECT_TRUE(ColorNear(f.At(50, 50), {0, 0, 100, 255}));    // the clip ended with its subtree
}

}  // namespace
}  // namespace engine::testing
