/*
 * Divides the page again from the current sizes on each call of Place, which Start and Update both
 * run. Place first decides whether the picture has a region, then how far the page widens, then
 * where the button stands, and only with those results sizes the picture and the scroll area,
 * through one helper for wide windows and one for tall ones.
 */
#include "game/story/StoryPageLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/RectTransform.h"

namespace Kelvane {

bool StoryPageLayout::PictureWanted() const {
    return (pictureShown && pictureShown()) || (pictureGroup && pictureGroup->alpha > 0);
}

void StoryPageLayout::Place() {
    if (!page || !area) return;
    const engine::Canvas* canvas = page->canvas();
    const engine::Vector2 screen = canvas ? canvas->size() : engine::Vector2{};
    pictureRegion_ = picture && PictureWanted();
    // A wide window shows the picture beside the text, and the page then takes the whole
    // width so the text keeps a reading column's width: the picture has the margin.
    const bool wide = screen.x > screen.y;
    engine::GameObject* columnObject = page->gameObject().parent();
    const auto* column = columnObject ? columnObject->GetComponent<engine::RectTransform>() : nullptr;
    // Measured on the parent where there is one, because the page's own rectangle already includes
    // the last widening and would feed it back. A column from 440 to 1160 in a 1600 by 900 window
    // has 440 free on each side: without a picture 440 >= 96 puts the button beside the page; with
    // one the page takes both sides and the strip of 80 is used.
    const engine::UiRect columnRect = column ? column->canvasRect() : page->canvasRect();
    const float leftRoom = pictureRegion_ && wide ? std::max(0.0f, columnRect.x) : 0.0f;
    const float rightRoom = std::max(0.0f, screen.x - columnRect.XMax());
    const float widened = pictureRegion_ && wide ? rightRoom : 0.0f;
    page->Stretch({-leftRoom, -widened, 0, 0});
    beside_ = rightRoom - widened >= size + 2 * margin;
    const float strip = beside_ ? 0.0f : size + margin;
    if (button) {
        if (beside_)
            button->Place({1, 0}, {size, size}, {margin, margin}, {0, 0});
        else
            button->Place({1, 0}, {size, size}, {-margin - 8, margin / 2}, {1, 0});
    }
    if (!pictureRegion_) {
        area->Stretch({0, 0, topInset, strip});
        return;
    }
    const float width = columnRect.width + leftRoom + widened;
    if (wide)
        PlacePictureBeside(width, strip);
    else
        PlacePictureAbove(width, std::max(0.0f, page->size().y - topInset), strip);
}

void StoryPageLayout::PlacePictureBeside(float width, float strip) {
    const float column = width * PICTURE_SHARE_WIDE;
    picture->anchorMin = {0, 0};
    picture->anchorMax = {0, 1};
    picture->pivot = {0, 1};
    picture->anchoredPosition = {0, -topInset};
    picture->sizeDelta = {column, -topInset};
    area->Stretch({column, 0, topInset, strip});
}

void StoryPageLayout::PlacePictureAbove(float width, float body, float strip) {
    // A band as high as the picture at the page's width needs (4:3), within its share.
    const float fitted = (width - 2 * picturePadding) * 0.75f + 2 * picturePadding;
    // A page of 720 by 1280 gives fitted = 688 * 0.75 + 32 = 548 and a share of 1210 * 0.42 =
    // 508.2, so the share decides.
    const float band = std::min(fitted, body * PICTURE_SHARE_TALL);
    picture->anchorMin = {0, 1};
    picture->anchorMax = {1, 1};
    picture->pivot = {0.5f, 1};
    picture->anchoredPosition = {0, -topInset};
    picture->sizeDelta = {0, band};
    area->Stretch({0, 0, topInset + band, strip});
}

}  // namespace Kelvane
