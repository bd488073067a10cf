// The gallery window's and the viewer's layouts.

#include <algorithm>
#include <cmath>

#include "engine/widgets/UiFactory.h"
#include "game/shell/ClickSound.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/GalleryView.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/ModalController.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane {

using engine::GameObject;
using engine::UiColor;
using engine::UiImage;
namespace ui = engine::ui;

namespace {

// The name serves as file name and as the cell's object name. GalleryView reads the object name
// back to look up the unlock and to open the picture, so a cell must not be renamed.
void BuildThumbnail(GameObject& grid, GalleryView& view, const std::string& name) {
    GameObject& cell = grid.CreateChild(name);
    cell.AddComponent<engine::RectTransform>().sizeDelta = {200, 150};
    // The frame a locked picture leaves behind, so the grid keeps its places.
    UiImage& locked = ui::CreateImage(cell, "Locked", Look().card);
    locked.rectTransform().Stretch();
    locked.raycastTarget = false;
    // The picture sits on the cell itself, while the card and the click area are children.
    // GalleryView::MarkThumbnails relies on this: it fades the cell's own image, toggles the child
    // named Locked and searches below the cell for the button.
    auto& image = cell.AddComponent<UiImage>();
    image.sprite = ThumbnailSprite(name);
    image.preserveAspect = true;
    // An invisible image over the full 200 by 150 cell takes the pointer, so the click area does
    // not depend on the shape of the picture.
    UiImage& hit = ui::CreateImage(cell, "Button", UiColor::Clear());
    hit.rectTransform().Stretch();
    auto& button = hit.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &hit;
    GalleryView* owner = &view;
    GameObject* thumbnail = &cell;
    // Release gives up the subscription handle, so the handler stays for the life of the button.
    // The captured pointers fit that: the view sits on the window's root above the cell, and the
    // cell holds the button.
    button.onClick.Subscribe([owner, thumbnail] { owner->OnArtClick(*thumbnail); }).Release();
    view.galleryImages.push_back(&cell);
}

// The row is a sibling of the thumbnails' object, not a child, so it is not one of the cells. The
// grid receives plain pointers to the row, its label and both buttons, which stay owned by the
// window's object tree.
void BuildPager(GameObject& body, ThumbnailGrid& grid) {
    constexpr float ARROW = 56;
    engine::RectTransform& row = ui::CreateRect(body, "Pager");
    row.anchorMin = {0, 0};
    row.anchorMax = {1, 0};
    row.pivot = {0.5f, 0};
    row.anchoredPosition = {0, ThumbnailGrid::MARGIN};
    // The anchors span the body's width, so the negative width is an inset of one MARGIN at each
    // side.
    row.sizeDelta = {-2 * ThumbnailGrid::MARGIN, ThumbnailGrid::PAGER_HEIGHT};
    GameObject& r = row.gameObject();
    ThumbnailGrid* owner = &grid;
    engine::Button& previous = mainstyle::MakeIconButton(r, "PreviousPage", "art/ui/arrow_left.png", {ARROW, ARROW});
    previous.rectTransform().Place({0.5f, 0.5f}, {ARROW, ARROW}, {-110, 0});
    // The button clicks audibly even where the page does not change; the PageUp and PageDown keys
    // in GalleryView::Update sound only on a real turn.
    previous.onClick.Subscribe([owner] {
        PlayClickSound(owner->world());
        owner->TurnPage(-1);
    }).Release();
    engine::Button& next = mainstyle::MakeIconButton(r, "NextPage", "art/ui/arrow_right.png", {ARROW, ARROW});
    next.rectTransform().Place({0.5f, 0.5f}, {ARROW, ARROW}, {110, 0});
    next.onClick.Subscribe([owner] {
        PlayClickSound(owner->world());
        owner->TurnPage(1);
    }).Release();
    engine::Label& label = mainstyle::MakeLabel(r, "Page", "", 22, {150, ARROW}, Look().text);
    label.alignment = engine::TextAlign::Center;
    label.verticalAlignment = engine::TextVAlign::Middle;
    label.wrap = false;
    grid.pager = &r;
    grid.pageLabel = &label;
    grid.previous = &previous;
    grid.next = &next;
    // Built hidden, with its visibility left to whoever holds grid.pager.
    r.SetActive(false);
}

void BuildSlots(GameObject& root, IllustrationView& viewer) {
    engine::RectTransform& strip = ui::CreateRect(root, "Strip");
    // Starting insets only: IllustrationView::ArrangeControls stretches the strip anew to suit the
    // window's shape.
    strip.Stretch({0, 0, 120, 150});
    viewer.strip = &strip.gameObject();
    constexpr const char* NAMES[3] = {"Left", "Mid", "Right"};
    // The slot constants index both NAMES and animatedArt, so LEFT, MID and RIGHT have to be 0, 1
    // and 2 in that order.
    for (int slot = IllustrationView::LEFT; slot <= IllustrationView::RIGHT; ++slot) {
        UiImage& image = ui::CreateImage(strip.gameObject(), NAMES[slot], UiColor::White());
        // Both horizontal anchors lie in the middle and the vertical ones span the strip. The
        // height thus follows the strip, while StepSlide supplies the width and the sideways
        // position.
        image.rectTransform().anchorMin = {0.5f, 0};
        image.rectTransform().anchorMax = {0.5f, 1};
        image.rectTransform().pivot = {0.5f, 0.5f};
        image.preserveAspect = true;
        // The tint belongs to the slot, not the picture: a neighbour slides in dimmed and
        // brightens when Refresh puts its sprite into the middle slot.
        if (slot != IllustrationView::MID) image.color = UiColor{0.45f, 0.5f, 0.6f, 0.75f};
        viewer.animatedArt[static_cast<std::size_t>(slot)] = &image;
    }
    // The middle picture is drawn over its neighbours.
    viewer.animatedArt[IllustrationView::MID]->gameObject().SetAsLastSibling();
    // The picture itself takes no tap: a swipe across it would end as a tap and close the
    // viewer. The close button and Escape close it.
    for (engine::UiImage* image : viewer.animatedArt) image->raycastTarget = false;
}

// The places given to the arrows and the download button hold until ArrangeControls first meets a
// window with a size. The close button is not rearranged there and keeps its corner.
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
    // ArrangeControls does nothing until both arrows and the download button are set, so a layout
    // lacking one of them keeps its starting places.
    viewer.leftArrow = &left;
    viewer.rightArrow = &right;
    viewer.closeButton = &close;
    engine::Button& download = mainstyle::MakeIconButton(root, "DownloadButton", "art/ui/arrow_down.png", {84, 84});
    download.rectTransform().Place({0.5f, 0}, {84, 84}, {0, 40}, {0.5f, 0});
    download.onClick.Subscribe([owner] { owner->OnDownloadBtnClick(); }).Release();
    viewer.downloadButton = &download;

    UiImage& banner = ui::CreateImage(root, "Message", Look().card);
    banner.rectTransform().anchorMin = {0.1f, 1};
    banner.rectTransform().anchorMax = {0.9f, 1};
    banner.rectTransform().pivot = {0.5f, 1};
    banner.rectTransform().sizeDelta = {0, 96};
    // The close button ends 84 below the top (20 + 64), so a banner hung at 96 clears it.
    banner.rectTransform().anchoredPosition = {0, -96};
    banner.raycastTarget = false;
    // The group's alpha hides banner and text together until ShowMessage raises it. The banner
    // stays active throughout, so it must not block the pointer while unseen.
    auto& group = banner.gameObject().AddComponent<engine::CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    viewer.msgGroup = &group;
    viewer.msgText = &mainstyle::MakeLabel(banner.gameObject(), "Text", "", 20, {600, 96}, Look().text);
    // These insets, 16 at each side and 8 above and below, are the 32 and 16 that ArrangeControls
    // counts when it fits the banner to its text; change both together.
    viewer.msgText->rectTransform().Stretch({16, 16, 8, 8});
    viewer.msgText->alignment = engine::TextAlign::Center;
    viewer.msgText->verticalAlignment = engine::TextVAlign::Middle;
}

// The viewer starts as a child of the gallery's root; GalleryView::OnArtClick moves it under the
// canvas when a picture is first opened.
void BuildViewer(GameObject& root, GalleryView& gallery, const std::vector<std::string>& pictures) {
    GameObject& object = root.CreateChild("IllustrationView");
    object.AddComponent<engine::RectTransform>().Stretch();
    object.AddComponent<engine::CanvasGroup>();
    object.AddComponent<engine::Animator>().SetController(WindowController("Illustration"));
    // Created before the slots and controls, so it is drawn beneath them.
    ui::CreateImage(object, "Backdrop", UiColor::Rgb(5, 8, 18)).rectTransform().Stretch();
    auto& viewer = object.AddComponent<IllustrationView>();
    // Set before the viewer's Start, which filters this list down to the unlocked pictures.
    viewer.availableArtAssets = pictures;
    BuildSlots(object, viewer);
    BuildControls(object, viewer);
    // Left and right page the pictures; Tab walks the arrows, the download and the close
    // button.
    auto& focus = object.AddComponent<FocusNavigator>();
    // This takes Up and Down from the focus as well; the d-pad still moves it.
    focus.arrowsMove = false;
    focus.helpTopic = "viewer";
    gallery.illustration = &viewer;
}

}  // namespace

// The builder keeps its own copy of the names, because it can run after this call has returned.
engine::Template GalleryViewTemplate(std::vector<std::string> pictures) {
    return {"GalleryView", [pictures](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "Gallery");
                auto& view = root.AddComponent<GalleryView>();
                mainstyle::BindClose(*parts.close, view);
                view.title = parts.title;
                engine::RectTransform& grid = ui::CreateRect(parts.body->gameObject(), "Thumbnails");
                grid.Stretch({ThumbnailGrid::MARGIN, ThumbnailGrid::MARGIN, 8, ThumbnailGrid::MARGIN});
                view.grid = &grid.gameObject().AddComponent<ThumbnailGrid>();
                for (const std::string& name : pictures) BuildThumbnail(grid.gameObject(), view, name);
                BuildPager(parts.body->gameObject(), *view.grid);
                auto& focus = root.AddComponent<FocusNavigator>();
                focus.helpTopic = "gallery";
                // Built last, so the viewer comes after the window's body and pager among the
                // root's children.
                BuildViewer(root, view, pictures);
                // While the viewer is open the keys are its own, not the thumbnails' under it.
                const GalleryView* gallery = &view;
                // A gate replaces the navigator's own test, so visibility and the open dialog have
                // to be checked again here. Both navigators stand on layer 1, so the layers alone
                // would not keep the gallery's from answering along with the viewer's.
                focus.gate = [gallery] {
                    const ModalController* modal = ModalController::Instance.get();
                    return gallery->isVisible && !(gallery->illustration && gallery->illustration->isVisible) &&
                           (!modal || !modal->IsOpen());
                };
            }};
}

}  // namespace Kelvane
