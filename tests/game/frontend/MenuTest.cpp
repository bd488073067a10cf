// The menu: resume availability, new game (asked only with a game in progress; saves
// deleted, achievements, tips and language kept), the back key, the extras window and its
// achievements, a damaged achievements preference, and the notice about a save carried
// over a story update.

#include <fstream>

#include "FrontendFixture.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/UiImage.h"
#include "game/frontend/ExtrasView.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/shell/GalleryView.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "ink/Story.h"

namespace Kelvane::testing {
namespace {

// Drives the menu scene through its buttons and keys and checks what follows: the scene reached,
// the windows shown, and the files and preferences left behind. Tests open the menu with OpenMenu,
// or with GameInProgress when there must be something to resume, and then answer questions through
// the modal dialog that the menu shares with the scene. State prepared before the menu opens, such
// as a language or stored achievements, is what the menu finds when it loads. The names below are
// the save files a new game must delete and a refusal must keep.
constexpr const char* kStoryFiles[] = {"GamebookManager", "GamebookManagerPreBattle", "Checkpoints", "PrintedLines"};

// The accessors go through the controller's Instance at each call, so they follow the menu of the
// current scene. A reference kept from one of them should not be used after another OpenMenu.
class MenuTest : public FrontendFixture {
public:
    MenuController& Menu() { return *MenuController::Instance; }
    MenuView& View() { return *Menu().menuView; }
    // The menu asks in the scene's modal dialog.
    ModalView& Question() { return *Menu().Modal()->Modal; }
    // Buttons count from 0 in the dialog's order: in the yes/no questions 0 is yes and 1 is no,
    // and a notice has only 0. A position past the end gives null.
    engine::Button* Answer(std::size_t position) {
        const std::vector<engine::Button*> buttons = Question().Buttons();
        return position < buttons.size() ? buttons[position] : nullptr;
    }
    ExtrasView& Extras() { return *Menu().extrasView; }

    void OpenMenu() {
        // English is only the default: a test that chose a language beforehand keeps it.
        if (prefs->Language().empty()) prefs->SetLanguage("en");
        Load(SceneNames::MENU);
        Seconds(1.0);
    }
    // A game the menu can resume, with every story save file present.
    void GameInProgress() {
        // The menu is opened twice: first to have a gamebook that can jump and save, and again at
        // the end so that the menu looks at the saves now on disk.
        OpenMenu();
        ASSERT_TRUE(Gamebook().JumpTo("travel_to_doria"));
        Gamebook().Story().ContinueMaximally();
        Gamebook().SaveGamebookState();
        // Files the save did not write are filled with a placeholder, enough for checks on whether
        // they exist. Files it did write are left alone, so the game can still be resumed.
        for (const char* name : kStoryFiles)
            if (!SaveExists(name)) std::ofstream(dir / (std::string(name) + ".sav")) << "x";
        OpenMenu();
    }
    // An achievement's object in the scene is named after its flag. The result of Find is used
    // unchecked, so the flag must name an existing object.
    engine::Button* AchievementButton(const char* flag) {
        return world->Find(flag)->GetComponentInChildren<engine::Button>(true);
    }
};

// With speech on, the menu says the button the keys move the focus to, cutting off the
// last one, so a reader who cannot see the screen knows where the focus is.
TEST_F(MenuTest, WithSpeechTheButtonTheFocusReachesIsSaid) {
    RunSpeech run;
    ASSERT_TRUE(run.synth.available()) << run.synth.problem();
    // Provided before the menu loads, so that speech is already there when the scene starts.
    ProvideSpeech(run);
    OpenMenu();
    SpeechManager& speech = *SpeechManager::Instance;
    ASSERT_TRUE(speech.Enabled()) << speech.Problem();
    const auto caption = [](engine::Button* button) {
        return SpeechManager::SpeakableText(button->gameObject().GetComponentInChildren<engine::Label>()->text);
    };
    Press(engine::Key::Tab);  // Resume is locked in a fresh game: New game is the first
    StepUntil([&] { return speech.SpeakingTag() == SpeechManager::NOTICE_TAG; }, 60);
    EXPECT_EQ(speech.SpeakingText(), caption(View().newGameBtn));
    Press(engine::Key::Tab);
    Step();
    EXPECT_EQ(speech.SpeakingTag(), SpeechManager::NOTICE_TAG);
    // Only a change of text is asked for, so the test does not depend on which button comes
    // second.
    EXPECT_NE(speech.SpeakingText(), caption(View().newGameBtn)) << "the next button cuts the last one off";
    EXPECT_FALSE(speech.SpeakingText().empty());
    DropWorld();  // the speech manager's worker thread stops before the synth it uses goes
}

TEST_F(MenuTest, FreshGameCannotResumeAndNewGameStartsTheIntroWithoutAsking) {
    OpenMenu();
    EXPECT_FALSE(View().resumeGameBtn->IsInteractable());
    // Press reports false for a button that cannot be used, so the locked button must refuse the
    // press as well as look locked.
    EXPECT_FALSE(Press(View().resumeGameBtn));
    ASSERT_TRUE(Press(View().newGameBtn));
    EXPECT_FALSE(Question().isVisible);
    Seconds(1.5);
    EXPECT_EQ(Scene(), SceneNames::INTRO);
}

TEST_F(MenuTest, NewGameWithAGameInProgressAsksAndNoChangesNothing) {
    GameInProgress();
    EXPECT_TRUE(View().resumeGameBtn->IsInteractable());
    ASSERT_TRUE(Press(View().newGameBtn));
    EXPECT_TRUE(Question().isVisible);
    EXPECT_EQ(Question().question->text, "Start again?");
    Seconds(0.5);
    ASSERT_TRUE(Press(Answer(1)));
    Seconds(2);
    EXPECT_FALSE(Question().isVisible);
    EXPECT_EQ(Scene(), SceneNames::MENU);
    for (const char* name : kStoryFiles) EXPECT_TRUE(SaveExists(name)) << name;
    EXPECT_TRUE(Gamebook().IsResumeAvailable());
}

TEST_F(MenuTest, NewGameYesDeletesTheGameButKeepsAchievementsTipsAndLanguage) {
    // Set before the game is prepared, because OpenMenu would otherwise fill in English. A
    // language other than that default shows that the choice itself survives.
    prefs->SetLanguage("ru");
    GameInProgress();
    Achievement earned;
    earned.ACH_TIME_MACHINE = true;
    prefs->SetAchievementsJSON(SerializeAchievements(earned));
    prefs->SetShowTips(false);
    // A value other than zero, so that the reset to 0 checked below can be seen.
    prefs->SetEnergy(7);
    ASSERT_TRUE(Press(View().newGameBtn));
    Seconds(0.5);
    ASSERT_TRUE(Press(Answer(0)));
    // Checked straight after the answer, before time is given for the intro to load.
    for (const char* name : kStoryFiles) EXPECT_FALSE(SaveExists(name)) << name << " should be deleted";
    EXPECT_EQ(prefs->energy(), 0);
    EXPECT_FALSE(prefs->showTips());
    EXPECT_EQ(prefs->Language(), "ru");
    Seconds(1.5);
    ASSERT_EQ(Scene(), SceneNames::INTRO);
    Frames(2);  // the intro page resets the story before its first frame
    EXPECT_FALSE(Gamebook().IsResumeAvailable());
    // The achievement has to survive in two places: the stored preference, and the story's own
    // variable, which is written in lower case.
    EXPECT_NE(prefs->achievementsJSON().find("\"ACH_TIME_MACHINE\":true"), std::string::npos) << prefs->achievementsJSON();
    EXPECT_EQ(Gamebook().Story().GetVariable("ach_time_machine"), ink::Value(true))
        << "the reset of the story state must not take an achievement back";
}

TEST_F(MenuTest, DamagedAchievementsDoNotBreakTheMenuNewGameOrExtras) {
    // An object that is opened and never closed cannot be parsed. The menu must warn, show the
    // achievement as locked and carry on.
    prefs->SetAchievementsJSON("{");
    OpenMenu();
    Menu().ShowExtras();
    Seconds(0.5);
    EXPECT_TRUE(Extras().isVisible);
    EXPECT_FALSE(AchievementButton("ACH_BATTLEFIELD")->interactable);
    EXPECT_TRUE(world->log().Contains("stored achievements are damaged", engine::LogLevel::Warning));
    Extras().Hide();
    ASSERT_TRUE(Press(View().newGameBtn));
    Seconds(1.5);
    EXPECT_EQ(Scene(), SceneNames::INTRO);
}

TEST_F(MenuTest, MissingStoryFileIsLoggedAndTheMenuStillLeadsOn) {
    // Only the Bulgarian source is pointed at a missing file, so the language must be set to bg as
    // well. Both come before the menu opens, as the story is loaded from them.
    sources.bg = dir / "missing.json";
    world->services().Provide(sources);
    prefs->SetLanguage("bg");
    OpenMenu();
    EXPECT_TRUE(world->log().Contains("missing.json", engine::LogLevel::Error));
    EXPECT_FALSE(View().resumeGameBtn->IsInteractable());
    ASSERT_TRUE(Press(View().newGameBtn));
    Seconds(1.5);
    ASSERT_EQ(Scene(), SceneNames::INTRO);
    Seconds(1.0);
    // With no story to read through, the skip button is the way on to the main scene.
    ASSERT_TRUE(Press(IntroController::Instance->skipIntroBtn));
    Seconds(1.5);
    EXPECT_EQ(Scene(), SceneNames::MAIN);
}

TEST_F(MenuTest, ANoticeAboutARestoredSaveIsShownOnceWithOK) {
    OpenMenu();
    // Set while the menu is already open, so it is the next opening that must show it. Showing it
    // empties the text, which is why the third opening below stays quiet.
    Gamebook().pendingNotice = "The story has been updated.";
    OpenMenu();  // the next visit of the menu says it
    ASSERT_TRUE(Question().isVisible);
    EXPECT_EQ(Question().question->text, "The story has been updated.");
    EXPECT_EQ(Question().Buttons().size(), 1u);
    EXPECT_TRUE(Gamebook().pendingNotice.empty());
    ASSERT_TRUE(Press(Answer(0)));
    Seconds(1);
    EXPECT_FALSE(Question().isVisible);
    OpenMenu();
    EXPECT_FALSE(Question().isVisible) << "said once";
}

TEST_F(MenuTest, BackKeyHidesTheNewestWindowElseAsksToQuit) {
    OpenMenu();
    // Holds the key for one frame, then waits half a second so the window it opened or closed can
    // settle before the next press.
    auto back = [&] {
        world->input().PressKey(engine::Key::Escape);
        Frames(1);
        world->input().ReleaseKey(engine::Key::Escape);
        Seconds(0.5);
    };
    back();
    EXPECT_TRUE(Question().isVisible) << "with nothing open, the back key asks whether to quit";
    back();
    EXPECT_FALSE(Question().isVisible) << "with the question open, the back key closes it";
    Menu().ShowExtras();
    back();
    EXPECT_FALSE(Extras().isVisible);
    EXPECT_FALSE(Question().isVisible);
    // Closing the question with the back key counts as a refusal, not as a yes.
    EXPECT_FALSE(world->quitRequested());
}

TEST_F(MenuTest, ExitAsksAndYesQuits) {
    OpenMenu();
    ASSERT_TRUE(Press(View().exitBtn));
    EXPECT_EQ(Question().question->text, "Leave?");
    Seconds(0.5);
    ASSERT_TRUE(Press(Answer(0)));
    EXPECT_TRUE(world->quitRequested());
}

TEST_F(MenuTest, TheQuestionIsTheScenesModalDialogInTheMenusWindowList) {
    OpenMenu();
    ModalController* modal = Menu().Modal();
    ASSERT_NE(modal, nullptr);
    ASSERT_NE(modal->Modal, nullptr);
    EXPECT_EQ(modal, ModalController::Instance.get());
    EXPECT_EQ(Menu().dialogues.back(), modal->Modal) << "the dialog joins the window list last";
    ASSERT_TRUE(Press(View().exitBtn));
    EXPECT_TRUE(modal->IsOpen());
    EXPECT_EQ(Question().question->text, "Leave?");
}

TEST_F(MenuTest, OptionsOpenTheOptionsWindowAndTheBackKeyClosesIt) {
    OpenMenu();
    ASSERT_TRUE(Press(View().optionsBtn));
    Seconds(0.5);
    ASSERT_NE(Menu().optionsView, nullptr);
    EXPECT_TRUE(Menu().optionsView->isVisible);
    world->input().PressKey(engine::Key::Escape);
    Frames(1);
    world->input().ReleaseKey(engine::Key::Escape);
    // Checked without a wait: isVisible must turn false as soon as the key is handled.
    EXPECT_FALSE(Menu().optionsView->isVisible) << "the back key closes it";
    EXPECT_EQ(Scene(), SceneNames::MENU);
}

TEST_F(MenuTest, GalleryButtonShowsTheUnlockedPicturesAndTheBackKeyClosesIt) {
    OpenMenu();
    // The played story has unlocked the first and third pictures.
    ink::List images;
    for (const auto& [item, value] : {std::pair{"picture_01_normal", 1}, std::pair{"picture_03_normal", 3}})
        images.items.push_back({"images", item, value});
    // An ink list also names the list definition its items come from.
    images.origins.push_back("images");
    // The variable changes after the menu has loaded, so the gallery must read it when it is
    // opened, not only when the scene starts.
    Gamebook().Story().SetVariable("images", ink::Value(images));
    GalleryView* gallery = Menu().galleryView;
    ASSERT_NE(gallery, nullptr);
    EXPECT_FALSE(gallery->isVisible);
    ASSERT_TRUE(Press(View().galleryBtn));
    Seconds(0.5);
    EXPECT_TRUE(gallery->isVisible);
    EXPECT_EQ(gallery->title->text, "PICTURES");
    ASSERT_EQ(gallery->galleryImages.size(), 14u);
    for (engine::GameObject* thumbnail : gallery->galleryImages) {
        // The story's items carry a suffix that the thumbnails lack: picture_03_normal unlocks
        // picture_03. Thumbnails other than these two must stay locked.
        const bool unlocked = thumbnail->name() == "picture_01" || thumbnail->name() == "picture_03";
        const auto* button = thumbnail->GetComponentInChildren<engine::Button>(true);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->interactable, unlocked) << thumbnail->name();
    }
    auto back = [&] {
        world->input().PressKey(engine::Key::Escape);
        Frames(1);
        world->input().ReleaseKey(engine::Key::Escape);
        Seconds(0.5);
    };
    // An unlocked picture opens in the viewer over the menu; the back key closes the viewer first.
    for (engine::GameObject* thumbnail : gallery->galleryImages)
        if (thumbnail->name() == "picture_03") gallery->OnArtClick(*thumbnail);
    Seconds(0.5);
    ASSERT_NE(gallery->illustration, nullptr);
    EXPECT_TRUE(gallery->illustration->isVisible);
    EXPECT_EQ(gallery->illustration->MidPicture(), "picture_03");
    // Two windows are open, so it takes two presses: the first closes only the viewer and leaves
    // the gallery showing, the second closes the gallery.
    back();
    EXPECT_FALSE(gallery->illustration->isVisible);
    EXPECT_TRUE(gallery->isVisible);
    back();
    EXPECT_FALSE(gallery->isVisible) << "the back key closes it";
    EXPECT_FALSE(Question().isVisible) << "closing the gallery does not ask to quit";
    EXPECT_EQ(Scene(), SceneNames::MENU);
}

TEST_F(MenuTest, ExtrasTabsAndAchievementsFollowTheStoredFlags) {
    prefs->SetAchievementsJSON("{}");
    OpenMenu();
    Menu().ShowExtras();
    Seconds(0.5);
    auto& tabs = Extras().tabButtons;
    // The button of the open tab is disabled, so this also says that the first tab is the one
    // shown at the start.
    EXPECT_FALSE(tabs[0]->interactable);
    EXPECT_TRUE(tabs[1]->interactable);
    // The flag is a string_view, which need not end in a null character, so it is copied into a
    // string before being passed as a C string. The temporary lives until the whole expression is
    // done.
    for (std::string_view flag : AchievementNames()) EXPECT_FALSE(AchievementButton(std::string(flag).c_str())->interactable) << flag;
    EXPECT_EQ(Extras().achievementLabels["ACH_TIME_MACHINE"]->text,
              "Time machine\n<size=22><color=#A5D4F3>Go back.</color></size>");

    // Earned while the menu is open: shown at the next Show.
    Achievement earned;
    earned.ACH_TIME_MACHINE = true;
    prefs->SetAchievementsJSON(SerializeAchievements(earned));
    // Called again without hiding the window first: each call has to bring the buttons up to date
    // with the stored flags.
    Menu().ShowExtras();
    EXPECT_TRUE(AchievementButton("ACH_TIME_MACHINE")->interactable);
    EXPECT_FALSE(AchievementButton("ACH_VICTORS_GAME")->interactable);

    ASSERT_TRUE(Press(tabs[1]));
    EXPECT_TRUE(Extras().tabContainers[1]->activeSelf());
    EXPECT_FALSE(Extras().tabContainers[0]->activeSelf());
    EXPECT_FALSE(tabs[1]->interactable);
    EXPECT_TRUE(tabs[0]->interactable);
    EXPECT_NE(Extras().creditsText->text.find("- Story -"), std::string::npos);
}

TEST_F(MenuTest, TheNewestNewsDateIsShownOnceNotAlsoInTheCorner) {
    OpenMenu();
    LatestNewsView& news = *Menu().latestNewsView;
    // The four labels are joined so that one count covers the whole news panel. The line breaks
    // keep the end of one label and the start of the next from forming a date together.
    const std::string shown = news.title->text + "\n" + news.text->text + "\n" + news.posted->text + "\n" + news.date->text;
    std::size_t count = 0;
    // Each search starts one character past the last hit, so a repeated date is counted again and
    // the loop ends when none is left.
    for (std::size_t at = shown.find("1 May 2026"); at != std::string::npos; at = shown.find("1 May 2026", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << shown;
    // Searching backwards from position 0 can match only at the very start, so this asks that the
    // text begins with the newest date.
    EXPECT_EQ(news.text->text.rfind("1 May 2026\n", 0), 0u) << news.text->text;
    EXPECT_NE(news.text->text.find("2 April 2026\n"), std::string::npos);
    EXPECT_EQ(news.posted->text, "");
}

TEST(AchievementPictures, PictureNamesMapToFlagsInAnyCaseWithOrWithoutLocked) {
    // Each row pairs a picture path with the flag expected from it. Folder, extension, case and a
    // locked suffix do not matter: x/Ach_The_Red_Pill_locked.png gives ACH_THE_RED_PILL. A picture
    // that is no achievement, or an empty path, gives an empty flag.
    const std::pair<const char*, const char*> rows[] = {
        {"art/icons/large/ach_time_machine.png", "ACH_TIME_MACHINE"},
        {"ACH_TIME_MACHINE_LOCKED.png", "ACH_TIME_MACHINE"},
        {"x/Ach_The_Red_Pill_locked.png", "ACH_THE_RED_PILL"},
        {"art/icons/large/meta_icon.png", ""},
        {"", ""},
    };
    for (auto [sprite, flag] : rows) EXPECT_EQ(AchievementsView::FlagOfPicture(sprite), flag) << sprite;
}

TEST(Credits, EachLanguageHasItsOwnTextsEndingAsLaidOut) {
    for (const char* lang : {"en", "bg", "ru"}) {
        const std::string text = ExtrasView::CreditsText(lang);
        EXPECT_TRUE(text.ends_with("\n\n\n")) << lang;
        EXPECT_TRUE(text.starts_with("- ")) << lang;
        EXPECT_TRUE(ExtrasView::CreditsRights(lang).starts_with("\n\n")) << lang;
    }
    // The two differ, so they cannot both be falling back to the same text.
    EXPECT_NE(ExtrasView::CreditsText("bg"), ExtrasView::CreditsText("ru"));
    // A language without credits of its own gets the English ones.
    EXPECT_EQ(ExtrasView::CreditsText("de"), ExtrasView::CreditsTextEN());
}

}  // namespace
}  // namespace Kelvane::testing
