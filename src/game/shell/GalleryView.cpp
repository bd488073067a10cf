/*
 * Runs the gallery window and the full-size picture viewer opened from it. GalleryView marks its
 * thumbnails by what the gamebook has unlocked; a click renews the viewer's unlocked list, centres
 * it on the picture and shows it. The viewer keeps three slots round mid_, the name of the middle
 * picture: swipes, wheel, keys and arrows start a slide, StepSlide moves the slots, and Refresh
 * then refills them round the neighbour. Saving hands the middle picture to ExportPicture and
 * reports the outcome in a fading banner.
 */
#include "game/shell/GalleryView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/gfx/AssetPaths.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/MissionTags.h"
#include "game/shell/ClickSound.h"
#include "game/shell/ModalController.h"
#include "game/shell/PictureExport.h"
#include "game/shell/StorySources.h"
#include "game/shell/WindowHost.h"

namespace Kelvane {

namespace {

// The built assets: beside the stories the scene plays (<assets>/story/en.json), or the
// game's own assets folder.
std::filesystem::path AssetsDir(engine::World& world) {
    // The first parent_path drops the file name, the second the story folder.
    if (const StorySources* sources = world.services().Find<StorySources>(); sources && !sources->en.empty())
        return sources->en.parent_path().parent_path();
    return engine::FindAssetsDir();
}

constexpr float SWIPE_DEAD_ZONE = 40;  // screen pixels: a tap that wobbles is not a swipe

}  // namespace

std::string PictureSprite(const std::string& name) { return "art/story/" + name + ".png"; }
std::string ThumbnailSprite(const std::string& name) { return "art/story/thumbs/" + name + ".png"; }

std::vector<std::string> StoryPictureNames() {
    std::vector<std::string> names;
    // Ids below 10 are padded, giving picture_01 to picture_14. The names are keys for the sprite
    // paths, the thumbnail objects and the unlock lookup, so the padding has to match in all of
    // them.
    for (int id = 1; id <= 14; ++id) names.push_back(std::string("picture_") + (id < 10 ? "0" : "") + std::to_string(id));
    return names;
}

// --- IllustrationView ------------------------------------------------------------------------

void IllustrationView::Awake() {
    DialogueView::Awake();
    gm = GamebookManager::Instance.get();
}

void IllustrationView::Start() {
    if (host) host->AddWindow(*this);
    UpdateUnlockedArtAssets();
}

void IllustrationView::OnEnable() {
    // Awake may have found no manager yet, so the lookup is repeated. Without one there is no
    // subscription, and the list is renewed only by Start and by opening a picture.
    if (!gm) gm = GamebookManager::Instance.get();
    if (gm) imagesSub_ = gm->OnImagesChange.Subscribe([this] { UpdateUnlockedArtAssets(); });
}

// The handler captures this object, so it must not stay subscribed. Unlocks missed while disabled
// are caught up when GalleryView::OnArtClick rebuilds the list.
void IllustrationView::OnDisable() { imagesSub_.Unsubscribe(); }

// Rebuilt in the order of availableArtAssets, so paging follows that order and not the order of
// unlocking.
void IllustrationView::UpdateUnlockedArtAssets() {
    unlockedArtAssets.clear();
    for (const std::string& name : availableArtAssets)
        if (GalleryView::IsUnlocked(gm, name)) unlockedArtAssets.push_back(name);
}

void IllustrationView::SetSlot(int slot, const std::string& picture) {
    slots_[static_cast<std::size_t>(slot)] = picture;
    // An empty name clears the sprite instead of building a path without a file name.
    if (engine::UiImage* image = animatedArt[static_cast<std::size_t>(slot)])
        image->sprite = picture.empty() ? std::string() : PictureSprite(picture);
}

// Also gives 0 for an empty list or a picture that is not in it, so such a picture pages as if it
// were the first.
int IllustrationView::GetCurrentMidImageIndex() const {
    for (std::size_t i = 0; i < unlockedArtAssets.size(); ++i)
        if (unlockedArtAssets[i] == mid_) return static_cast<int>(i);
    return 0;
}

void IllustrationView::Refresh(const std::string& picture) {
    mid_ = picture;
    SetSlot(MID, picture);
    // With nothing unlocked, last would be -1 and the neighbour lookups would leave the list.
    if (unlockedArtAssets.empty()) {
        SetSlot(LEFT, picture);
        SetSlot(RIGHT, picture);
        return;
    }
    const int m = GetCurrentMidImageIndex();
    const int last = static_cast<int>(unlockedArtAssets.size()) - 1;
    // With A, B and C unlocked and B in the middle, the sides show A and C. At an end the missing
    // neighbour is the end picture itself: A in the middle has A on its left and B on its right.
    SetSlot(LEFT, unlockedArtAssets[static_cast<std::size_t>(m > 0 ? m - 1 : 0)]);
    SetSlot(RIGHT, unlockedArtAssets[static_cast<std::size_t>(m < last ? m + 1 : last)]);
}

void IllustrationView::Show() {
    gameObject().SetAsLastSibling();
    DialogueView::Show();
}

void IllustrationView::OnClickRightArrow() {
    if (!isVisible || !IsIdle()) return;
    // Stops at the last picture, so no slide runs onto the duplicate that Refresh places beyond
    // the end.
    if (GetCurrentMidImageIndex() + 1 >= static_cast<int>(unlockedArtAssets.size())) return;
    PlayClickSound(world());
    // The sign is the way the pictures travel: for the next one they move left. StepSlide does the
    // rest, and mid_ stays unchanged until it finishes.
    slide_ = -1;
    slideTime_ = 0;
}

void IllustrationView::OnClickLeftArrow() {
    if (!isVisible || !IsIdle()) return;
    if (GetCurrentMidImageIndex() <= 0) return;
    PlayClickSound(world());
    slide_ = 1;
    slideTime_ = 0;
}

// Once the pictures have moved left, the one from the right slot is the new middle; the other
// method mirrors this.
void IllustrationView::UpdateLeftSprite() { Refresh(SlotPicture(RIGHT)); }
void IllustrationView::UpdateRightSprite() { Refresh(SlotPicture(LEFT)); }

void IllustrationView::Update() {
    // Must precede StepSlide, which reads the strip's size and wide_ as set here.
    ArrangeControls();
    StepSlide();
    if (messageTime_ > 0) {
        messageTime_ -= static_cast<float>(world().time().deltaTime());
        // Full strength until the last 0.4 seconds, then a linear fade: with 0.2 left the alpha is
        // 0.5.
        if (msgGroup) msgGroup->alpha = std::clamp(messageTime_ / 0.4f, 0.0f, 1.0f);
    }
    ReadSwipe();
    if (!isVisible) return;
    engine::Input& input = world().input();
    // At most one source acts per update, in the order swipe, wheel, keys. A swipe to the left
    // pulls in the next picture, hence the right arrow's handler.
    if (horizontal == -1) return OnClickRightArrow();
    if (horizontal == 1) return OnClickLeftArrow();
    // Sideways scrolling counts only without a vertical part. Its sign is flipped so that positive
    // x leads to the next picture.
    const float wheel = input.mouseScrollDelta().y != 0 ? input.mouseScrollDelta().y : -input.mouseScrollDelta().x;
    if (wheel < 0) return OnClickRightArrow();
    if (wheel > 0) return OnClickLeftArrow();
    // Reads the held state, so holding the key keeps paging; the handlers refuse a new slide until
    // the viewer is idle.
    if (input.GetKey(engine::Key::Right)) OnClickRightArrow();
    else if (input.GetKey(engine::Key::Left)) OnClickLeftArrow();
}

void IllustrationView::ReadSwipe() {
    // Cleared on each call, so one swipe turns one picture.
    horizontal = 0;
    const engine::Input& input = world().input();
    if (input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began)
        touchOrigin = input.GetTouch(0).position;
    if (input.swipes().empty()) return;
    const engine::Swipe& swipe = input.swipes().front();
    const engine::Vector2 d = swipe.delta();
    touchOrigin = {-1, 0};
    // The longer axis must reach the dead zone and then decides the direction: 60 by 20 is
    // horizontal, 30 by 25 is nothing. An exact diagonal counts as vertical.
    if (std::max(std::fabs(d.x), std::fabs(d.y)) < SWIPE_DEAD_ZONE) return;
    if (std::fabs(d.x) > std::fabs(d.y)) horizontal = d.x > 0 ? 1 : -1;
    else vertical = d.y > 0 ? 1 : -1;
}

void IllustrationView::StepSlide() {
    float offset = 0;
    if (slide_ != 0) {
        slideTime_ += static_cast<float>(world().time().deltaTime());
        const float t = std::clamp(slideTime_ / SLIDE_SECONDS, 0.0f, 1.0f);
        // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time
        // covers half.
        const float eased = t * t * (3 - 2 * t);
        offset = static_cast<float>(slide_) * eased;
        if (t >= 1) {
            // The sprites change places in the same update in which the offset returns to 0. The
            // picture that has just reached the middle is thus drawn there by the middle slot,
            // without a jump.
            if (slide_ < 0) UpdateLeftSprite();
            else UpdateRightSprite();
            slide_ = 0;
            offset = 0;
        }
    }
    // The slots sit side by side, a picture's width and a gap apart, so the neighbours
    // show at the sides; a slide moves them by one distance, then the neighbour's picture
    // takes the middle slot.
    auto* area = strip ? strip->GetComponent<engine::RectTransform>() : nullptr;
    // Placed after the timing above, so a slide still ends when there is no strip to lay out.
    if (!area) return;
    const float width = area->rect().width;
    // In a tall window the neighbours peek in at the sides; in a wide one they stand
    // behind the arrows.
    const float pictureWidth = std::min(wide_ ? width : 0.86f * width, area->rect().height * 4.0f / 3.0f);
    // In a tall window with a strip 1000 wide and 1200 high the picture is 860 wide and the
    // distance 908. A neighbour then begins 478 from the centre, and 22 of it shows inside the
    // edge at 500. In a low strip the width is capped at four thirds of the height.
    const float distance = pictureWidth + 48;
    for (int slot = LEFT; slot <= RIGHT; ++slot)
        if (engine::UiImage* image = animatedArt[static_cast<std::size_t>(slot)]) {
            engine::RectTransform& r = image->rectTransform();
            // At the end of a slide to the left the offset is -1, which puts the right slot at 0,
            // the middle.
            r.anchoredPosition = {(static_cast<float>(slot - MID) + offset) * distance, 0};
            r.sizeDelta = {pictureWidth, 0};
        }
}

// Wide: the arrows at the sides, the picture between them over the whole height, the
// download button in the bottom right corner. Tall: the arrows and the download button
// in a row under the picture. Either way the picture keeps most of the window at every
// interface size while the buttons grow with it.
void IllustrationView::ArrangeControls() {
    auto* own = GetComponent<engine::RectTransform>();
    auto* area = strip ? strip->GetComponent<engine::RectTransform>() : nullptr;
    if (!own || !area || !leftArrow || !rightArrow || !downloadButton) return;
    const engine::Vector2 size = own->size();
    // An empty window has no shape to choose by, so the previous arrangement stays.
    if (size.x <= 0 || size.y <= 0) return;
    constexpr float M = 16, A = 84, TOP = 96;
    // A square window counts as tall.
    wide_ = size.x > size.y;
    if (wide_) {
        // Each side gives up 116: the arrow's 84 and a margin of 16 on both sides of it.
        area->Stretch({A + 2 * M, A + 2 * M, M, M});
        leftArrow->rectTransform().Place({0, 0.5f}, {A, A}, {M, 0}, {0, 0.5f});
        rightArrow->rectTransform().Place({1, 0.5f}, {A, A}, {-M, 0}, {1, 0.5f});
        downloadButton->rectTransform().Place({1, 0}, {A, A}, {-M, M}, {1, 0});
    } else {
        area->Stretch({M, M, TOP, A + 2 * M});
        leftArrow->rectTransform().Place({0, 0}, {A, A}, {M, M}, {0, 0});
        rightArrow->rectTransform().Place({1, 0}, {A, A}, {-M, M}, {1, 0});
        downloadButton->rectTransform().Place({0.5f, 0}, {A, A}, {0, M}, {0.5f, 0});
    }
    // The banner keeps between the arrows of a wide window and is as tall as its text (a
    // saved file's path can take several lines).
    auto* banner = msgGroup ? msgGroup->GetComponent<engine::RectTransform>() : nullptr;
    if (msgText && banner) {
        banner->anchorMin.x = 0;
        banner->anchorMax.x = 1;
        // With anchors at both edges a negative width is an inset. A wide window of 1200 leaves a
        // banner of 968 and, less the text's side insets, 936 for the text. The width has to be
        // set before size() is read below, as the text's height depends on it.
        banner->sizeDelta.x = wide_ ? -2 * (A + 2 * M) : -2 * M;
        const float textWidth = banner->size().x - 32;
        if (textWidth > 0) banner->sizeDelta.y = std::max(96.0f, msgText->PreferredHeight(textWidth) + 16);
    }
}

void IllustrationView::ShowMessage(const std::string& text) {
    lastMessage = text;
    if (msgText) msgText->text = text;
    // A new message replaces the one showing and restarts its time.
    messageTime_ = MESSAGE_SECONDS;
    if (msgGroup) msgGroup->alpha = 1;
}

void IllustrationView::OnDownloadBtnClick() {
    PlayClickSound(world());
    // Empty until a picture has been set. During a slide this is still the picture being left,
    // since mid_ changes only at the end.
    if (mid_.empty()) return;
    // An exception from finding the folders or writing the file ends in the log and the banner
    // instead of leaving the click handler.
    try {
        const std::filesystem::path folder = exportFolder.empty() ? PicturesDir() / "Kelvane" : exportFolder;
        const std::filesystem::path written = ExportPicture(AssetsDir(world()) / PictureSprite(mid_), folder);
        world().log().Info("Gallery: picture saved to " + written.string());
        ShowMessage((gm ? gm->UiText("ui_save_success") : std::string("Picture saved.")) + "\n" + written.string());
    } catch (const std::exception& e) {
        world().log().Warning(std::string("Gallery: the picture was not saved: ") + e.what());
        ShowMessage((gm ? gm->UiText("ui_save_error") : std::string()) + ToUpperUtf8(e.what()));
    }
}

// --- GalleryView -----------------------------------------------------------------------------

bool GalleryView::IsUnlocked(const GamebookManager* gm, const std::string& picture) {
    // Without a manager or a story everything counts as locked. The lookup adds a suffix, so
    // picture_03 is unlocked by picture_03_normal.
    return gm && gm->HasStory() && gm->Images().Contains(picture + "_normal");
}

void GalleryView::Start() {
    if (!gm) gm = GamebookManager::Instance.get();
    canvas = world().Find("Canvas");
    if (title && gm) title->text = ToUpperUtf8(gm->UiText("ui_gallery"));
}

void GalleryView::Update() {
    if (!isVisible || !grid || (illustration && illustration->isVisible)) return;
    if (ModalController* modal = ModalController::Instance.get(); modal && modal->IsOpen()) return;
    const engine::Input& input = world().input();
    // PageDown gives 1 and PageUp -1; both in one update cancel out.
    const int turn = input.GetKeyDown(engine::Key::PageDown) - input.GetKeyDown(engine::Key::PageUp);
    if (turn == 0) return;
    // Compared afterwards so that a key which turns no page stays silent.
    const int before = grid->page();
    grid->TurnPage(turn);
    if (grid->page() != before) PlayClickSound(world());
}

void GalleryView::Show() {
    DialogueView::Show();
    if (!gm) gm = GamebookManager::Instance.get();
    // Worked out at each showing, so pictures unlocked since the last one appear.
    MarkThumbnails();
}

void GalleryView::MarkThumbnails() {
    for (engine::GameObject* thumbnail : galleryImages) {
        if (!thumbnail) continue;
        const bool unlocked = IsUnlocked(gm, thumbnail->name());
        // A button that is not interactable also drops out of FocusNavigator::Candidates, so Tab
        // skips locked pictures.
        if (auto* button = thumbnail->GetComponentInChildren<engine::Button>(true)) button->interactable = unlocked;
        // Faded instead of deactivated: switching the cell off would take its Locked child with it
        // and give up its place in the grid.
        if (auto* image = thumbnail->GetComponent<engine::UiImage>()) image->color.a = unlocked ? 1.0f : 0.0f;
        if (auto* frame = thumbnail->FindChild("Locked")) frame->SetActive(!unlocked);
    }
}

void GalleryView::OnArtClick(engine::GameObject& thumbnail) {
    PlayClickSound(world());
    if (!illustration || !IsUnlocked(gm, thumbnail.name())) return;
    // The order matters: Refresh looks for the neighbours in the list renewed here, and Show
    // raises the viewer among its siblings, so it has to be under its final parent by then.
    illustration->UpdateUnlockedArtAssets();
    illustration->Refresh(thumbnail.name());
    if (!canvas) canvas = world().Find("Canvas");
    if (canvas && illustration->gameObject().parent() != canvas) illustration->gameObject().SetParent(canvas);
    illustration->Show();
}

}  // namespace Kelvane
