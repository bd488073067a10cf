#include "game/story/StoryPageLayout.h"

#include <algorithm>

#include "engine/core/World.h"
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
    const float room = canvas ? canvas->size().x - page->canvasRect().XMax() : 0;
    beside_ = room >= size + 2 * margin;
    const float strip = beside_ ? 0.0f : size + margin;
    if (button) {
        if (beside_)
            button->Place({1, 0}, {size, size}, {margin, margin}, {0, 0});
        else
            button->Place({1, 0}, {size, size}, {-margin - 8, margin / 2}, {1, 0});
    }
    pictureRegion_ = picture && PictureWanted();
    if (!pictureRegion_) {
        area->Stretch({0, 0, topInset, strip});
        return;
    }
    const engine::Vector2 pageSize = page->size();
    PlacePicture(pageSize.x, pageSize.y, strip);
}

void StoryPageLayout::PlacePicture(float width, float height, float strip) {
    const float body = std::max(0.0f, height - topInset);
    if (width > body) {
        // Wide: the picture in a column at the left, the text beside it.
        const float column = width * PICTURE_SHARE_WIDE;
        picture->anchorMin = {0, 0};
        picture->anchorMax = {0, 1};
        picture->pivot = {0, 1};
        picture->anchoredPosition = {0, -topInset};
        picture->sizeDelta = {column, -topInset};
        area->Stretch({column, 0, topInset, strip});
        return;
    }
    // Tall: a band as high as the picture at the page's width needs (4:3), within its share.
    const float fitted = (width - 2 * picturePadding) * 0.75f + 2 * picturePadding;
    const float band = std::min(fitted, body * PICTURE_SHARE_TALL);
    picture->anchorMin = {0, 1};
    picture->anchorMax = {1, 1};
    picture->pivot = {0.5f, 1};
    picture->anchoredPosition = {0, -topInset};
    picture->sizeDelta = {0, band};
    area->Stretch({0, 0, topInset + band, strip});
}

}  // namespace Kelvane
