// The gallery and the picture viewer in the real main scene: the unlock rule, the
// viewer's neighbours and paging by every input, Escape, and the download.

#include <algorithm>
#include <fstream>
#include <set>

#include "SideWindowsFixture.h"
#include "engine/core/AppData.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/GalleryView.h"
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"
#include "game/shell/PictureExport.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;

// Opens the windows once in SetUp and leaves each test to unlock its own pictures, since the
// gallery and the viewer both take what they show from the story's list of images.
class GalleryTest : public SideWindowsTest {
protected:
    void SetUp() override {
        SideWindowsTest::SetUp();
        OpenWindows();
    }
    GalleryView& gallery() const { return Find<GalleryView>(); }
    IllustrationView& viewer() const { return *gallery().illustration; }
    void Unlock(const std::vector<std::string>& pictures) {
        std::vector<std::pair<std::string, int>> items;
        // A picture is listed under its name plus "_normal", with the number after the 8
        // characters of "picture_" as its value: "picture_05" gives "picture_05_normal" and 5. A
        // name without digits at that place makes stoi throw.
        for (const std::string& p : pictures) items.push_back({p + "_normal", std::stoi(p.substr(8))});
        SetItems("images", "images", items);
    }
    engine::GameObject& Thumbnail(const std::string& name) const {
        for (engine::GameObject* t : gallery().galleryImages)
            if (t->name() == name) return *t;
        // A reference must be returned even on a miss, so the test is marked as failed and goes on
        // with the first thumbnail. This relies on the gallery not being empty.
        ADD_FAILURE() << "no thumbnail " << name;
        return *gallery().galleryImages.front();
    }
    // Opens the gallery and the viewer on `picture`, and lets both fade in.
    void View(const std::string& picture) {
        OpenWindow<GalleryView>();
        gallery().OnArtClick(Thumbnail(picture));
        StepSeconds(0.4);
    }
    // The slide's own length plus a margin of 0.1 seconds, so the viewer is idle again and takes
    // the next input.
    void FinishSlide() { StepSeconds(IllustrationView::SLIDE_SECONDS + 0.1); }
};

TEST_F(GalleryTest, ShowsExactlyTheUnlockedPicturesAndOnlyThoseCanBeOpened) {
    Unlock({"picture_01", "picture_03"});
    OpenWindow<GalleryView>();
    ASSERT_EQ(gallery().galleryImages.size(), 14u);
    for (engine::GameObject* thumbnail : gallery().galleryImages) {
        const bool unlocked = thumbnail->name() == "picture_01" || thumbnail->name() == "picture_03";
        // A locked picture keeps its cell and its sprite; it is hidden by zero alpha and its
        // button is disabled, so the grid does not close up around it.
        EXPECT_EQ(thumbnail->GetComponentInChildren<engine::Button>()->interactable, unlocked) << thumbnail->name();
        EXPECT_EQ(thumbnail->GetComponent<engine::UiImage>()->color.a, unlocked ? 1.0f : 0.0f) << thumbnail->name();
        EXPECT_EQ(thumbnail->GetComponent<engine::UiImage>()->sprite, ThumbnailSprite(thumbnail->name()));
    }
    EXPECT_EQ(Text(gallery().title), "GALLERY");

    // The handler is called directly, past the disabled button, so the refusal has to come from
    // the handler itself.
    gallery().OnArtClick(Thumbnail("picture_02"));  // locked: nothing opens
    Step();
    EXPECT_FALSE(viewer().isVisible);
}

TEST_F(GalleryTest, UnlockingWhileTheSceneRunsReachesTheViewer) {
    Unlock({"picture_01"});
    Step();
    // The viewer was not opened here, yet its list is already up to date after one step, with the
    // "_normal" suffix removed.
    EXPECT_EQ(viewer().unlockedArtAssets, std::vector<std::string>{"picture_01"});
    Unlock({"picture_01", "picture_05"});
    Step();
    EXPECT_EQ(viewer().unlockedArtAssets, (std::vector<std::string>{"picture_01", "picture_05"}));
}

TEST_F(GalleryTest, NeighboursRepeatThePictureAtTheEndsAndPagingStopsThere) {
    Unlock({"picture_01", "picture_03"});
    View("picture_03");
    ASSERT_TRUE(viewer().isVisible);
    // Neighbours are taken from the unlocked pictures, so the one before picture_03 is picture_01
    // and the locked picture_02 is passed over. Nothing follows picture_03, so it fills the right
    // slot too.
    EXPECT_EQ(viewer().SlotPicture(IllustrationView::LEFT), "picture_01");
    EXPECT_EQ(viewer().SlotPicture(IllustrationView::MID), "picture_03");
    EXPECT_EQ(viewer().SlotPicture(IllustrationView::RIGHT), "picture_03");
    EXPECT_EQ(viewer().animatedArt[IllustrationView::MID]->sprite, PictureSprite("picture_03"));

    viewer().OnClickRightArrow();  // the last picture: no wrap to the first
    FinishSlide();
    EXPECT_EQ(viewer().MidPicture(), "picture_03");

    viewer().OnClickLeftArrow();
    // Not being idle right after the click proves that a slide has started, which the next click
    // then runs into.
    EXPECT_FALSE(viewer().IsIdle());
    viewer().OnClickLeftArrow();  // ignored while the slide plays
    FinishSlide();
    EXPECT_EQ(viewer().MidPicture(), "picture_01");
    EXPECT_EQ(viewer().SlotPicture(IllustrationView::LEFT), "picture_01");
    EXPECT_EQ(viewer().SlotPicture(IllustrationView::RIGHT), "picture_03");
}

TEST_F(GalleryTest, OneUnlockedPictureHasItselfOnBothSidesAndDoesNotPage) {
    Unlock({"picture_07"});
    View("picture_07");
    for (int slot : {IllustrationView::LEFT, IllustrationView::MID, IllustrationView::RIGHT})
        EXPECT_EQ(viewer().SlotPicture(slot), "picture_07");
    viewer().OnClickLeftArrow();
    viewer().OnClickRightArrow();
    // Checked without waiting: neither arrow may start a slide at all, not even one that ends on
    // the same picture.
    EXPECT_TRUE(viewer().IsIdle());
}

// One way of turning the page: `act` feeds raw input, and `expected` is what the viewer must show
// once the slide is over. GoogleTest builds the test's name from `name`, so it must be unique and
// hold no spaces.
struct PagingRow {
    const char* name;
    std::function<void(engine::Input&)> act;
    const char* expected;  // the middle picture afterwards, starting from picture_02
};

// Joins the gallery fixture with the parameter interface, so one test body can use both View and
// GetParam.
class GalleryPagingTest : public GalleryTest, public ::testing::WithParamInterface<PagingRow> {};

TEST_P(GalleryPagingTest, PagesByEveryInput) {
    // Starting from the middle of three pictures gives both directions somewhere to go, and a
    // gesture that should be ignored leaves a result different from either.
    Unlock({"picture_01", "picture_02", "picture_03"});
    View("picture_02");
    GetParam().act(world->input());
    Step();
    // Both keys are released whatever the row did, so that none stays held while the slide plays.
    // The wheel and touch rows go through the same calls without having pressed a key.
    world->input().ReleaseKey(engine::Key::Right);
    world->input().ReleaseKey(engine::Key::Left);
    FinishSlide();
    EXPECT_EQ(viewer().MidPicture(), GetParam().expected);
}

// The whole gesture arrives before a single step, so the viewer must recognise a swipe that begins
// and ends within one frame. The three calls have to share one finger id.
void Swipe(engine::Input& input, engine::Vector2 from, engine::Vector2 to) {
    input.BeginTouch(3, from);
    input.MoveTouch(3, to);
    input.EndTouch(3, to);
}

// Moving the finger left, from x 900 to 500, brings the next picture, as turning the wheel down
// does. The last two rows must not page: 100 across against 400 along the other axis is mostly
// vertical, and 15 across by 2 is too short to be more than a tap.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GalleryPagingTest,
    ::testing::Values(
        PagingRow{"RightKey", [](engine::Input& in) { in.PressKey(engine::Key::Right); }, "picture_03"},
        PagingRow{"LeftKey", [](engine::Input& in) { in.PressKey(engine::Key::Left); }, "picture_01"},
        PagingRow{"WheelDown", [](engine::Input& in) { in.ScrollWheel({0, -1}); }, "picture_03"},
        PagingRow{"WheelUp", [](engine::Input& in) { in.ScrollWheel({0, 1}); }, "picture_01"},
        PagingRow{"SwipeLeft", [](engine::Input& in) { Swipe(in, {900, 400}, {500, 430}); }, "picture_03"},
        PagingRow{"SwipeRight", [](engine::Input& in) { Swipe(in, {500, 400}, {900, 380}); }, "picture_01"},
        PagingRow{"MostlyVerticalSwipe", [](engine::Input& in) { Swipe(in, {600, 200}, {700, 600}); }, "picture_02"},
        PagingRow{"WobblingTap", [](engine::Input& in) { Swipe(in, {600, 400}, {615, 402}); }, "picture_02"}),
    [](const auto& info) { return std::string(info.param.name); });

// One press closes one layer; the gallery must still be visible after the first.
TEST_F(GalleryTest, EscapeClosesTheViewerFirstThenTheGallery) {
    Unlock({"picture_01"});
    View("picture_01");
    Press(engine::Key::Escape);
    EXPECT_FALSE(viewer().isVisible);
    EXPECT_TRUE(gallery().isVisible);
    Press(engine::Key::Escape);
    EXPECT_FALSE(gallery().isVisible);
}

// The viewer opens over the gallery: Tab walks the viewer's own buttons, not the
// thumbnails under it, and Enter on the download button saves the picture.
TEST_F(GalleryTest, TheViewerTakesTheKeysFromTheThumbnailsUnderIt) {
    Unlock({"picture_01", "picture_02"});
    View("picture_01");
    // Downloads are sent into the test's own directory, away from the user's pictures folder.
    viewer().exportFolder = dir / "Pictures" / "Kelvane";
    auto* own = viewer().GetComponent<FocusNavigator>();
    auto* under = gallery().GetComponent<FocusNavigator>();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(under, nullptr);
    // Both navigators exist at the same time, so the gallery's must stand back while the viewer
    // covers it, or a single Tab would move two focuses.
    EXPECT_TRUE(own->active());
    EXPECT_FALSE(under->active()) << "the gallery's thumbnails are covered";
    const std::set<engine::Selectable*> buttons = {viewer().leftArrow, viewer().rightArrow, viewer().downloadButton,
                                                   viewer().closeButton};
    std::set<engine::Selectable*> reached;
    // Eight presses allow two rounds of the four buttons, so a walk that misses the download
    // button ends instead of looping forever.
    for (int i = 0; i < 8 && own->focused() != viewer().downloadButton; ++i) {
        Press(engine::Key::Tab);
        Step();
        ASSERT_NE(own->focused(), nullptr);
        EXPECT_EQ(buttons.count(own->focused()), 1u) << own->focused()->gameObject().name();
    }
    // Enter acts on whatever has the focus, so the focus must be right before it is pressed.
    ASSERT_EQ(own->focused(), viewer().downloadButton);
    Press(engine::Key::Return);
    EXPECT_TRUE(fs::exists(dir / "Pictures" / "Kelvane" / "picture_01.png"));
    EXPECT_FALSE(under->focused()) << "the gallery's focus did not move";
}

// At the largest interface size a page holds fewer thumbnails; the pager's arrows and
// Page Up / Page Down turn the pages, which together hold every thumbnail once.
class GalleryPagesTest : public SideWindowsTest {
protected:
    void SetUp() override {
        SideWindowsTest::SetUp();
        Settings largest;
        largest.uiScaleValue = 3;
        engine::Log log(false);
        // The settings are written to disk before the windows open, under the file name the
        // SettingsManager uses, so that the scene starts at this size.
        FileManager(dir, log).Save(largest, SettingsManager::FILE_NAME);
        OpenWindows();
        std::vector<std::pair<std::string, int>> every;
        for (const std::string& name : StoryPictureNames()) every.push_back({name + "_normal", std::stoi(name.substr(8))});
        SetItems("images", "images", every);
        OpenWindow<GalleryView>();
    }
    GalleryView& gallery() const { return Find<GalleryView>(); }
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        // Cells of the other pages stay in galleryImages but are inactive, so this gives the
        // current page in gallery order.
        for (engine::GameObject* cell : gallery().galleryImages)
            if (cell->activeInHierarchy()) names.push_back(cell->name());
        return names;
    }
};

TEST_F(GalleryPagesTest, ThePagesHoldEveryThumbnailOnceAndTurnByButtonsAndKeys) {
    ThumbnailGrid& grid = *gallery().grid;
    const int pictures = static_cast<int>(gallery().galleryImages.size());
    // With a single page there would be nothing to turn, and the rest of the test would pass
    // without checking anything.
    ASSERT_GT(grid.pageCount(), 1) << grid.perPage() << " a page";
    // The division rounds up so that a part-filled last page counts: 14 pictures at 6 a page would
    // give (14 + 5) / 6 = 3.
    EXPECT_EQ(grid.pageCount(), (pictures + grid.perPage() - 1) / grid.perPage());
    ASSERT_TRUE(grid.pager->activeInHierarchy());
    EXPECT_EQ(grid.pageLabel->text, "1 / " + std::to_string(grid.pageCount()));
    EXPECT_FALSE(grid.previous->IsInteractable()) << "nothing before the first page";

    std::vector<std::string> seen = Shown();
    EXPECT_EQ(static_cast<int>(seen.size()), grid.perPage());
    // Page 0 has already been collected in `seen`. page() counts from 0 and the label from 1, so
    // after the first turn they read 1 and "2 / N".
    for (int page = 1; page < grid.pageCount(); ++page) {
        grid.next->onClick.Invoke();
        Step();
        EXPECT_EQ(grid.page(), page);
        EXPECT_EQ(grid.pageLabel->text, std::to_string(page + 1) + " / " + std::to_string(grid.pageCount()));
        for (const std::string& name : Shown()) seen.push_back(name);
    }
    EXPECT_FALSE(grid.next->IsInteractable()) << "nothing after the last page";
    std::vector<std::string> all;
    for (engine::GameObject* cell : gallery().galleryImages) all.push_back(cell->name());
    // Comparing the whole sequence catches a thumbnail that is missing, repeated or out of place
    // across a page break.
    EXPECT_EQ(seen, all) << "every thumbnail once, in gallery order";

    Press(engine::Key::PageDown);  // already on the last page
    EXPECT_EQ(grid.page(), grid.pageCount() - 1);
    Press(engine::Key::PageUp);
    EXPECT_EQ(grid.page(), grid.pageCount() - 2);
    // Tab reaches only the thumbnails of the page shown.
    auto* focus = gallery().GetComponent<FocusNavigator>();
    const std::vector<std::string> page = Shown();
    int thumbnails = 0;
    // The focus can also reach buttons outside the grid. A thumbnail's button is a child of its
    // cell and the cell a child of the grid, so the grandparent tells them apart.
    for (engine::Selectable* candidate : focus->Candidates())
        if (engine::GameObject* cell = candidate->gameObject().parent(); cell && cell->parent() == &grid.gameObject()) {
            ++thumbnails;
            EXPECT_NE(std::find(page.begin(), page.end(), cell->name()), page.end()) << cell->name();
        }
    // Page Up has left the last page for the one before it, which is full, so exactly perPage()
    // thumbnails can be expected here.
    EXPECT_EQ(thumbnails, grid.perPage()) << "each thumbnail of the page can be reached";
}

// Reads raw bytes to the end. A file that cannot be opened gives an empty string, so callers check
// that it exists before relying on a comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GalleryTest, DownloadWritesThePngWithoutOverwritingAndNamesIt) {
    Unlock({"picture_04"});
    View("picture_04");
    const fs::path folder = dir / "Pictures" / "Kelvane";
    viewer().exportFolder = folder;
    viewer().OnDownloadBtnClick();
    const fs::path first = folder / "picture_04.png";
    ASSERT_TRUE(fs::exists(first));
    // A PNG file begins with one byte outside ASCII followed by the letters "PNG", hence the
    // offset of 1.
    EXPECT_EQ(ReadAll(first).substr(1, 3), "PNG");
    // The saved picture is the shipped file byte for byte, not a re-encoded one.
    EXPECT_EQ(ReadAll(first), ReadAll(fs::path(KELVANE_ASSETS_DIR) / "art/story/picture_04.png"));
    EXPECT_NE(viewer().lastMessage.find("Picture saved."), std::string::npos) << viewer().lastMessage;
    EXPECT_NE(viewer().lastMessage.find(first.string()), std::string::npos) << viewer().lastMessage;

    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // next download looks at the folder.
    std::ofstream(first, std::ios::binary | std::ios::trunc) << "mine";  // the player's own file by that name
    viewer().OnDownloadBtnClick();
    EXPECT_EQ(ReadAll(first), "mine");
    EXPECT_TRUE(fs::exists(folder / "picture_04 (2).png"));
    EXPECT_NE(viewer().lastMessage.find("picture_04 (2).png"), std::string::npos);
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    // The player's file and the numbered copy beside it; a third entry would be a leftover.
    EXPECT_EQ(files, 2);
}

TEST_F(GalleryTest, ADownloadThatCannotBeWrittenSaysSoAndClaimsNoSuccess) {
    Unlock({"picture_04"});
    View("picture_04");
    // A file where the folder should be: nothing can be created there (root ignores
    // read-only modes, so that is the failure every user gets alike).
    std::ofstream(dir / "Pictures") << "not a folder";
    // The export folder lies beneath a path that is now a plain file, so creating the folder must
    // fail.
    viewer().exportFolder = dir / "Pictures" / "Kelvane";
    viewer().OnDownloadBtnClick();
    // rfind with position 0 looks at the start alone, so this asks whether the message begins with
    // that text.
    EXPECT_EQ(viewer().lastMessage.rfind("Could not save the picture: ", 0), 0u) << viewer().lastMessage;
    EXPECT_EQ(viewer().lastMessage.find("Picture saved."), std::string::npos);
    EXPECT_NE(viewer().lastMessage.find("CANNOT BE CREATED"), std::string::npos) << viewer().lastMessage;
    EXPECT_TRUE(world->log().Contains("the picture was not saved"));
}

TEST(PicturesDirTest, FollowsTheUserDirsAndFallsBackToPictures) {
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // home folder.
    const fs::path home = fs::temp_directory_path() / ("kelvane-home-" + std::to_string(::getpid()));
    fs::create_directories(home / ".config");
    // The values are copied before setenv is called, because it may invalidate the pointers that
    // getenv returned.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    // Nothing configured: the tool answers the home folder itself.
    EXPECT_EQ(PicturesDir(), home / "Pictures");
    // The entry is written with $HOME in it, so the answer must have the variable replaced by the
    // test's home folder. The stream closes at the end of the statement, before the next lookup.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(PicturesDir(), home / "Bilder");
    ::setenv("HOME", oldHome.c_str(), 1);
    // After the setenv calls oldConfig serves just to tell whether the variable was set; the text
    // put back is the copy. A variable that was unset is removed again, since an empty one is not
    // the same.
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

}  // namespace
}  // namespace Kelvane
