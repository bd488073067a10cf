/*
 * Builds the battle's scene and runs the HUD over the board. BuildBattleScene creates the camera,
 * board, effects, labels, minimap and windows, then hands the GameManager callbacks that lead into
 * BattleUIController, so level starts, counts, results and the back key reach the HUD that way.
 * The controller turns them into label text, speech and windows, with its wording taken from the
 * story. Its Update handles the look up and down the board and lays the HUD out again when the
 * window or interface size has changed. The minimap reads the manager's board and the camera by
 * itself.
 */
#include "game/battle/BattleScene.h"

#include <algorithm>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/UiFactory.h"
#include "engine/fx/Camera2D.h"
#include "engine/fx/FloatingTexts.h"
#include "engine/fx/LookAhead.h"
#include "engine/fx/ParticleSystem.h"
#include "game/battle/BattleEffects.h"
#include "game/battle/BattleWindows.h"
#include "game/battle/BoardView.h"
#include "game/battle/GameManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ClickSound.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SoundManager.h"
#include "game/shell/SpeechManager.h"
#include "game/shell/StorySources.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/MissionData.h"
#include "game/storage/SettingsManager.h"
#include "game/shell/InterfaceScale.h"

namespace Kelvane {

namespace {

namespace ui = engine::ui;

// The label starts empty and its 300 x 44 box is provisional: Start or ShowCounts gives it text,
// and PlaceLabels gives it its real place and width.
engine::Label& HudLabel(engine::GameObject& parent, const char* name, float size = 30) {
    engine::Label& label = ui::CreateLabel(parent, name, "", size, {300, 44});
    label.color = Look().text;
    label.shadow = true;
    label.font = engine::fonts::SANS;
    label.verticalAlignment = engine::TextVAlign::Middle;
    return label;
}

// A missing button, or one with no label under it, is passed over, so callers can hand in their
// pointers unchecked.
void Caption(engine::Button* button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>(true)) label->SetText(text);
}

// Without a manager or story this counts as no energy, which turns the menu's restart button off
// just as a spent supply does.
int StoryEnergy() {
    const GameManager* manager = GameManager::Instance.get();
    return manager && manager->gm ? manager->gm->Energy() : 0;
}

}  // namespace

// With no story loaded the key itself comes back, so a label then reads "ui_fuel" instead of
// staying blank.
std::string BattleUIController::Text(const char* key) const {
    const GameManager* manager = GameManager::Instance.get();
    if (manager && manager->gm && manager->gm->HasStory()) return manager->gm->UiText(key);
    return key;
}

void BattleUIController::Awake() { Instance = this; }

// Another controller may have taken Instance in its own Awake before this one goes; clearing it
// unasked would then drop the newer one.
void BattleUIController::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

// The three views have different types, so the casts give the braced list one element type. The
// announcement is left out, so HideVisibleDialogues never closes a victory or defeat.
std::vector<DialogueView*> BattleUIController::Dialogues() const {
    std::vector<DialogueView*> list;
    for (DialogueView* view : {static_cast<DialogueView*>(menuView), static_cast<DialogueView*>(tipsView),
                               static_cast<DialogueView*>(optionsView)})
        if (view) list.push_back(view);
    return list;
}

// Fills in the texts and connects the buttons once. Any view or button may be unset, hence the
// checks throughout; the click subscriptions are kept in subs_.
void BattleUIController::Start() {
    if (foodLabel) foodLabel->SetText(Text("ui_fuel"));
    if (objectiveLabel) objectiveLabel->SetText(Text("ui_mission_objective"));
    Caption(lookTop, Text("ui_look_up"));
    Caption(lookBot, Text("ui_look_down"));
    // LookAhead() takes an enabled component for a look in progress and returns, so leaving this
    // on would block the first look.
    if (lookAhead) lookAhead->SetEnabled(false);
    // Both stay hidden until UpdateLook finds a level in play with room to look that way.
    for (engine::Button* button : {lookTop, lookBot})
        if (button) button->gameObject().SetActive(false);
    for (engine::Button* button : {lookTop, lookBot})
        if (button) subs_.push_back(button->onClick.Subscribe([this, button] {
            // A click by pointer began its look on the press; Enter on a focused button
            // looks from here.
            PlayClickSound(world());
            // LookAhead turns away calls while a look runs or settles, so the click that ends a
            // pointer press does not start a second one.
            LookAhead(button == lookTop ? 1 : -1);
        }));
    if (effects) {
        effects->fuelText = Text("ui_fuel");
        effects->collectableText = Text("ui_collectable");
    }
    GameManager* manager = GameManager::Instance.get();
    // Kept apart from the label because PlaceLabels may put hyphens and line breaks into the
    // label's text and needs the plain name to start from again.
    if (manager && manager->mission()) objectiveName_ = manager->mission()->objective;
    if (missionObjectiveText) missionObjectiveText->SetText(objectiveName_);

    if (announcementView) {
        Caption(announcementView->continueBtn, Text("ui_continue_btn"));
        Caption(announcementView->retryBtn, Text("ui_retry_btn"));
        if (announcementView->continueBtn)
            subs_.push_back(announcementView->continueBtn->onClick.Subscribe([this] {
                PlayClickSound(world());
                if (GameManager* m = GameManager::Instance.get()) m->ExitGame();
            }));
        if (announcementView->retryBtn)
            subs_.push_back(announcementView->retryBtn->onClick.Subscribe([this] {
                PlayClickSound(world());
                // The restart happens only inside the callback given to the modal, so with no
                // ModalController the button makes its sound and nothing more.
                if (ModalController* modal = ModalController::Instance.get())
                    modal->Choice(Text("ui_confirm_restart"), [this] { OnRetryClick(); }, {});
            }));
    }
    if (menuView) {
        OverlayMenuView& menu = *menuView;
        if (menu.title) menu.title->SetText(Text("ui_menu"));
        Caption(menu.showTips, Text("ui_show_tips"));
        Caption(menu.options, Text("ui_options"));
        Caption(menu.quitMission, Text("ui_quit_mission"));
        Caption(menu.restartMission, Text("ui_restart_mission"));
        Caption(menu.resumeGame, Text("ui_resume_game"));
        Caption(menu.objectivesMission, Text("ui_mission_objective"));
        // Connects one menu button. The action is moved into the subscription, since this helper
        // and its argument are gone by the time the button is clicked.
        auto on = [this](engine::Button* button, std::function<void()> action) {
            if (!button) return;
            subs_.push_back(button->onClick.Subscribe([this, action = std::move(action)] {
                PlayClickSound(world());
                action();
            }));
        };
        on(menu.showTips, [this] {
            if (tipsView) ShowDialogue(*tipsView);
        });
        on(menu.options, [this] {
            if (optionsView) ShowDialogue(*optionsView);
        });
        on(menu.objectivesMission, [this] { ShowObjective(); });
        on(menu.restartMission, [this] {
            if (ModalController* modal = ModalController::Instance.get())
                modal->Choice(Text("ui_confirm_restart"), [this] { OnRetryClick(); }, {});
        });
        on(menu.quitMission, [this] {
            if (ModalController* modal = ModalController::Instance.get())
                modal->Choice(Text("ui_confirm_abort"), [] {
                    if (GameManager* m = GameManager::Instance.get()) {
                        // Set before the call, so the flag is already up while AbortMission runs.
                        m->IsAbort = true;
                        m->AbortMission();
                    }
                }, {});
        });
        on(menu.resumeGame, [this] {
            if (menuView) menuView->Hide();
        });
    }
    if (tipsView) {
        TipsView& tips = *tipsView;
        // In the order of the tab buttons. The loop reads TAB_COUNT entries, so a new tab needs
        // its key here too.
        const char* tabs[] = {"ui_movement", "ui_fuel", "ui_enemies", "ui_mission_objective", "ui_level_exit"};
        for (int i = 0; i < TipsView::TAB_COUNT; ++i) Caption(tips.tabButtons[i], Text(tabs[i]));
        if (tips.tipMovement) tips.tipMovement->SetText(Text("ui_movement_tip") + "\n\n" + Text("ui_movement_tip_2"));
        if (tips.tipEnergy) tips.tipEnergy->SetText(Text("ui_energy_tip"));
        if (tips.tipEnemies) tips.tipEnemies->SetText(Text("ui_enemies_tip"));
        if (tips.tipMissionObjective)
            tips.tipMissionObjective->SetText(Text("ui_mission_objective_tip") + "\n\n" + Text("ui_mission_objective_tip_2"));
        if (tips.tipLevelExit) tips.tipLevelExit->SetText(Text("ui_level_exit_tip"));
        if (tips.title) tips.title->SetText(Text("ui_tips"));
        Caption(tips.nextBtn, Text("ui_next_tip"));
        Caption(tips.closeBtn, Text("ui_close"));
        if (tips.showTipsToggle)
            if (auto* label = tips.showTipsToggle->gameObject().GetComponentInChildren<engine::Label>(true))
                label->SetText(Text("ui_show_tips"));
    }
}

// Called through onLevelLoaded. The stored level later decides in HideLevelImage and ShowTips
// whether this is the first one. With no mission the total falls back to the level shown, so level
// 3 reads as 3 of 3. No space is added around "ui_of": its text must bring its own.
void BattleUIController::OnLevelLoadedUI(int shown) {
    level = shown;
    const GameManager* manager = GameManager::Instance.get();
    const int total = manager && manager->mission() ? manager->mission()->totalLevels : shown;
    if (levelText) levelText->SetText(Text("ui_level") + " " + std::to_string(shown) + Text("ui_of") + std::to_string(total));
    if (levelImage) levelImage->SetActive(true);
    // The card and the objective beside the board, read once as the level begins; a
    // window opening over them (the first level's objective) drops them.
    if (SpeechManager* speech = SpeechManager::Instance.get(); speech && levelText) {
        speech->Stop();
        // Speaks the label's own text, so it has to come after the SetText above.
        speech->Queue({levelText->text, SpeechManager::NOTICE_TAG, false});
        const GameManager* m = GameManager::Instance.get();
        if (m && m->mission())
            speech->Queue({Text("ui_mission_objective") + ": " + SpokenObjective(m->playerItems, m->mission()->maxItems),
                           SpeechManager::NOTICE_TAG, false});
    }
    // Comes after the text is set, because the card's height depends on whether that text fits on
    // one line.
    PlaceCard();
}

// Called for a new level and from Arrange, as either the text or the room for it may have changed.
// It relies on cardRoom_, which Arrange sets.
void BattleUIController::PlaceCard() {
    auto* card = levelImage ? levelImage->GetComponent<engine::RectTransform>() : nullptr;
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!card || !rect) return;
    // Across the middle, over the board only, so the labels beside it stay readable; the
    // level wraps onto two lines where one will not hold it (a large interface size).
    const float width = std::min({620.0f, rect->rect().Size().x - 40, cardRoom_});
    // The 40 stands for the insets of 20 at each side of the card's text in BuildBattleScene: a
    // card 620 wide holds a line of up to 580, and a longer one gets the height of 240.
    const bool twoLines = levelText && levelText->PreferredWidth() > width - 40;
    card->Place({0.5f, 0.5f}, {width, twoLines ? 240.0f : 170.0f});
}

std::string BattleUIController::SpokenObjective(int items, int maxItems) const {
    // The mission's own words: the label beside the board is filled only once the HUD starts.
    const GameManager* m = GameManager::Instance.get();
    const std::string name = m && m->mission() ? m->mission()->objective : std::string();
    return name + " " + std::to_string(items) + Text("ui_of") + std::to_string(maxItems);
}

void BattleUIController::SpeakCounts(int food, int items, int maxItems) {
    // The new counts are stored before any return, so a call that stays silent still moves the
    // comparison on. A negative earlier fuel means there is no count to compare with yet.
    const int lastFood = std::exchange(spokenFood_, food), lastItems = std::exchange(spokenItems_, items);
    SpeechManager* speech = SpeechManager::Instance.get();
    if (!speech || lastFood < 0) return;
    // Not every step's fuel: only a pickup, of fuel or of what the objective asks for.
    if (items != lastItems) speech->Queue({SpokenObjective(items, maxItems), SpeechManager::NOTICE_TAG, false});
    // Fuel going from 20 to 19 is silent; from 19 to 29 it is spoken.
    if (food > lastFood) speech->Queue({Text("ui_fuel") + " " + std::to_string(food), SpeechManager::NOTICE_TAG, false});
}

// Called when the level's setup ends. On the first level this begins a chain: the objective's
// window opens, and its callback leads on to the tips.
void BattleUIController::HideLevelImage() {
    if (levelImage) levelImage->SetActive(false);
    if (level == 1) ShowObjective();
}

// Used both at the start of the first level and from the menu. Nothing opens without a modal
// controller or a mission.
void BattleUIController::ShowObjective() {
    const GameManager* manager = GameManager::Instance.get();
    ModalController* modal = ModalController::Instance.get();
    const MissionData* record = manager ? manager->mission() : nullptr;
    if (!modal || !record) return;
    // The numbers are joined to the story texts with no space between, so those texts must carry
    // their own; a space is added only before the objective's name.
    const std::string question = Text("ui_to_achieve_victory") + std::to_string(record->totalLevels) +
                                 Text("ui_you_need_to_have") + std::to_string(record->maxItems) + " " + record->objective;
    modal->ShowObjective(question, [this] { ShowTips(); }, record->index);
}

// Opens the tips on the first level alone, and only if the stored preference asks for them; with
// no LocalStorage service they stay closed.
void BattleUIController::ShowTips() {
    const auto* prefs = world().services().Find<LocalStorage>();
    if (level != 1 || !tipsView || !prefs || !prefs->showTips()) return;
    // The objective can also be opened from the menu, which stays visible behind it. Closing it
    // should then lead back to the menu, not put the tips on top.
    if (menuView && menuView->isVisible) return;
    tipsView->Show();
}

// Called through onCountsChanged. The labels are placed after both texts are set, because their
// widths are measured from those texts.
void BattleUIController::ShowCounts(int food, int items, int maxItems) {
    if (foodText) foodText->SetText(std::to_string(food));
    if (collectablesText) collectablesText->SetText(std::to_string(items) + "/" + std::to_string(maxItems));
    PlaceLabels();  // the count's width changes with it ("9/10")
    SpeakCounts(food, items, maxItems);
}

void BattleUIController::ShowVictoryScreen() {
    if (!announcementView) return;
    // Init comes before Show, so the window opens with its texts in place. The last argument says
    // whether any energy is left.
    announcementView->Init(Text("ui_victory"), Text("ui_mission_success"), true, StoryEnergy() > 0);
    announcementView->Show();
}

void BattleUIController::ShowGameOverScreen() {
    if (!announcementView) return;
    announcementView->Init(Text("ui_defeat"), Text("ui_mission_failed"), false, StoryEnergy() > 0);
    announcementView->Show();
}

void BattleUIController::OnMenuButtonClick() {
    if (!menuView) return;
    // Checked at each opening, since the energy may have changed since the menu was last shown.
    if (menuView->restartMission) menuView->restartMission->interactable = StoryEnergy() > 0;
    ShowDialogue(*menuView);
}

// The announcement's retry and the menu's restart both end here, once the player has confirmed.
void BattleUIController::OnRetryClick() {
    if (GameManager* manager = GameManager::Instance.get()) manager->ResetGameState();
}

void BattleUIController::HideVisibleDialogues() {
    for (DialogueView* view : Dialogues())
        if (view->isVisible) view->Hide();
}

// Swaps windows: what is visible is hidden at once, and the new view is shown from a coroutine so
// that the two do not happen in the same call.
void BattleUIController::ShowDialogue(DialogueView& view) {
    HideVisibleDialogues();
    // Held by Ref because the view may be gone when the coroutine resumes; ShowAfterHide tests it
    // before use.
    StartCoroutine(ShowAfterHide(engine::Ref<DialogueView>(&view)));
}

engine::Coroutine BattleUIController::ShowAfterHide(engine::Ref<DialogueView> view) {
    co_await engine::WaitSeconds{0};
    if (view) view->Show();
}

// --- Look-ahead -------------------------------------------------------------------------------

void BattleUIController::LookAhead(int dir) {
    // isLookingAhead stays set for a while after the component is switched off, so both are
    // tested: without the second, a new look could begin while the view is still settling.
    if (!lookAhead || lookAhead->enabled() || isLookingAhead) return;
    lookAhead->SetEnabled(true);
    lookAhead->direction = static_cast<float>(dir);
    StartCoroutine(AfterLook(dir));
}

// Takes 1 for up (Q or the top button) and -1 for down (E or the bottom one). A button that
// UpdateLook has hidden counts as released even if it still reports a press, so it cannot keep a
// look going.
bool BattleUIController::LookHeld(int dir) const {
    const engine::Input& input = world().input();
    const engine::Button* button = dir == 1 ? lookTop : lookBot;
    return input.GetKey(dir == 1 ? engine::Key::Q : engine::Key::E) ||
           (button && button->gameObject().activeInHierarchy() && button->pressed());
}

// A look lasts at least LOOK_SECONDS, then for as long as its key or button is held. The flag is
// cleared only after SETTLE_SECONDS more; until then holdsPiece tells the manager that a look is
// on.
engine::Coroutine BattleUIController::AfterLook(int dir) {
    isLookingAhead = true;
    co_await engine::WaitSeconds{LOOK_SECONDS};
    // Made before the wait, so the routine's frame holds no lambda (a type without linkage).
    engine::WaitUntil released{[this, dir] { return !LookHeld(dir); }};
    co_await released;
    if (lookAhead) lookAhead->SetEnabled(false);
    co_await engine::WaitSeconds{SETTLE_SECONDS};
    isLookingAhead = false;
}

// Runs every frame. Its play test is false while the level is being set up and once the mission
// has an outcome: the buttons are then hidden and no look can start.
void BattleUIController::UpdateLook() {
    const GameManager* manager = GameManager::Instance.get();
    const bool playing = manager && !manager->doingSetup && manager->outcome() == MissionOutcome::None;
    if (playerCamera) {
        const float y = playerCamera->position().y;
        const float low = playerCamera->MinPosition().y, high = playerCamera->MaxPosition().y;
        // A button shows only while the camera is more than `offset` from its limit on that side,
        // so there is none for a direction with nothing left to see.
        if (lookBot) lookBot->gameObject().SetActive(playing && std::abs(y - low) > offset);
        if (lookTop) lookTop->gameObject().SetActive(playing && std::abs(y - high) > offset);
    }
    if (!playing) return;
    const engine::Input& input = world().input();
    if (input.GetKeyDown(engine::Key::Q)) LookAhead(1);
    else if (input.GetKeyDown(engine::Key::E)) LookAhead(-1);
    // A press, not the click, starts a look, so holding the button keeps the view pushed.
    const bool topPressed = lookTop && lookTop->pressed(), botPressed = lookBot && lookBot->pressed();
    // Comparing with the last frame makes a held button count as one press.
    if (topPressed && !lookTopWasPressed_) LookAhead(1);
    if (botPressed && !lookBotWasPressed_) LookAhead(-1);
    lookTopWasPressed_ = topPressed;
    lookBotWasPressed_ = botPressed;
}

// The layout is redone only when the HUD's size, the window or the interface size differs from the
// last arrangement, as it measures a good deal of text. Without a canvas it does nothing and tries
// again next frame.
void BattleUIController::Update() {
    UpdateLook();
    const auto* rect = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    const engine::Vector2 size = rect->rect().Size(), screen = canvas->screenSize();
    const float zoom = SettingsManager::UiScale(SettingsManager::Current());
    if (arrangedSize_ == size && arrangedScreen_ == screen && arrangedZoom_ == zoom) return;
    arrangedSize_ = size;
    arrangedScreen_ = screen;
    arrangedZoom_ = zoom;
    Arrange(size, screen, zoom);
}

void BattleUIController::Arrange(engine::Vector2 size, engine::Vector2 screen, float zoom) {
    // The window's width is a divisor below, so an empty window keeps the old layout.
    if (screen.x <= 0 || screen.y <= 0) return;
    // The board leaves the bands (tall) or columns (wide) beside it to the labels and
    // buttons, in window pixels; here they are in layout units, which the interface size
    // already enlarges. The minimap and the margins grow less than the text does, so the
    // text keeps room beside them.
    const engine::RectF board = BoardView::Viewport(screen.x, screen.y, nullptr, zoom);
    // A layout 720 wide in a window of 1080 pixels gives 2/3, so a band of 90 pixels is 60 units
    // high.
    const float units = size.x / screen.x;  // layout units per pixel
    // At zoom 1 this is 1. At 1.5 it is 1.15 / 1.5, about 0.77: the map takes some 159 units
    // instead of 208, which on screen is 15% larger while the text is 50% larger.
    const float less = (1 + 0.3f * (zoom - 1)) / zoom;
    const bool wide = size.x > size.y;
    const float margin = (wide ? 20 : 30) * less, mapSide = 208 * less;
    // Beside a wide layout's columns the level card may cover only the board, less 20; in a tall
    // one it may use the layout's width, less 40.
    cardRoom_ = wide ? board.w * units - 20 : size.x - 40;
    if (minimap) minimap->localScale = {less, less};
    if (wide) {
        const float left = board.x * units, right = (screen.x - board.Right()) * units;
        // Left edge, width, top and the most lines for an objective name that runs across the
        // column: three here, two in the band over a tall layout's board.
        hud_ = {margin, left - 2 * margin, -24 * less, 3};
        // The minimap in the middle of the column right of the board, the look buttons under it.
        const float mapInset = (right - mapSide) / 2;
        // Place is given the unscaled 208, as localScale already shrinks the map; mapSide is what
        // it then covers. With 300 units to the right of the board at zoom 1, the inset is 46 on
        // both sides.
        if (minimap) minimap->Place({1, 1}, {208, 208}, {-mapInset, -24 * less}, {1, 1});
        const engine::Vector2 button{std::min(260.0f, right - 2 * margin), 76};
        // Measured down from the top: at zoom 1 the map begins at -24 and is 208 high, and 30 more
        // puts the first button at -262.
        const float x = -(right - button.x) / 2, y = -24 * less - mapSide - 30 * less;
        if (lookTop) lookTop->rectTransform().Place({1, 1}, button, {x, y}, {1, 1});
        if (lookBot) lookBot->rectTransform().Place({1, 1}, button, {x, y - button.y - 14}, {1, 1});
    } else {
        // The minimap at the right of the band above the board, the labels left of it; the
        // look buttons side by side in the band below.
        if (minimap) minimap->Place({1, 1}, {208, 208}, {-margin, -40 * less}, {1, 1});
        // Three margins: left of the labels, between labels and map, and right of the map. At 720
        // wide and zoom 1 that leaves 720 - 90 - 208 = 422 for the labels.
        hud_ = {margin, size.x - 3 * margin - mapSide, -24 * less, 2};
        const float bottom = (screen.y - board.Bottom()) * units;
        // The height leaves 12 (scaled) above and below: in a band of 90 at zoom 1 the buttons are
        // 66 high and sit 12 from the bottom.
        const engine::Vector2 button{std::min(300.0f, (size.x - 3 * margin) / 2), std::min(80.0f, bottom - 2 * 12 * less)};
        const float y = (bottom - button.y) / 2;
        // Each centre is half a button and half a margin from the middle: with 300 and 30 that is
        // 165 either way, which leaves a gap of 30.
        if (lookTop) lookTop->rectTransform().Place({0.5f, 0}, button, {-(button.x + margin) / 2, y}, {0.5f, 0});
        if (lookBot) lookBot->rectTransform().Place({0.5f, 0}, button, {(button.x + margin) / 2, y}, {0.5f, 0});
    }
    // These two read hud_ and cardRoom_, so they must follow the branches above.
    PlaceLabels();
    PlaceCard();
}

namespace {

// The widest single word of a label's text: what its box must hold for the text to wrap
// between words only.
float WidestWord(engine::Label& label) {
    // Each word is put into the label itself, so it is measured with that label's own font and
    // settings. The full text is kept here to be put back.
    const std::string whole = label.text;
    float widest = 0;
    for (std::size_t start = 0; start < whole.size();) {
        std::size_t end = whole.find_first_of(" \n", start);
        if (end == std::string::npos) end = whole.size();
        // Two separators in a row enclose an empty word, which is skipped. An empty text gives 0.
        if (end > start) {
            label.text = whole.substr(start, end - start);
            widest = std::max(widest, label.PreferredWidth());
        }
        start = end + 1;
    }
    // Without this the label would go on showing its last word.
    label.text = whole;
    return widest;
}

// The length in bytes of the UTF-8 character that starts at `at`.
std::size_t CharLength(const std::string& text, std::size_t at) {
    // The first byte tells the length: 0x41 stands alone, 0xC3 starts two bytes, 0xE2 three and
    // 0xF0 four. A character cut off by the end of the text is limited to the bytes that are
    // there, so the result never runs past the end.
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

// `text` with every word wider than `width` split by a hyphen and a line break where it
// must be, as the label would otherwise break it between two letters with no sign of it.
std::string Hyphenated(engine::Label& label, const std::string& text, float width) {
    // The label is used as a ruler and is left holding the last piece measured, so the caller must
    // set its text afterwards.
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // Cuts heads off the word until the rest fits. If "trans-" is the longest that fits,
        // "transmitter" adds "trans-" and a line break to the result, and "mitter" is measured
        // next.
        for (;;) {
            label.text = word;
            if (label.PreferredWidth() <= width) break;
            std::size_t fits = 0;  // bytes of the longest head that fits with its hyphen
            // Advances by whole characters, so a cut never falls inside a UTF-8 sequence. The
            // hyphen is measured with the head, since it has to fit on the same line.
            for (std::size_t at = 0; at < word.size();) {
                const std::size_t next = at + CharLength(word, at);
                label.text = word.substr(0, next) + "-";
                if (label.PreferredWidth() > width) break;
                fits = at = next;
            }
            // When not even one character fits, nothing would be removed and the loop would never
            // end; the word is then left whole.
            if (fits == 0 || fits == word.size()) break;  // one letter per line would not help
            out += word.substr(0, fits) + "-\n";
            word.erase(0, fits);
        }
        out += word;
        if (end < text.size()) out += ' ';
        start = end + 1;
    }
    return out;
}

}  // namespace

// Called by Arrange and at every change of the counts, so it works everything out afresh from
// hud_. `y` runs downward from the top as a negative offset, and the fuel row goes wherever the
// objective ends.
void BattleUIController::PlaceLabels() {
    // The objective's caption over its count and name ("3/5 relay parts": the tags are
    // worded to follow a number), then the fuel's caption and its value after it. Most of a
    // letter's height stands between a caption or count and what follows it on its line.
    constexpr float GAP = 24, ROW = 44;
    // The floor of 60 keeps the widths below from reaching zero in a very narrow column.
    const float left = hud_.left, width = std::max(hud_.width, 60.0f);
    float y = hud_.top;
    // Includes the gap after the count, so the name can begin right at the end of this width. The
    // text's own share is limited to 120.
    const float countWidth = collectablesText ? std::min(collectablesText->PreferredWidth(), 120.0f) + GAP : 0;
    engine::Label* name = missionObjectiveText;
    // Undoes the hyphens of an earlier, narrower layout before anything is measured.
    if (name) name->SetText(objectiveName_);
    // A box this wide never wraps, so `line` is the height of a single line. The limit of 2.5
    // lines below then accepts a name on two lines and refuses one on three, with half a line to
    // spare for rounding.
    const float line = name ? name->PreferredHeight(1e6f) : 0, beside = width - countWidth;
    // Beside the count while it wraps there between words into two lines at most; otherwise
    // across the column under the caption, with the count after the caption.
    const bool nameBeside = !name || (beside > 0 && WidestWord(*name) <= beside && name->PreferredHeight(beside) <= 2.5f * line);
    if (nameBeside) {
        if (objectiveLabel) objectiveLabel->rectTransform().Place({0, 1}, {width, ROW}, {left, y}, {0, 1});
        y -= ROW;
        if (collectablesText) collectablesText->rectTransform().Place({0, 1}, {countWidth, ROW}, {left, y}, {0, 1});
        if (name) name->rectTransform().Place({0, 1}, {beside, 84}, {left + countWidth, y + 2}, {0, 1});
        // Clears the name's box of 84, which starts 2 higher, before the fuel row.
        y -= 90;
    } else {
        // The caption gives way to the count: it gets its own width, or what the count leaves if
        // that is less.
        const float caption = objectiveLabel ? std::min(objectiveLabel->PreferredWidth() + 2, width - countWidth) : 0;
        if (objectiveLabel) objectiveLabel->rectTransform().Place({0, 1}, {caption, ROW}, {left, y}, {0, 1});
        if (collectablesText) collectablesText->rectTransform().Place({0, 1}, {countWidth, ROW}, {left + caption + GAP, y}, {0, 1});
        y -= ROW;
        // `name` is set here, since a missing one takes the branch above. Hyphens are needed only
        // when a word is wider than the full column; other names wrap between words.
        if (WidestWord(*name) > width) name->SetText(Hyphenated(*name, objectiveName_, width));
        // At most hud_.lines and a half, so a long name cannot push the fuel row down without
        // limit: with 3 lines of 36 the cap is 126.
        const float height = std::min(name->PreferredHeight(width), (static_cast<float>(hud_.lines) + 0.5f) * line);
        name->rectTransform().Place({0, 1}, {width, height + 4}, {left, y}, {0, 1});
        y -= height + 8;
    }
    // The caption stops 40 short of the column's width, and the value's box is never narrower than
    // 40. The value is placed only when there is a caption to follow.
    if (foodLabel) {
        const float caption = std::min(foodLabel->PreferredWidth() + 2, width - 40);
        foodLabel->rectTransform().Place({0, 1}, {caption, ROW}, {left, y}, {0, 1});
        if (foodText)
            foodText->rectTransform().Place({0, 1}, {std::max(width - caption - GAP, 40.0f), ROW}, {left + caption + GAP, y},
                                            {0, 1});
    }
}

// Gives the lower left corner of a cell's square on the map. With a tileSize of 26, (3.9, 0) falls
// in column 3 and gives (78, 0). Outside the map it returns false and leaves `out` as it was.
bool MiniMap::GridToMiniMapPos(engine::Vector2 cell, engine::Vector2& out) const {
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);  // toward zero
    // The cast turns -0.4 into 0, so a position slightly below zero still counts as the first
    // cell; from -1 down it is off the map.
    if (cell.x <= -1 || cell.y <= -1 || x < 0 || y < 0 || x >= CELLS || y >= CELLS) return false;
    out = {static_cast<float>(x * tileSize), static_cast<float>(y * tileSize)};
    return true;
}

void MiniMap::Update() {
    const GameManager* manager = GameManager::Instance.get();
    if (!manager || !manager->board()) return;
    engine::Vector2 at;
    // A position off the map leaves the marker where it last stood.
    if (playerMarker && GridToMiniMapPos(manager->PlayerPosition(), at))
        playerMarker->Place({0, 0}, {static_cast<float>(tileSize - 2), static_cast<float>(tileSize - 2)}, at, {0, 0});
    // Read every frame, so the marker follows when another level brings another board.
    const engine::GridCell exit = manager->board()->layout().exit.cell;
    if (exitMarker && GridToMiniMapPos({static_cast<float>(exit.x), static_cast<float>(exit.y)}, at))
        exitMarker->Place({0, 0}, {static_cast<float>(tileSize - 2), static_cast<float>(tileSize - 2)}, at, {0, 0});
    if (!viewFrame) return;
    const engine::RectF view = ViewOnMap();
    // The frame is hidden when the camera gives no view, and comes back by itself once there is
    // one.
    viewFrame->gameObject().SetActive(!view.Empty());
    if (!view.Empty()) viewFrame->Place({0, 0}, {view.w, view.h}, {view.x, view.y}, {0, 0});
}

engine::RectF MiniMap::ViewOnMap() const {
    if (!camera || camera->pixelsPerUnit() <= 0) return {};
    // Cell i spans i - 0.5 .. i + 0.5 on the board and i * tileSize .. (i + 1) * tileSize
    // here (the last pixel of each is the gap between cells).
    const engine::Vector2 centre = camera->position(), half = camera->viewSize() / 2;
    // The end of the last cell without its gap: 8 cells of 26 give 206.
    const float edge = static_cast<float>(CELLS * tileSize) - 2;
    // With tiles of 26, a view centred on 3.5 that reaches 2 either way runs from 1.5 to 5.5,
    // which becomes 52 to 156 on the map. The clamp cuts off what lies beyond the board.
    auto toMap = [this, edge](float v) { return std::clamp((v + 0.5f) * static_cast<float>(tileSize), 0.0f, edge); };
    const float x0 = toMap(centre.x - half.x), x1 = toMap(centre.x + half.x);
    const float y0 = toMap(centre.y - half.y), y1 = toMap(centre.y + half.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Creates the objects and connects them. The callbacks keep pointers and references to this
// scene's components, so they must not be used after the scene is gone.
void BuildBattleScene(engine::Scene& scene) {
    AddGamebookManager(scene);
    AddSettingsAndSound(scene);
    // The board camera follows the piece; the look-ahead pushes it for a look.
    engine::GameObject& cameraObject = scene.CreateObject("Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera2D>();
    auto& lookAhead = cameraObject.AddComponent<engine::LookAhead>();
    // The manager is looked up at each call because it is created further down. Until it has a
    // board there is no target.
    camera.target = []() -> std::optional<engine::Vector2> {
        const GameManager* manager = GameManager::Instance.get();
        if (!manager || !manager->board()) return std::nullopt;
        return manager->PlayerPosition();
    };
    BoardView* view = &scene.CreateObject("Board").AddComponent<BoardView>();
    view->camera = &camera;
    // Effects over the board and under the labels and windows; pools sized once here.
    engine::GameObject& fxObject = scene.CreateObject("Effects");
    auto& effects = fxObject.AddComponent<BattleEffects>();
    effects.view = view;
    effects.particles = &fxObject.AddComponent<engine::ParticleSystem>();
    effects.particles->Reserve(48, 4096);
    effects.texts = &fxObject.AddComponent<engine::FloatingTexts>();
    effects.texts->Reserve(24);
    // Positions are given on the board; the view converts them when asked, so the effects stay on
    // their cells as the camera moves.
    effects.particles->toScreen = [view](float x, float y) { return view->ToWindow(x, y); };
    effects.texts->toScreen = [view](float x, float y) { return view->ToWindow(x, y); };

    engine::Canvas& canvas = ui::CreateCanvas(scene, "Canvas", {720, 1280}, 0.5f);
    canvas.gameObject().AddComponent<InterfaceScale>();
    engine::RectTransform& hudRect = ui::CreateRect(canvas.gameObject(), "Hud");
    // Fills the canvas, so the size that Update reads from this rectangle is the whole layout's.
    hudRect.Stretch();
    auto& hud = hudRect.gameObject().AddComponent<BattleUIController>();
    hud.effects = &effects;
    hud.playerCamera = &camera;
    hud.lookAhead = &lookAhead;
    // The sizes here and on the labels below are only a start; Arrange replaces them at the first
    // Update that finds a canvas.
    hud.lookTop = &mainstyle::MakeFramedButton(hudRect.gameObject(), "LookUp", {300, 80}, 24);
    hud.lookBot = &mainstyle::MakeFramedButton(hudRect.gameObject(), "LookDown", {300, 80}, 24);
    hud.objectiveLabel = &HudLabel(hudRect.gameObject(), "ObjectiveCaption");
    hud.objectiveLabel->upperCase = true;
    hud.collectablesText = &HudLabel(hudRect.gameObject(), "Collectables");
    hud.collectablesText->color = Look().amber;
    hud.missionObjectiveText = &HudLabel(hudRect.gameObject(), "Objective", 30);
    // The name can take several lines and has to grow downward from the count's line, while the
    // other labels stay centred in a single row.
    hud.missionObjectiveText->verticalAlignment = engine::TextVAlign::Top;
    hud.missionObjectiveText->lineSpacing = 0.95f;
    hud.foodLabel = &HudLabel(hudRect.gameObject(), "FuelCaption");
    hud.foodLabel->upperCase = true;
    hud.foodText = &HudLabel(hudRect.gameObject(), "Fuel");
    hud.foodText->color = Look().amber;

    // The level card: a framed band across the middle with the level over it.
    engine::UiImage& card = ui::CreateImage(hudRect.gameObject(), "LevelCard", engine::UiColor::White(), {620, 170});
    card.sprite = Look().panelSprite;
    card.type = engine::ImageType::Sliced;
    card.border = {32, 32, 32, 32};
    card.rectTransform().Place({0.5f, 0.5f}, {620, 170});
    engine::Label& cardText = ui::CreateLabel(card.gameObject(), "Text", "", 60, {580, 150});
    cardText.rectTransform().Stretch({20, 20, 10, 10});
    cardText.alignment = engine::TextAlign::Center;
    cardText.verticalAlignment = engine::TextVAlign::Middle;
    cardText.color = Look().amber;
    cardText.shadow = true;
    cardText.upperCase = true;
    cardText.font = engine::fonts::FANCY;
    // Hidden until OnLevelLoadedUI shows it, and hidden again by HideLevelImage.
    card.gameObject().SetActive(false);
    hud.levelImage = &card.gameObject();
    hud.levelText = &cardText;

    // The minimap, in the band above the board or the column beside it.
    engine::RectTransform& map = ui::CreateRect(hudRect.gameObject(), "Map", {208, 208});
    auto& minimap = map.gameObject().AddComponent<MiniMap>();
    // Squares of 24 at steps of 26 leave gaps of 2, and 8 of them fill the 208 of the map. The
    // step has to agree with MiniMap's tileSize, or the markers miss their squares.
    for (int i = 0; i < MiniMap::CELLS; ++i)
        for (int j = 0; j < MiniMap::CELLS; ++j)
            ui::CreateImage(map.gameObject(), "Cell", engine::UiColor::Rgb(30, 52, 70, 200), {24, 24})
                .rectTransform()
                .Place({0, 0}, {24, 24}, {i * 26.0f, j * 26.0f}, {0, 0});
    minimap.camera = &camera;
    minimap.viewFrame = &ui::CreateImage(map.gameObject(), "View", engine::UiColor::Rgb(255, 255, 255, 60), {24, 24}).rectTransform();
    minimap.exitMarker = &ui::CreateImage(map.gameObject(), "Exit", engine::UiColor::Rgb(90, 220, 160), {24, 24}).rectTransform();
    minimap.playerMarker = &ui::CreateImage(map.gameObject(), "Player", Look().amber, {24, 24}).rectTransform();
    // Starting places only; MiniMap::Update moves both once there is a board.
    minimap.exitMarker->Place({0, 0}, {24, 24}, {7 * 26.0f, 7 * 26.0f}, {0, 0});
    minimap.playerMarker->Place({0, 0}, {24, 24}, {0, 0}, {0, 0});
    hud.minimap = &map;

    engine::GameObject& controller = scene.CreateObject("GameManager");
    auto& manager = controller.AddComponent<GameManager>();
    // The windows that Escape closes, in this order; the modal dialog joins after them.
    hud.menuView = &BuildOverlayMenuView(hudRect.gameObject());
    hud.tipsView = &BuildTipsView(hudRect.gameObject());
    hud.optionsView = scene.world().Instantiate(OptionsViewTemplate(), &hudRect.gameObject()).GetComponent<OptionsView>();
    for (DialogueView* window : {static_cast<DialogueView*>(hud.menuView), static_cast<DialogueView*>(hud.tipsView),
                                 static_cast<DialogueView*>(hud.optionsView)})
        if (window) manager.AddWindow(*window);
    hud.announcementView = &BuildAnnouncementView(hudRect.gameObject());
    // Given to the manager by a call of its own, not through AddWindow, so it does not join the
    // windows listed above.
    manager.SetAnnouncement(*hud.announcementView);
    // The victory's orb glows on the announcement's panel, behind its herald; the fireworks
    // burst over everything, the window's shade included.
    engine::GameObject* heraldParent = hud.announcementView->victoryHerald ? hud.announcementView->victoryHerald->parent() : nullptr;
    // With no herald, or one without a parent, the orb's system goes on the effects object as a
    // second one beside `particles`.
    effects.glow = &(heraldParent ? *heraldParent : fxObject).AddComponent<engine::ParticleSystem>();
    effects.glow->Reserve(2, 256);
    effects.fireworks = &scene.CreateObject("Fireworks").AddComponent<engine::ParticleSystem>();
    effects.fireworks->Reserve(8, 1024);
    for (engine::ParticleSystem* layer : {effects.glow, effects.fireworks})
        layer->toScreen = [view](float x, float y) { return view->ToWindow(x, y); };

    controller.AddComponent<ModalController>().modalViewPrafab = ModalViewTemplate(ObjectivePictures());
    SceneTransition::On(controller);
    // From here on the manager drives the HUD: a loaded level shows the card, the end of its setup
    // hides it, and every change of the counts refreshes the labels.
    manager.screen.onLevelLoaded = [&hud](int level) { hud.OnLevelLoadedUI(level); };
    manager.screen.onSetupEnded = [&hud] { hud.HideLevelImage(); };
    manager.screen.onCountsChanged = [&hud](int food, int items, int maxItems) { hud.ShowCounts(food, items, maxItems); };
    manager.screen.showVictoryScreen = [&hud] { hud.ShowVictoryScreen(); };
    // The flag is ignored: either kind of defeat shows the same window.
    manager.screen.showGameOverScreen = [&hud](bool) { hud.ShowGameOverScreen(); };
    manager.screen.onBackKey = [&hud] { hud.OnMenuButtonClick(); };
    // True through the settling time as well, not only while the view is pushed.
    manager.screen.holdsPiece = [&hud] { return hud.isLookingAhead; };
    manager.screen.onEffect = [&effects](BattleEffect effect, engine::Vector2 cell, int amount) {
        effects.Show(effect, cell, amount);
    };
    // Lets the input turn a point in the window into a cell through the same view that draws the
    // board.
    manager.input.cellAt = [view](engine::Vector2 p) { return view->CellAt(p); };
}

}  // namespace Kelvane
