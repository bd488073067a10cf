#pragma once
// The window and its 2D renderer. All drawing of a frame goes through one Renderer:
// Clear, draw calls, then Present. Headless renderers (SdlSession with headless = true)
// draw into a hidden window with SDL's software renderer, so frames can be read back with
// ReadPixels and saved with SaveScreenshot exactly as they would appear on screen.
//
// Drawing state: a clip stack (PushClip/PopClip, each clip intersected with the one
// below) and an opacity stack (PushOpacity/PopOpacity, multiplied into the alpha of
// every draw). Both are per render target: RenderTargetScope starts a fresh pair.
//
// Frame signatures: between BeginSignature and EndSignature nothing is drawn into the
// window; each draw call folds what it would draw (texture, rectangles, colours after
// opacity, clip) into a 64-bit hash instead. Frames with the same signature look the same,
// so a main loop can skip drawing and presenting a frame that did not change. Textures are
// told apart by identity and size, which holds because a Texture's pixels never change
// after it is made (targets are drawn once, when created). Drawing into a target texture
// (RenderTargetScope) is done for real.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/Geometry.h"
#include "engine/gfx/Image.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Texture;

// One corner of a triangle for DrawTriangles.
struct Vertex {
    PointF position;
    Color color = colors::WHITE;
    PointF uv;  // texture coordinates in [0, 1]; ignored without a texture
};

struct RendererDef {
    std::string title = "Kelvane";
    int width = 1280;
    int height = 720;
    // Hidden window plus software renderer; pair it with SdlSessionDef::headless.
    bool headless = false;
    bool vsync = true;  // ignored when headless
    bool resizable = true;
};

// How a texture is drawn. Defaults draw the whole texture, untinted, upright.
struct TextureDrawOptions {
    std::optional<RectF> source;        // part of the texture, in its pixels; whole when empty
    Color tint = colors::WHITE;         // multiplies the texture's colour; tint.a is the alpha
    double angleDegrees = 0;            // clockwise rotation about the pivot
    std::optional<PointF> pivot;        // relative to the destination's top-left; centre when empty
    bool flipX = false;
    bool flipY = false;
    // False copies the texture's pixels over what is there instead of blending them: the
    // same look for an opaque picture, and much cheaper on the software renderer.
    bool blend = true;
};

class Renderer {
public:
    // Creates the window and renderer. Throws PlatformError naming SDL_CreateWindow or
    // SDL_CreateRenderer. Needs a live SdlSession.
    explicit Renderer(const RendererDef& def);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* Raw() const { return renderer_; }
    SDL_Window* Window() const { return window_; }
    bool Headless() const { return headless_; }
    // Size in pixels of what is drawn into now (the window, or the bound target texture).
    int Width() const;
    int Height() const;
    RectF Bounds() const { return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())}; }

    // Fills the whole target with `color`, ignoring clip and opacity.
    void Clear(Color color);
    void FillRect(const RectF& rect, Color color);
    // An outline drawn inside `rect`, `thickness` pixels wide.
    void DrawRect(const RectF& rect, Color color, float thickness = 1);
    void DrawLine(PointF from, PointF to, Color color);
    void DrawTexture(const Texture& texture, const RectF& dest, const TextureDrawOptions& options = {});
    // Draws `texture` stretched over `dest` keeping its `borders` (source pixels) at their
    // size: corners unscaled, edges stretched one way, centre both ways. Borders larger
    // than `dest` are scaled down to fit. No rotation; tint applies.
    void DrawNineSlice(const Texture& texture, const RectF& dest, const Insets& borders,
                       Color tint = colors::WHITE, bool fillCenter = true);

    // Triangles (three indices each, or consecutive vertex triples when `indices` is
    // empty), coloured per vertex and optionally textured: radial fills, gradients,
    // particles. Throws PlatformError (SDL_RenderGeometry).
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices = {});

    // Restricts drawing to `rect` intersected with the current clip until PopClip.
    void PushClip(const RectF& rect);
    void PopClip();
    // The current clip, or the whole target when none is pushed.
    RectF CurrentClip() const;
    // Drops every pushed clip and opacity: the main loop calls it at the start of a frame
    // so a drawable that failed between a push and its pop cannot leak state into the next.
    void ResetDrawState();
    // Multiplies the alpha of everything drawn until PopOpacity by `factor` in [0, 1].
    void PushOpacity(float factor);
    void PopOpacity();
    float CurrentOpacity() const;

    // Reads the pixels of the current target (the frame drawn so far). Read before
    // Present: after it the back buffer's content is undefined on some drivers.
    // Throws PlatformError (SDL_RenderReadPixels).
    Image ReadPixels() const;
    // ReadPixels, then SavePng (see engine/gfx/Image.h for where and how it writes and
    // what it throws).
    void SaveScreenshot(const std::filesystem::path& path) const;
    void Present();
    // Carries out the draw calls SDL has queued so far (it batches them until Present or a
    // read): what a benchmark calls so that a frame's drawing is really done when timed.
    void Flush();

    // Starts a frame signature (see the top of this file); the window's size is part of it.
    void BeginSignature();
    // Ends it and returns the signature of everything "drawn" since BeginSignature.
    std::uint64_t EndSignature();
    // True while a signature is taken and drawing goes to the window.
    bool Signing() const { return signing_ && target_ == nullptr; }

    // While alive, draws into `target` (a Texture::CreateTarget texture; null means the
    // window) with fresh clip and opacity stacks; restores the previous target after.
    class RenderTargetScope {
    public:
        RenderTargetScope(Renderer& renderer, Texture* target);
        ~RenderTargetScope();
        RenderTargetScope(const RenderTargetScope&) = delete;
        RenderTargetScope& operator=(const RenderTargetScope&) = delete;

    private:
        Renderer& renderer_;
        Texture* previousTarget_;
        std::vector<RectF> savedClips_;
        std::vector<float> savedOpacities_;
    };

    class ClipScope {
    public:
        ClipScope(Renderer& renderer, const RectF& rect) : renderer_(renderer) { renderer_.PushClip(rect); }
        ~ClipScope() { renderer_.PopClip(); }
        ClipScope(const ClipScope&) = delete;
        ClipScope& operator=(const ClipScope&) = delete;

    private:
        Renderer& renderer_;
    };

    class OpacityScope {
    public:
        OpacityScope(Renderer& renderer, float factor) : renderer_(renderer) { renderer_.PushOpacity(factor); }
        ~OpacityScope() { renderer_.PopOpacity(); }
        OpacityScope(const OpacityScope&) = delete;
        OpacityScope& operator=(const OpacityScope&) = delete;

    private:
        Renderer& renderer_;
    };

private:
    void ApplyClip();
    // The SDL copy a draw comes down to (plain, or turned and flipped); SDL's result.
    int Copy(const Texture& texture, const SDL_Rect* source, const SDL_FRect& dest, const TextureDrawOptions& options);
    int SetSdlClip();  // SDL's result, for callers that cannot throw
    void SetDrawColor(Color color);
    Color Faded(Color color) const;
    template <class T>
    void Fold(const T& value);
    void FoldColor(Color color);
    void FoldRect(const RectF& rect);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool headless_ = false;
    Texture* target_ = nullptr;  // null: the window
    std::vector<RectF> clips_;
    std::vector<float> opacities_;
    bool signing_ = false;
    std::uint64_t signature_ = 0;
};

}  // namespace engine
