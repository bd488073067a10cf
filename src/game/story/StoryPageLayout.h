#pragma once
// Kelvane::StoryPageLayout: shares the story page between the picture, the scrolling text
// and the scroll-down button so that none covers another. While the picture is shown,
// fading out or being changed it has its own region: a band under the picture buttons in
// a tall window; in a wide one a column at the left, for which the page widens over the
// window's margins so the text keeps a reading column's width. The scroll-down button
// stands beside the page when the window leaves room there (a wide window around the
// reading column), else in a strip that the scroll area gives up at its bottom. Decided
// again each frame, so a resized window or a shown picture is followed at once.

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Kelvane {

class StoryPageLayout : public engine::Component {
public:
    // A tall page gives the picture at most this share of its height under the buttons,
    // a wide page this share of its width.
    static constexpr float PICTURE_SHARE_TALL = 0.42f;
    static constexpr float PICTURE_SHARE_WIDE = 0.36f;

    engine::RectTransform* page = nullptr;     // the page's own rectangle, in the reading column
    engine::RectTransform* area = nullptr;     // the scroll area
    engine::RectTransform* button = nullptr;   // the scroll-down button, a child of `page`
    engine::RectTransform* picture = nullptr;  // the picture's frame, a child of `page`
    engine::CanvasGroup* pictureGroup = nullptr;  // its fade
    // The page wants the picture on screen, or is changing it (so the text does not jump
    // twice while the old picture fades out and the new one waits to come in).
    std::function<bool()> pictureShown;
    float topInset = 70;                         // the picture buttons' bar
    float size = 64;
    float margin = 16;
    float picturePadding = 16;                   // around the picture inside its frame

    // Whether the button stands beside the page (else in the strip under the area).
    bool besidePage() const { return beside_; }
    // Whether the picture has its region now (else the text has the whole page).
    bool pictureRegion() const { return pictureRegion_; }
    void Place();

protected:
    void Start() override { Place(); }
    void Update() override { Place(); }

private:
    bool PictureWanted() const;
    void PlacePictureBeside(float width, float strip);
    void PlacePictureAbove(float width, float body, float strip);

    bool beside_ = false;
    bool pictureRegion_ = false;
};

}  // namespace Kelvane
