#pragma once
// engine::Canvas: the root of a UI tree. Its rectangle is the screen divided by the
// scale factor of a CanvasScaler on the same object (1 without one), so a layout made
// for a reference resolution fills any window. A canvas goes on a root object of its
// scene; the EventSystem only looks there.
//
// Layout pass: each LateUpdate and again just before drawing, every RectTransform under
// the canvas gets its rectangle, after content size fitters and layout groups have set
// sizes and positions (parents before children). ForceUpdateCanvases runs it on demand.
//
// Drawing goes through the engine's hierarchy-order drawing (gfx/Drawable.h): later
// siblings over earlier ones, children over parents.

#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"
#include "engine/widgets/LayoutMath.h"
#include "engine/widgets/UiMath.h"

namespace engine {

class World;

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize
    float zoom = 1;         // the reader's interface size, on top of either mode

    CanvasScalerDef Def() const { return {uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight, zoom}; }
};

class Canvas : public Drawable {
public:
    // The screen in pixels when the World provides no Renderer (tests, offline layout).
    Vector2 fallbackScreenSize{1280, 720};

    // Pixels per layout unit and the canvas size in layout units, from the last pass.
    float scaleFactor() const { return scale_; }
    Vector2 size() const { return size_; }
    Vector2 screenSize() const { return screen_; }

    Vector2 ScreenToCanvas(Vector2 screenPixels) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    // The screen rectangle (pixels, y-down) of a canvas-space rectangle.
    RectF CanvasRectToScreen(const UiRect& rect) const;

    // Lays out the whole tree now.
    void UpdateLayout();

    void Draw(DrawContext& context) override;

protected:
    void Start() override { UpdateLayout(); }
    void LateUpdate() override { UpdateLayout(); }

private:
    void MeasureScreen();
    float scale_ = 1;
    Vector2 size_{1280, 720};
    Vector2 screen_{1280, 720};
};

// The enabled canvases on root objects of the active and persistent scenes, in drawing
// order (the active scene's, then the persistent scene's, each in sibling order).
std::vector<Canvas*> FindCanvases(World& world);

// Runs the layout pass of every canvas now (before reading sizes that changed this frame).
void ForceUpdateCanvases(World& world);

// Preferred size of a UI object as a layout group sees it: a LayoutElement's value, else
// its vertical layout group's, else its graphic's, else its current size.
float PreferredHeightOf(GameObject& object, float width);
float PreferredWidthOf(GameObject& object);

}  // namespace engine
