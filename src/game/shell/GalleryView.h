#pragma once
// The gallery. GalleryView is a window of thumbnails (made at build time), one per story
// picture, in pages when the interface size leaves no room for all (ThumbnailGrid; Page Up
// and Page Down turn them); a thumbnail is shown and can be tapped exactly when the
// story's image list holds the picture's name followed by "_normal". Tapping one opens
// IllustrationView, a full-screen viewer over the whole canvas showing the picture with
// its unlocked neighbours, paged with the arrow buttons, the arrow keys, the wheel or a
// horizontal swipe; Escape (the scene's back key) or its close button closes it. Its download
// button copies the shown picture into the user's pictures folder under "Kelvane/" and
// names the file written, or says why nothing was written.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/shell/ThumbnailGrid.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Label;
class UiImage;
}  // namespace engine

namespace Kelvane {

class GamebookManager;
class WindowHost;

// "art/story/<name>.png" and its thumbnail "art/story/thumbs/<name>.png".
std::string PictureSprite(const std::string& name);
std::string ThumbnailSprite(const std::string& name);

class IllustrationView : public DialogueView {
public:
    static constexpr int LEFT = 0, MID = 1, RIGHT = 2;
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr float MESSAGE_SECONDS = 3.0f;

    std::array<engine::UiImage*, 3> animatedArt{};
    std::vector<std::string> availableArtAssets;  // picture names in gallery order
    std::vector<std::string> unlockedArtAssets;
    engine::Label* msgText = nullptr;
    engine::CanvasGroup* msgGroup = nullptr;  // the message banner
    engine::GameObject* strip = nullptr;      // the three slots, moved during a slide
    engine::Button* leftArrow = nullptr;
    engine::Button* rightArrow = nullptr;
    engine::Button* downloadButton = nullptr;
    engine::Button* closeButton = nullptr;
    GamebookManager* gm = nullptr;
    WindowHost* host = nullptr;  // joins its window list before the first frame
    engine::Vector2 touchOrigin{0, 0};
    int horizontal = 0, vertical = 0;
    // Where downloads go; empty means PicturesDir()/"Kelvane".
    std::filesystem::path exportFolder;
    std::string lastMessage;  // the banner's last text

    // The picture in the middle slot and its unlocked neighbours (at either end the
    // neighbour slot repeats the picture).
    void Refresh(const std::string& picture);
    void Show() override;
    void OnClick() { Hide(); }  // the close button's action without the class-wide event
    void OnClickLeftArrow();
    void OnClickRightArrow();
    void UpdateLeftSprite();   // the right neighbour becomes the middle picture
    void UpdateRightSprite();  // the left neighbour becomes the middle picture
    void UpdateUnlockedArtAssets();
    int GetCurrentMidImageIndex() const;
    const std::string& MidPicture() const { return mid_; }
    std::string SlotPicture(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // Whether no slide is playing (a new slide starts only then).
    bool IsIdle() const { return slide_ == 0; }
    void OnDownloadBtnClick();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ReadSwipe();
    void StepSlide();
    void ShowMessage(const std::string& text);
    void ArrangeControls();
    void SetSlot(int slot, const std::string& picture);

    std::array<std::string, 3> slots_;
    std::string mid_;
    bool wide_ = false;
    int slide_ = 0;  // -1 sliding to the left (next), +1 to the right (previous)
    float slideTime_ = 0, messageTime_ = 0;
    engine::Subscription imagesSub_;
};

class GalleryView : public DialogueView {
public:
    IllustrationView* illustration = nullptr;
    std::vector<engine::GameObject*> galleryImages;  // named after their pictures
    engine::Label* title = nullptr;
    engine::GameObject* canvas = nullptr;  // "Canvas", taken before the first frame
    GamebookManager* gm = nullptr;
    ThumbnailGrid* grid = nullptr;

    static bool IsUnlocked(const GamebookManager* gm, const std::string& picture);
    void Show() override;
    // Marks every thumbnail: visible and interactive exactly when unlocked.
    void MarkThumbnails();
    void OnArtClick(engine::GameObject& thumbnail);

protected:
    void Start() override;
    void Update() override;
};

// The gallery window with its thumbnails of `pictures` (names in gallery order) and the
// viewer as a child that moves under "Canvas" when it opens.
engine::Template GalleryViewTemplate(std::vector<std::string> pictures);
// The story's pictures, "picture_01" to "picture_14".
std::vector<std::string> StoryPictureNames();

}  // namespace Kelvane
