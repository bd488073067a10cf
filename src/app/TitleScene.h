#pragma once
// The title scene: the game's name and a Cyrillic subtitle centred on a dark space-blue
// sky with a few twinkling stars. It stands first until the front end's scenes exist, and
// proves that windowing, fonts (Latin and Cyrillic) and rendering work.

#include <string>
#include <vector>

#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"

namespace engine {
class Scene;
}

namespace Kelvane {

inline constexpr const char* TITLE_SCENE = "Title";

class TitleView : public engine::Drawable {
public:
    static constexpr engine::Color SKY{12, 18, 40, 255};
    static constexpr int STAR_COUNT = 80;

    std::string title = "Kelvane";
    std::string subtitle = "Келвейн — книга-игра";

    void Draw(engine::DrawContext& context) override;

protected:
    void Awake() override;

private:
    struct Star {
        float x = 0;  // 0..1 of the window width
        float y = 0;  // 0..1 of the window height
        float size = 1;
        float phase = 0;
    };
    void DrawStars(engine::DrawContext& context) const;
    void DrawTexts(engine::DrawContext& context) const;

    std::vector<Star> stars_;
};

// The scene layout registered under TITLE_SCENE.
void BuildTitleScene(engine::Scene& scene);

}  // namespace Kelvane
