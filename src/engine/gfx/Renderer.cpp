/*
 * Turns the engine's draw calls into SDL renderer calls, or, while a signature is being taken for
 * the window, into bytes of a running hash. Each draw method filters out empty input first, then
 * asks Signing() which of the two paths to take. Clip and opacity are stacks whose top entry is
 * already the combined value, so drawing looks only at the top. SDL holds its own copy of the
 * clip, and it must be brought back in step after the stack, the target or the signing mode
 * changes. RenderTargetScope swaps the target together with both stacks and puts them back in its
 * destructor.
 */
#include "engine/gfx/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/gfx/PlatformError.h"
#include "engine/gfx/Texture.h"

namespace engine {
namespace {

// SDL returns 0 for success. The error text is read at once, before another SDL call can replace
// it.
void Check(int result, const char* call) {
    if (result != 0) {
        throw PlatformError(call, SDL_GetError());
    }
}

SDL_FRect ToSdl(const RectF& r) { return SDL_FRect{r.x, r.y, r.w, r.h}; }

// Rounds the edges rather than the size, so a rectangle starting where another ends gets the same
// whole-pixel edge. With x 0.4 and width 10.2 the edges 0.4 and 10.6 become 0 and 11, giving width
// 11, and a neighbour starting at 10.6 also starts at 11.
SDL_Rect ToSdlRect(const RectF& r) {
    // Round outward edges consistently so abutting clips share their border pixel row.
    const int left = static_cast<int>(std::lround(r.x));
    const int top = static_cast<int>(std::lround(r.y));
    const int right = static_cast<int>(std::lround(r.Right()));
    const int bottom = static_cast<int>(std::lround(r.Bottom()));
    return SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Returns null when the last attempt fails, leaving SDL's error for the constructor to report.
// Every variant asks for target textures, which RenderTargetScope draws into.
SDL_Renderer* CreateSdlRenderer(SDL_Window* window, const RendererDef& def) {
    if (def.headless) {
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (def.vsync) {
        flags |= SDL_RENDERER_PRESENTVSYNC;
    }
    if (SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, flags)) {
        return accelerated;
    }
    // No GPU (remote desktop, VM): the software renderer still works, only slower.
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

Renderer::Renderer(const RendererDef& def) : headless_(def.headless) {
    Uint32 windowFlags = def.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (def.resizable && !def.headless) {
        windowFlags |= SDL_WINDOW_RESIZABLE;
    }
    window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                               def.height, windowFlags);
    if (!window_) {
        throw PlatformError("SDL_CreateWindow " + std::to_string(def.width) + "x" + std::to_string(def.height),
                            SDL_GetError());
    }
    renderer_ = CreateSdlRenderer(window_, def);
    if (!renderer_) {
        // A constructor that throws gets no destructor call, so the window is released by hand.
        // The message is copied first because the clean-up calls SDL again and could overwrite it.
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw PlatformError(def.headless ? "SDL_CreateRenderer (software)" : "SDL_CreateRenderer", error);
    }
    // Blending is the standing mode of this renderer. FillRect leaves it for a moment and must
    // restore it.
    if (SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) != 0) {
        const std::string error = SDL_GetError();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw PlatformError("SDL_SetRenderDrawBlendMode", error);
    }
}

Renderer::~Renderer() {
    // The renderer draws into the window, so it goes first.
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

// A bound target texture decides the size; otherwise it is the output size in pixels, which can
// differ from the window's size on high-density displays.
int Renderer::Width() const {
    if (target_) {
        return target_->Width();
    }
    int w = 0;
    Check(SDL_GetRendererOutputSize(renderer_, &w, nullptr), "SDL_GetRendererOutputSize");
    return w;
}

int Renderer::Height() const {
    if (target_) {
        return target_->Height();
    }
    int h = 0;
    Check(SDL_GetRendererOutputSize(renderer_, nullptr, &h), "SDL_GetRendererOutputSize");
    return h;
}

// Applies the combined opacity to alpha only: alpha 200 at opacity 0.5 becomes 100.
Color Renderer::Faded(Color color) const { return color.FadedBy(CurrentOpacity()); }

// FNV-1a over the value's bytes: cheap, and a collision needs two different frames in a
// row to hash alike.
template <class T>
void Renderer::Fold(const T& value) {
    // The raw bytes are hashed, so a type with padding would bring in bytes that carry no meaning.
    // Callers pass scalars, pointers and plain arrays.
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) {
        // Each step depends on the hash so far, so the same draws in another order give another
        // signature.
        signature_ = (signature_ ^ b) * 0x100000001b3ull;
    }
}

void Renderer::FoldColor(Color color) {
    // Hashing the colour after opacity makes a change of opacity alone show up in the signature.
    const Color c = Faded(color);
    Fold(std::array<std::uint8_t, 4>{c.r, c.g, c.b, c.a});
}

void Renderer::FoldRect(const RectF& rect) { Fold(std::array<float, 4>{rect.x, rect.y, rect.w, rect.h}); }

void Renderer::BeginSignature() {
    signing_ = true;
    signature_ = 0xcbf29ce484222325ull;
    Fold(std::array<int, 2>{Width(), Height()});
}

std::uint64_t Renderer::EndSignature() {
    // While signing, clip changes went into the hash and SDL's clip stayed as it was. Signing has
    // to be off before ApplyClip, which would otherwise fold once more instead of bringing SDL up
    // to date.
    signing_ = false;
    ApplyClip();
    return signature_;
}

void Renderer::SetDrawColor(Color color) {
    const Color c = Faded(color);
    Check(SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a), "SDL_SetRenderDrawColor");
}

void Renderer::Clear(Color color) {
    if (Signing()) {
        // Each kind of call folds its own letter first, so different calls with the same numbers
        // do not hash alike.
        Fold('C');
        // The colour goes in unfaded because Clear ignores opacity.
        Fold(std::array<std::uint8_t, 4>{color.r, color.g, color.b, color.a});
        return;
    }
    // The clip is lifted so the whole target is cleared, and ApplyClip below puts it back.
    Check(SDL_RenderSetClipRect(renderer_, nullptr), "SDL_RenderSetClipRect");
    Check(SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a), "SDL_SetRenderDrawColor");
    Check(SDL_RenderClear(renderer_), "SDL_RenderClear");
    ApplyClip();
}

void Renderer::FillRect(const RectF& rect, Color color) {
    if (rect.Empty()) {
        return;
    }
    if (Signing()) {
        Fold('F');
        FoldRect(rect);
        FoldColor(color);
        return;
    }
    // Everything blends, so a clear fill changes nothing; skipping it matters on the software
    // renderer, where a hidden window's full-window shade would cost a whole blend pass.
    const Color faded = Faded(color);
    if (faded.a == 0) return;
    // Takes the original colour, since SetDrawColor fades it itself. Passing `faded` would apply
    // opacity twice: alpha 200 at 0.5 would end as 50.
    SetDrawColor(color);
    const SDL_FRect r = ToSdl(rect);
    if (faded.a < 255) {
        Check(SDL_RenderFillRectF(renderer_, &r), "SDL_RenderFillRectF");
        return;
    }
    // An opaque fill looks the same blended or not, and unblended it is a plain fill.
    Check(SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE), "SDL_SetRenderDrawBlendMode");
    // The result is kept and checked only after blending is restored, so a failed fill cannot
    // leave later draws unblended.
    const int filled = SDL_RenderFillRectF(renderer_, &r);
    Check(SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND), "SDL_SetRenderDrawBlendMode");
    Check(filled, "SDL_RenderFillRectF");
}

void Renderer::DrawRect(const RectF& rect, Color color, float thickness) {
    if (rect.Empty() || thickness <= 0) {
        return;
    }
    // Half the shorter side is the limit, so opposite bands can meet but not overlap. A 10 by 4
    // rectangle with thickness 3 gets t = 2: top and bottom cover it all, and the side bands have
    // height 0, which FillRect skips.
    const float t = std::min({thickness, rect.w / 2, rect.h / 2});
    // Four bands that do not overlap, so translucent outlines have even corners.
    FillRect({rect.x, rect.y, rect.w, t}, color);
    FillRect({rect.x, rect.Bottom() - t, rect.w, t}, color);
    // The side bands start below the top band and stop above the bottom one: height 50 with t = 2
    // leaves 46.
    FillRect({rect.x, rect.y + t, t, rect.h - 2 * t}, color);
    FillRect({rect.Right() - t, rect.y + t, t, rect.h - 2 * t}, color);
}

void Renderer::DrawLine(PointF from, PointF to, Color color) {
    if (Signing()) {
        Fold('L');
        Fold(std::array<float, 4>{from.x, from.y, to.x, to.y});
        FoldColor(color);
        return;
    }
    SetDrawColor(color);
    Check(SDL_RenderDrawLineF(renderer_, from.x, from.y, to.x, to.y), "SDL_RenderDrawLineF");
}

void Renderer::DrawTexture(const Texture& texture, const RectF& dest, const TextureDrawOptions& options) {
    if (!texture.Valid() || dest.Empty()) {
        return;
    }
    if (Signing()) {
        Fold('T');
        Fold(texture.Raw());
        // An address can be reused once a texture is destroyed, so the size helps tell a new
        // texture from an old one.
        Fold(std::array<int, 2>{texture.Width(), texture.Height()});
        FoldRect(dest);
        // An absent source folds as a zero rectangle, so the number of bytes stays the same for
        // every texture draw.
        FoldRect(options.source.value_or(RectF{}));
        FoldColor(options.tint);
        Fold(options.angleDegrees);
        const PointF pivot = options.pivot.value_or(PointF{-1, -1});
        Fold(std::array<float, 2>{pivot.x, pivot.y});
        Fold(std::array<bool, 2>{options.flipX, options.flipY});
        return;
    }
    const Color tint = Faded(options.tint);
    if (tint.a == 0) return;  // every texture blends: nothing would change
    // SDL keeps these values on the texture, so they are set for every draw; otherwise the
    // previous draw's tint would carry over.
    Check(SDL_SetTextureColorMod(texture.Raw(), tint.r, tint.g, tint.b), "SDL_SetTextureColorMod");
    Check(SDL_SetTextureAlphaMod(texture.Raw(), tint.a), "SDL_SetTextureAlphaMod");
    SDL_Rect source{};
    const SDL_Rect* sourcePtr = nullptr;
    if (options.source) {
        source = ToSdlRect(*options.source);
        sourcePtr = &source;
    }
    const SDL_FRect d = ToSdl(dest);
    const bool plain = options.angleDegrees == 0 && !options.flipX && !options.flipY;
    if (plain) {
        Check(SDL_RenderCopyF(renderer_, texture.Raw(), sourcePtr, &d), "SDL_RenderCopyF");
        return;
    }
    // The pivot is measured from the destination's top-left corner, so a 64 by 32 destination
    // turns about (32, 16) by default.
    const PointF pivot = options.pivot.value_or(PointF{dest.w / 2, dest.h / 2});
    const SDL_FPoint center{pivot.x, pivot.y};
    const int flip = (options.flipX ? SDL_FLIP_HORIZONTAL : 0) | (options.flipY ? SDL_FLIP_VERTICAL : 0);
    Check(SDL_RenderCopyExF(renderer_, texture.Raw(), sourcePtr, &d, options.angleDegrees, &center,
                            static_cast<SDL_RendererFlip>(flip)),
          "SDL_RenderCopyExF");
}

// Three columns and three rows are cut at four positions on each axis, and each cell is an
// ordinary DrawTexture call. Signing, tint and opacity are therefore handled there.
void Renderer::DrawNineSlice(const Texture& texture, const RectF& dest, const Insets& borders, Color tint,
                             bool fillCenter) {
    if (!texture.Valid() || dest.Empty()) {
        return;
    }
    const auto tw = static_cast<float>(texture.Width());
    const auto th = static_cast<float>(texture.Height());
    // Shrink the borders together when the destination is smaller than both of them.
    const float sx = std::min(1.0f, dest.w / std::max(1.0f, borders.left + borders.right));
    // The inner max avoids dividing by zero when there are no borders. Borders of 20 and 20 in a
    // height of 30 give 0.75, so each is drawn 15 high.
    const float sy = std::min(1.0f, dest.h / std::max(1.0f, borders.top + borders.bottom));
    // For a texture 64 wide with side borders of 16 the source cuts are 0, 16, 48 and 64. Drawn at
    // x 100 with width 200, the destination cuts are 100, 116, 284 and 300.
    const float srcX[4] = {0, borders.left, tw - borders.right, tw};
    const float srcY[4] = {0, borders.top, th - borders.bottom, th};
    const float dstX[4] = {dest.x, dest.x + borders.left * sx, dest.Right() - borders.right * sx, dest.Right()};
    const float dstY[4] = {dest.y, dest.y + borders.top * sy, dest.Bottom() - borders.bottom * sy, dest.Bottom()};
    TextureDrawOptions options;
    options.tint = tint;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) {
                continue;
            }
            const RectF src{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            const RectF dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            // A border of 0 makes an empty row or column, and borders wider than the texture give
            // the middle a negative size. Both are skipped.
            if (src.Empty() || dst.Empty()) {
                continue;
            }
            options.source = src;
            DrawTexture(texture, dst, options);
        }
    }
}

void Renderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty()) {
        return;
    }
    if (Signing()) {
        Fold('G');
        // A null and an invalid texture fold alike because both are drawn untextured below.
        Fold(texture && texture->Valid() ? texture->Raw() : nullptr);
        for (const Vertex& v : vertices) {
            Fold(std::array<float, 4>{v.position.x, v.position.y, v.uv.x, v.uv.y});
            FoldColor(v.color);
        }
        for (int i : indices) Fold(i);
        return;
    }
    std::vector<SDL_Vertex> sdl(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // SDL_RenderGeometry takes its colours from the vertices, so opacity has to be applied to
        // each one here.
        const Color c = Faded(v.color);
        sdl[i] = SDL_Vertex{{v.position.x, v.position.y}, {c.r, c.g, c.b, c.a}, {v.uv.x, v.uv.y}};
    }
    SDL_Texture* raw = texture && texture->Valid() ? texture->Raw() : nullptr;
    if (raw) {
        // Tint and alpha come from the vertices alone.
        Check(SDL_SetTextureColorMod(raw, 255, 255, 255), "SDL_SetTextureColorMod");
        Check(SDL_SetTextureAlphaMod(raw, 255), "SDL_SetTextureAlphaMod");
    }
    Check(SDL_RenderGeometry(renderer_, raw, sdl.data(), static_cast<int>(sdl.size()),
                             indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size())),
          "SDL_RenderGeometry");
}

void Renderer::PushClip(const RectF& rect) {
    // The stored rectangle is already cut by all clips below it, so only the top entry matters.
    // Pushing (50, 50, 100, 100) over (0, 0, 100, 100) stores (50, 50, 50, 50).
    clips_.push_back(CurrentClip().Intersect(rect));
    ApplyClip();
}

void Renderer::PopClip() {
    // A pop without a matching push leaves the stack empty instead of failing.
    if (!clips_.empty()) {
        clips_.pop_back();
    }
    ApplyClip();
}

RectF Renderer::CurrentClip() const { return clips_.empty() ? Bounds() : clips_.back(); }

// Neither throws nor folds, which is why the RenderTargetScope destructor can use it directly.
int Renderer::SetSdlClip() {
    if (clips_.empty()) {
        return SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // Rounding alone can empty a clip: x 1.0 with width 0.3 has both edges at 1.
    SDL_Rect clip = ToSdlRect(clips_.back());
    if (clip.w == 0 || clip.h == 0) {
        // SDL treats an empty clip rect as "no clipping"; clip to a pixel outside instead.
        clip = SDL_Rect{-2, -2, 1, 1};
    }
    return SDL_RenderSetClipRect(renderer_, &clip);
}

void Renderer::ApplyClip() {
    // Clip changes are hashed as well, because the same draw under another clip looks different.
    // With no clip pushed, the target's bounds are folded.
    if (Signing()) {
        Fold('K');
        FoldRect(CurrentClip());
        return;
    }
    Check(SetSdlClip(), "SDL_RenderSetClipRect");
}

void Renderer::ResetDrawState() {
    clips_.clear();
    opacities_.clear();
    // Runs after the stack is emptied, so SDL's own clip is dropped too.
    ApplyClip();
}

// Stores the product with everything below: 0.5 pushed over 0.5 gives 0.25. Nothing is folded
// here, since opacity reaches the signature through the faded colours.
void Renderer::PushOpacity(float factor) { opacities_.push_back(CurrentOpacity() * std::clamp(factor, 0.0f, 1.0f)); }

void Renderer::PopOpacity() {
    if (!opacities_.empty()) {
        opacities_.pop_back();
    }
}

float Renderer::CurrentOpacity() const { return opacities_.empty() ? 1.0f : opacities_.back(); }

Image Renderer::ReadPixels() const {
    Image image;
    image.width = Width();
    image.height = Height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // SDL writes straight into the vector, which works because Color is exactly four bytes in R,
    // G, B, A order and the rows have no padding.
    Check(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4),
          "SDL_RenderReadPixels");
    return image;
}

void Renderer::SaveScreenshot(const std::filesystem::path& path) const { SavePng(ReadPixels(), path); }

void Renderer::Present() { SDL_RenderPresent(renderer_); }

void Renderer::Flush() { Check(SDL_RenderFlush(renderer_), "SDL_RenderFlush"); }

Renderer::RenderTargetScope::RenderTargetScope(Renderer& renderer, Texture* target)
    : renderer_(renderer),
      previousTarget_(renderer.target_),
      savedClips_(std::move(renderer.clips_)),
      savedOpacities_(std::move(renderer.opacities_)) {
    // Moving from a vector does not promise to leave it empty, so both stacks are cleared
    // explicitly.
    renderer_.clips_.clear();
    renderer_.opacities_.clear();
    if (SDL_SetRenderTarget(renderer_.renderer_, target ? target->Raw() : nullptr) != 0) {
        const std::string error = SDL_GetError();
        // The destructor does not run when the constructor throws, so the stacks are handed back
        // here.
        renderer_.clips_ = std::move(savedClips_);
        renderer_.opacities_ = std::move(savedOpacities_);
        throw PlatformError("SDL_SetRenderTarget", error);
    }
    // Must be set before ApplyClip: Signing() looks at target_, and with a texture bound the clip
    // and the draws go to SDL even while a window signature is being taken.
    renderer_.target_ = target;
    renderer_.ApplyClip();
}

Renderer::RenderTargetScope::~RenderTargetScope() {
    // Restoring the previous target cannot be reported from a destructor; SDL only fails
    // here if the renderer itself is gone, which is a bug caught elsewhere.
    SDL_SetRenderTarget(renderer_.renderer_, previousTarget_ ? previousTarget_->Raw() : nullptr);
    // Nested scopes have to end in reverse order, since each restores the target and stacks it
    // found when it began.
    renderer_.target_ = previousTarget_;
    renderer_.clips_ = std::move(savedClips_);
    renderer_.opacities_ = std::move(savedOpacities_);
    // ApplyClip would not do here: it can throw, and back on the window during signing it would
    // fold instead of setting SDL's clip.
    renderer_.SetSdlClip();
}

}  // namespace engine
