/*
 * Derives the page size from the parent's rectangle, places the cells of the current page, hides
 * the others and brings the pager in line. Arrange does the measuring and must set the page
 * numbers before PlaceCells and ShowPager, which read them. It runs each frame, so a resize or a
 * changed number of children is picked up without a notice; TurnPage moves the page and takes the
 * same path at once.
 */
#include "game/shell/ThumbnailGrid.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"

namespace Kelvane {

std::vector<engine::GameObject*> ThumbnailGrid::Cells() const { return gameObject().Children(); }

void ThumbnailGrid::TurnPage(int pages) {
    // The page count is at least 1, so the bounds hold even before the first layout. On page 2 of
    // 3, a turn by 5 ends on page 3.
    page_ = std::clamp(page_ + pages, 0, pageCount_ - 1);
    Arrange();
}

namespace {

// How many cells of at least MIN_CELL fit in w x h.
int Capacity(float w, float h) {
    const float cellH = ThumbnailGrid::MIN_CELL / ThumbnailGrid::PICTURE_ASPECT;
    // A row has one gap fewer than cells, so adding a gap to the width lets each cell count as
    // 194. A width of 600 gives 614 / 194, so 3 columns; a height of 300 gives 314 / 149, so 2
    // rows and 6 cells.
    const int columns = std::max(1, static_cast<int>((w + ThumbnailGrid::GAP) / (ThumbnailGrid::MIN_CELL + ThumbnailGrid::GAP)));
    const int rows = std::max(1, static_cast<int>((h + ThumbnailGrid::GAP) / (cellH + ThumbnailGrid::GAP)));
    return columns * rows;
}

// The column count that makes `n` cells largest in w x h, and that cell width.
std::pair<int, float> BestFit(int n, float w, float h) {
    constexpr float gap = ThumbnailGrid::GAP;
    int bestColumns = 1;
    float bestWidth = 0;
    for (int columns = 1; columns <= n; ++columns) {
        const int rows = (n + columns - 1) / columns;
        const float byWidth = (w - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
        const float byHeight = ((h - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows)) * ThumbnailGrid::PICTURE_ASPECT;
        // The tighter direction limits the cell. For 6 cells in 600 x 300, 2 columns allow about
        // 121, 3 allow about 191 and 4 allow 139.5, so 3 win. On a tie the smaller column count
        // stays.
        const float cell = std::min(byWidth, byHeight);
        if (cell > bestWidth) bestWidth = cell, bestColumns = columns;
    }
    return {bestColumns, std::max(bestWidth, 1.0f)};
}

}  // namespace

void ThumbnailGrid::Arrange() {
    auto* own = GetComponent<engine::RectTransform>();
    engine::GameObject* parent = gameObject().parent();
    auto* body = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    const std::vector<engine::GameObject*> cells = Cells();
    if (!own || !body || cells.empty()) return;
    // Measured on the parent, because this object's own rectangle is set below and shrinks for the
    // pager; measuring that would feed the result back into the next frame.
    const float w = body->rect().width - 2 * MARGIN, whole = body->rect().height - 8 - MARGIN;
    if (w <= 0 || whole <= 0) return;  // not laid out yet
    const int n = static_cast<int>(cells.size());
    float h = whole;
    int fits = Capacity(w, h);
    // Pager room is taken only when one page cannot hold all cells. Less height never fits more,
    // so the second count also stays below n and the pager is sure to be needed.
    if (fits < n) {
        h = whole - PAGER_HEIGHT - 8;  // room for the pager under the grid
        fits = Capacity(w, std::max(h, 1.0f));
    }
    perPage_ = std::clamp(fits, 1, n);
    pageCount_ = (n + perPage_ - 1) / perPage_;
    // A larger window can leave fewer pages than before, so the old page may lie past the end.
    // With 14 cells and 6 to a page there are 3 pages, and the last index is 2.
    page_ = std::clamp(page_, 0, pageCount_ - 1);
    own->Stretch({MARGIN, MARGIN, 8, MARGIN + (whole - h)});

    PlaceCells(cells, w, h);
    ShowPager();
}

void ThumbnailGrid::PlaceCells(const std::vector<engine::GameObject*>& cells, float w, float h) {
    // Every page lays out as a full one, so the thumbnails keep their size on the last.
    const auto [columns, cellW] = BestFit(perPage_, w, h);
    const float cellH = cellW / PICTURE_ASPECT;
    const int rows = (perPage_ + columns - 1) / columns;
    const float totalW = cellW * static_cast<float>(columns) + GAP * static_cast<float>(columns - 1);
    const float totalH = cellH * static_cast<float>(rows) + GAP * static_cast<float>(rows - 1);
    const int first = page_ * perPage_;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        engine::GameObject* cell = cells[static_cast<std::size_t>(i)];
        const bool shown = i >= first && i < first + perPage_;
        // This runs every frame, so the active state is touched only when it changes.
        if (cell->activeSelf() != shown) cell->SetActive(shown);
        auto* rect = cell->GetComponent<engine::RectTransform>();
        if (!shown || !rect) continue;
        const int col = (i - first) % columns, row = (i - first) / columns;
        // Offsets run from the grid's centre to each cell's centre. Three columns of 190 with gaps
        // of 14 span 598, which puts the centres at -204, 0 and 204; row 0 has the largest y.
        rect->Place({0.5f, 0.5f}, {cellW, cellH},
                    {-totalW / 2 + cellW / 2 + static_cast<float>(col) * (cellW + GAP),
                     totalH / 2 - cellH / 2 - static_cast<float>(row) * (cellH + GAP)});
    }
}

void ThumbnailGrid::ShowPager() {
    if (pager && pager->activeSelf() != (pageCount_ > 1)) pager->SetActive(pageCount_ > 1);
    if (pageLabel) pageLabel->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount_);
    if (previous) previous->interactable = page_ > 0;
    if (next) next->interactable = page_ < pageCount_ - 1;
}

}  // namespace Kelvane
