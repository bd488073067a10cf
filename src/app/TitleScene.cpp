/*
 * Draws a star field with a title and subtitle over it. BuildTitleScene puts a TitleView on a new
 * object; Awake fills the star list once, and Draw then paints from it, with the brightness
 * depending only on World time and each star's phase. Layout is worked out from the renderer's
 * bounds on every draw, so a resized window needs no extra handling.
 */
#include "TitleScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/TextCache.h"

namespace Kelvane {

void TitleView::Awake() {
    // The World's seeded source: the same sky on every run, so screenshots compare.
    engine::Random& random = world().random();
    stars_.resize(STAR_COUNT);
    for (Star& star : stars_) {
        star.x = random.Value();
        star.y = random.Value();
        // About one star in five is the larger size, roughly 16 of the 80.
        star.size = random.Chance(0.2) ? 3.0f : 2.0f;
        // The phase covers one full sine period (2 pi), so the stars do not brighten and dim
        // together.
        star.phase = random.Range(0.0f, 6.2831853f);
    }
}

void TitleView::Draw(engine::DrawContext& context) {
    // The clear must come first, since it covers the whole picture; the texts come last so that no
    // star shows over them.
    context.renderer.Clear(SKY);
    DrawStars(context);
    DrawTexts(context);
}

void TitleView::DrawStars(engine::DrawContext& context) const {
    const engine::RectF bounds = context.renderer.Bounds();
    const auto t = static_cast<float>(gameObject().world().time().time());
    for (const Star& star : stars_) {
        // The sine swings this between 0.30 and 1.00, so a star dims to level 76 of 255 but never
        // goes out.
        const float twinkle = 0.65f + 0.35f * std::sin(t * 1.7f + star.phase);
        // The clamp keeps rounding from pushing the product past 255, where the conversion to a
        // byte would be undefined.
        const auto level = static_cast<std::uint8_t>(std::clamp(twinkle, 0.0f, 1.0f) * 255);
        context.renderer.FillRect({star.x * bounds.w, star.y * bounds.h, star.size, star.size},
                                  engine::Color{level, level, 255, 255});
    }
}

void TitleView::DrawTexts(engine::DrawContext& context) const {
    const engine::RectF bounds = context.renderer.Bounds();
    // Sized by the shorter way of the window, so a portrait window still fits the title.
    const float side = std::min(bounds.h, bounds.w * 1.5f);
    // A 1280x720 window has side 720 and a title size of 102; a 400x800 one has side 600 and gets
    // 85. The minimum keeps tiny windows from asking for a size near zero.
    const engine::TextStyle titleStyle{engine::fonts::FANCY, std::max(12, static_cast<int>(side / 7)),
                                       engine::FontStyle::Bold, engine::Color{235, 240, 255, 255}};
    const engine::TextStyle subtitleStyle{engine::fonts::SERIF, std::max(10, static_cast<int>(side / 20)),
                                          engine::FontStyle::Italic, engine::Color{170, 190, 230, 255}};
    const engine::Texture* titleText = context.text.Get(title, titleStyle);
    // Without a texture the width and height count as 0, so the placement below still works.
    const float titleW = titleText ? static_cast<float>(titleText->Width()) : 0;
    const float titleH = titleText ? static_cast<float>(titleText->Height()) : 0;
    const engine::PointF centre = bounds.Center();
    // The title's bottom edge sits on the window's centre line and the subtitle starts a tenth of
    // the title's height below it. Rounding puts both on whole pixels.
    context.text.Draw(title, titleStyle, {std::round(centre.x - titleW / 2), std::round(centre.y - titleH)});
    const engine::Texture* subtitleText = context.text.Get(subtitle, subtitleStyle);
    const float subtitleW = subtitleText ? static_cast<float>(subtitleText->Width()) : 0;
    context.text.Draw(subtitle, subtitleStyle, {std::round(centre.x - subtitleW / 2), std::round(centre.y + titleH * 0.1f)});
}

void BuildTitleScene(engine::Scene& scene) {
    engine::GameObject& title = scene.CreateObject("Title");
    title.AddComponent<TitleView>();
}

}  // namespace Kelvane
