#pragma once
// Kelvane::ThumbnailGrid: the gallery's thumbnails in pages.

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Label;
}  // namespace engine

namespace Kelvane {

// Lays the thumbnails (its children) out in the grid of equal cells that makes them largest
// while a page fits, none narrower than MIN_CELL layout units: a larger interface size
// leaves fewer layout units, so a page holds fewer, larger thumbnails, and the rest wait
// on later pages, turned with the pager's arrows or Page Up and Page Down. The pager
// shows only when there is more than one page.
class ThumbnailGrid : public engine::Component {
public:
    static constexpr float MIN_CELL = 180, GAP = 14, MARGIN = 16, PAGER_HEIGHT = 64;
    static constexpr float PICTURE_ASPECT = 4.0f / 3.0f;

    engine::GameObject* pager = nullptr;
    engine::Label* pageLabel = nullptr;  // "2 / 3"
    engine::Button* previous = nullptr;
    engine::Button* next = nullptr;

    int page() const { return page_; }
    int pageCount() const { return pageCount_; }
    int perPage() const { return perPage_; }
    // Turns by `pages` (clamped to the first and last page).
    void TurnPage(int pages);
    // Lays out the current page now (also done every frame).
    void Arrange();

protected:
    void Update() override { Arrange(); }

private:
    std::vector<engine::GameObject*> Cells() const;
    void PlaceCells(const std::vector<engine::GameObject*>& cells, float w, float h);
    void ShowPager();
    int page_ = 0, pageCount_ = 1, perPage_ = 1;
};

}  // namespace Kelvane
