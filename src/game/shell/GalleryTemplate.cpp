// The gallery window's and the viewer's layouts.

#include <algorithm>
#include <cmath>

#include "engine/widgets/UiFactory.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/GalleryView.h"
#include "game/shell/MainWindowStyle.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane {

using engine::GameObject;
using engine::UiColor;
using engine::UiImage;
namespace ui = engine::ui;

namespace {

constexpr float PICTURE_ASPECT = 4.0f / 3.0f;

// Places its children in the grid of equal cells that makes them largest while all fit.
class ThumbnailGrid : public engine::Component {
public:
    float gap = 14;

protected:
    void Update() override {
        auto* area = GetComponent<engine::RectTransform>();
        const std::vector<GameObject*> cells = gameObject().Children();
        if (!area || cells.empty()) return;
        const float w = area->rect().width, h = area->rect().height;
        const int n = static_cast<int>(cells.size());
        int bestColumns = 1;
        float bestWidth = 0;
        for (int columns = 1; columns <= n; ++columns) {
            const int rows = (n + columns - 1) / columns;
            const float byWidth = (w - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
            const float byHeight = ((h - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows)) * PICTURE_ASPECT;
            const float cell = std::min(byWidth, byHeight);
            if (cell > bestWidth) bestWidth = cell, bestColumns = columns;
        }
        const float cellW = std::max(bestWidth, 1.0f), cellH = cellW / PICTURE_ASPECT;
        const int rows = (n + bestColumns - 1) / bestColumns;
        const float totalW = cellW * static_cast<float>(bestColumns) + gap * static_cast<float>(bestColumns - 1);
        const float totalH = cellH * static_cast<float>(rows) + gap * static_cast<float>(rows - 1);
        for (int i = 0; i < n; ++i) {
            auto* rect = cells[static_cast<std::size_t>(i)]->GetComponent<engine::RectTransform>();
            if (!rect) continue;
            const int col = i % bestColumns, row = i / bestColumns;
            rect->Place({0.5f, 0.5f}, {cellW, cellH},
                        {-totalW / 2 + cellW / 2 + static_cast<float>(col) * (cellW + gap),
                         totalH / 2 - cellH / 2 - static_cast<float>(row) * (cellH + gap)});
        }
    }
};

void BuildThumbnail(GameObject& grid, GalleryView& view, const std::string& name) {
    GameObject& cell = grid.CreateChild(name);
    cell.AddComponent<engine::RectTransform>().sizeDelta = {200, 150};
    // The frame a locked picture leaves behind, so the grid keeps its places.
    UiImage& locked = ui::CreateImage(cell, "Locked", Look().card);
    locked.rectTransform().Stretch();
    locked.raycastTarget = false;
    auto& image = cell.AddComponent<UiImage>();
    image.sprite = ThumbnailSprite(name);
    image.preserveAspect = true;
    UiImage& hit = ui::CreateImage(cell, "Button", UiColor::Clear());
    hit.rectTransform().Stretch();
    auto& button = hit.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &hit;
    GalleryView* owner = &view;
    GameObject* thumbnail = &cell;
    button.onClick.Subscribe([owner, thumbnail] { owner->OnArtClick(*thumbnail); }).Release();
    view.galleryImages.push_back(&cell);
}

void BuildSlots(GameObject& root, IllustrationView& viewer) {
    engine::RectTransform& strip = ui::CreateRect(root, "Strip");
    strip.Stretch({0, 0, 120, 150});
    viewer.strip = &strip.gameObject();
    constexpr const char* NAMES[3] = {"Left", "Mid", "Right"};
    for (int slot = IllustrationView::LEFT; slot <= IllustrationView::RIGHT; ++slot) {
        UiImage& image = ui::CreateImage(strip.gameObject(), NAMES[slot], UiColor::White());
        image.rectTransform().anchorMin = {0.5f, 0};
        image.rectTransform().anchorMax = {0.5f, 1};
        image.rectTransform().pivot = {0.5f, 0.5f};
        image.preserveAspect = true;
        if (slot != IllustrationView::MID) image.color = UiColor{0.45f, 0.5f, 0.6f, 0.75f};
        viewer.animatedArt[static_cast<std::size_t>(slot)] = &image;
    }
    // The middle picture is drawn over its neighbours.
    viewer.animatedArt[IllustrationView::MID]->gameObject().SetAsLastSibling();
    // The picture itself takes no tap: a swipe across it would end as a tap and close the
    // viewer. The close button and Escape close it.
    for (engine::UiImage* image : viewer.animatedArt) image->raycastTarget = false;
}

void BuildControls(GameObject& root, IllustrationView& viewer) {
    IllustrationView* owner = &viewer;
    engine::Button& left = mainstyle::MakeIconButton(root, "LeftArrow", "art/ui/arrow_left.png", {84, 84});
    left.rectTransform().Place({0, 0.5f}, {84, 84}, {16, 0}, {0, 0.5f});
    left.onClick.Subscribe([owner] { owner->OnClickLeftArrow(); }).Release();
    engine::Button& right = mainstyle::MakeIconButton(root, "RightArrow", "art/ui/arrow_right.png", {84, 84});
    right.rectTransform().Place({1, 0.5f}, {84, 84}, {-16, 0}, {1, 0.5f});
    right.onClick.Subscribe([owner] { owner->OnClickRightArrow(); }).Release();
    engine::Button& close = mainstyle::MakeIconButton(root, "CloseButton", "art/ui/close.png", {64, 64});
    close.rectTransform().Place({1, 1}, {64, 64}, {-20, -20}, {1, 1});
    mainstyle::BindClose(close, viewer);
    engine::Button& download = mainstyle::MakeIconButton(root, "DownloadButton", "art/ui/arrow_down.png", {84, 84});
    download.rectTransform().Place({0.5f, 0}, {84, 84}, {0, 40}, {0.5f, 0});
    download.onClick.Subscribe([owner] { owner->OnDownloadBtnClick(); }).Release();

    UiImage& banner = ui::CreateImage(root, "Message", Look().card);
    banner.rectTransform().anchorMin = {0.1f, 1};
    banner.rectTransform().anchorMax = {0.9f, 1};
    banner.rectTransform().pivot = {0.5f, 1};
    banner.rectTransform().sizeDelta = {0, 96};
    banner.rectTransform().anchoredPosition = {0, -96};
    banner.raycastTarget = false;
    auto& group = banner.gameObject().AddComponent<engine::CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    viewer.msgGroup = &group;
    viewer.msgText = &mainstyle::MakeLabel(banner.gameObject(), "Text", "", 20, {600, 96}, Look().text);
    viewer.msgText->rectTransform().Stretch({16, 16, 8, 8});
    viewer.msgText->alignment = engine::TextAlign::Center;
    viewer.msgText->verticalAlignment = engine::TextVAlign::Middle;
}

void BuildViewer(GameObject& root, GalleryView& gallery, const std::vector<std::string>& pictures) {
    GameObject& object = root.CreateChild("IllustrationView");
    object.AddComponent<engine::RectTransform>().Stretch();
    object.AddComponent<engine::CanvasGroup>();
    object.AddComponent<engine::Animator>().SetController(WindowController("Illustration"));
    ui::CreateImage(object, "Backdrop", UiColor::Rgb(5, 8, 18)).rectTransform().Stretch();
    auto& viewer = object.AddComponent<IllustrationView>();
    viewer.availableArtAssets = pictures;
    BuildSlots(object, viewer);
    BuildControls(object, viewer);
    gallery.illustration = &viewer;
}

}  // namespace

engine::Template GalleryViewTemplate(std::vector<std::string> pictures) {
    return {"GalleryView", [pictures](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "Gallery");
                auto& view = root.AddComponent<GalleryView>();
                mainstyle::BindClose(*parts.close, view);
                view.title = parts.title;
                engine::RectTransform& grid = ui::CreateRect(parts.body->gameObject(), "Thumbnails");
                grid.Stretch({24, 24, 8, 24});
                grid.gameObject().AddComponent<ThumbnailGrid>();
                for (const std::string& name : pictures) BuildThumbnail(grid.gameObject(), view, name);
                root.AddComponent<FocusNavigator>();
                BuildViewer(root, view, pictures);
            }};
}

}  // namespace Kelvane
