/*
 * Builds three of the battle's windows in code and runs the input of two of them. Each builder
 * gets a shaded, framed panel from one shared helper, puts the view component on the window's root
 * and the visible widgets on the panel, then stores the widgets' pointers in the view. The tips
 * window keeps no index of its current page: the tab button that cannot be pressed is the record,
 * written when a page is chosen and read back for Next and for speech. Init fills the
 * announcement.
 */
#include "game/battle/BattleWindows.h"

#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/ClickSound.h"
#include "game/shell/ModalController.h"
#include "game/shell/SpeechManager.h"
#include "game/storage/LocalStorage.h"
#include "game/ui/WindowAnimations.h"
#include "game/ui/FitInCanvas.h"

namespace Kelvane {

namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Label;
using engine::UiColor;
using engine::UiImage;


// The label starts with no text. Upper case is the default; running text passes false to keep its
// own case.
Label& Caption(GameObject& parent, const char* name, float size, UiColor color, bool upper = true) {
    Label& label = ui::CreateLabel(parent, name, "", size);
    label.color = color;
    label.upperCase = upper;
    label.alignment = engine::TextAlign::Center;
    label.verticalAlignment = engine::TextVAlign::Middle;
    label.font = engine::fonts::SANS;
    return label;
}

// The window object: full-screen shade and a framed panel of `size`; returns the panel.
GameObject& WindowRoot(GameObject& parent, const char* name, engine::Vector2 size, GameObject*& root) {
    // The stretched root carries the animator and the focus navigator, so they belong to the
    // window as a whole and not to the panel alone.
    engine::RectTransform& rect = ui::CreateRect(parent, name);
    rect.Stretch();
    GameObject& object = rect.gameObject();
    object.AddComponent<engine::CanvasGroup>();
    object.AddComponent<engine::Animator>().SetController(WindowController(name, 0.25f));
    object.AddComponent<FocusNavigator>();
    // The negative insets carry the shade 3000 units past the root on each side, so its edges lie
    // well outside the parent's area.
    ui::CreateImage(object, "Dim", UiColor::Rgb(0, 0, 5, 170)).rectTransform().Stretch({-3000, -3000, -3000, -3000});
    UiImage& panel = ui::CreateImage(object, "Panel", UiColor::White());
    panel.sprite = Look().panelSprite;
    panel.type = engine::ImageType::Sliced;
    panel.border = {32, 32, 32, 32};
    panel.rectTransform().Place({0.5f, 0.5f}, size);
    panel.gameObject().AddComponent<FitInCanvas>();
    // Two objects go back to the builder: the root through the reference, to take the view
    // component, and the panel as the result, to hold the widgets.
    root = &object;
    return panel.gameObject();
}

Label& Title(GameObject& panel, float width) {
    // Hangs from the middle of the panel's top edge, 28 units down. Taking 80 from the width
    // leaves 40 on each side, so a panel 660 wide gets a title box of 580.
    Label& title = Caption(panel, "Title", 40, Look().amber);
    title.font = engine::fonts::FANCY;
    title.rectTransform().Place({0.5f, 1}, {width - 80, 60}, {0, -28}, {0.5f, 1});
    return title;
}

}  // namespace

// --- AnnouncementView ------------------------------------------------------------------------

void AnnouncementView::Init(const std::string& title, const std::string& text, bool victory, bool canRetry) {
    // Widgets that were not set are skipped. Without canRetry the retry button stays in place but
    // cannot be pressed.
    isVictory = victory;
    if (announcemenTitle) announcemenTitle->SetText(title);
    if (announcementText) announcementText->SetText(text);
    if (victoryHerald) victoryHerald->SetActive(victory);
    if (retryBtn) retryBtn->interactable = canRetry;
}

void AnnouncementView::Update() {
    // Not while the retry question stands over it: its Return is the question's "yes".
    if (const ModalController* modal = ModalController::Instance.get(); modal && modal->IsOpen()) return;
    // Submit raises the Continue button's own onClick, so the key runs the same subscribers as a
    // click. It is ignored while the window is hidden or FocusHeld is true for it.
    if (isVisible && continueBtn && !FocusHeld(gameObject()) && world().input().GetButtonDown("Submit"))
        continueBtn->onClick.Invoke();
}

AnnouncementView& BuildAnnouncementView(GameObject& parent) {
    constexpr float W = 600, H = 620;
    GameObject* root = nullptr;
    GameObject& panel = WindowRoot(parent, "AnnouncementView", {W, H}, root);
    auto& view = root->AddComponent<AnnouncementView>();
    UiImage& herald = ui::CreateImage(panel, "VictoryHerald", UiColor::White(), {220, 220});
    herald.sprite = "art/battle/victory_herald.png";
    herald.preserveAspect = true;
    herald.rectTransform().Place({0.5f, 1}, {220, 220}, {0, -100}, {0.5f, 1});
    view.victoryHerald = &herald.gameObject();
    view.announcemenTitle = &Title(panel, W);
    // Replaces the size and box that Title gave. The taller box ends at 28 + 72 = 100 units from
    // the top, just where the herald begins, so move the two together.
    view.announcemenTitle->fontSize = 52;
    view.announcemenTitle->rectTransform().Place({0.5f, 1}, {W - 80, 72}, {0, -28}, {0.5f, 1});
    view.announcementText = &Caption(panel, "Text", 28, Look().text);
    view.announcementText->rectTransform().Place({0.5f, 0}, {W - 80, 130}, {0, 120}, {0.5f, 0});
    view.continueBtn = &mainstyle::MakeFramedButton(panel, "Continue", {250, 68}, 24);
    // With centres 140 to either side and a width of 250, the two buttons leave a gap of 30
    // between them.
    view.continueBtn->rectTransform().Place({0.5f, 0}, {250, 68}, {140, 34}, {0.5f, 0});
    view.retryBtn = &mainstyle::MakeFramedButton(panel, "Retry", {250, 68}, 24);
    view.retryBtn->rectTransform().Place({0.5f, 0}, {250, 68}, {-140, 34}, {0.5f, 0});
    return view;
}

// --- OverlayMenuView -------------------------------------------------------------------------

OverlayMenuView& BuildOverlayMenuView(GameObject& parent) {
    constexpr float W = 560, H = 660;
    GameObject* root = nullptr;
    GameObject& panel = WindowRoot(parent, "OverlayMenuView", {W, H}, root);
    auto& view = root->AddComponent<OverlayMenuView>();
    view.title = &Title(panel, W);
    // Entry i here pairs with entry i of the names, and the order is also the order on screen from
    // the top. A new button needs both lists and the loop's count changed.
    engine::Button** buttons[] = {&view.resumeGame,    &view.objectivesMission, &view.showTips,
                                  &view.options,       &view.restartMission,    &view.quitMission};
    const char* names[] = {"Resume", "Objective", "Tips", "Options", "Restart", "Quit"};
    for (int i = 0; i < 6; ++i) {
        engine::Button& button = mainstyle::MakeFramedButton(panel, names[i], {400, 72}, 26);
        // Steps of 86 leave 14 units between buttons 72 high. The sixth starts 542 down and ends
        // at 614, inside the panel's 660.
        button.rectTransform().Place({0.5f, 1}, {400, 72}, {0, -112.0f - 86.0f * i}, {0.5f, 1});
        *buttons[i] = &button;
    }
    return view;
}

// --- TipsView --------------------------------------------------------------------------------

void TipsView::Start() {
    // Each handler captures i by value, so it keeps its own tab number after the loop has ended.
    for (int i = 0; i < TAB_COUNT; ++i)
        if (tabButtons[i])
            subs_.push_back(tabButtons[i]->onClick.Subscribe([this, i] {
                // The tab must change before SpeakTab runs, because SpeakTab looks up the current
                // tab from the buttons.
                SetTabActive(i);
                SpeakTab();
                PlayClickSound(world());
            }));
    if (nextBtn) subs_.push_back(nextBtn->onClick.Subscribe([this] { OnNextButtonClick(); }));
    if (closeBtn) subs_.push_back(closeBtn->onClick.Subscribe([this] { OnCloseButtonClick(); }));
    if (showTipsToggle)
        subs_.push_back(showTipsToggle->onValueChanged.Subscribe([this](bool on) {
            if (auto* prefs = world().services().Find<LocalStorage>()) prefs->SetShowTips(on);
            PlayClickSound(world());
        }));
    // Opens the first page, with no sound or speech, and gives the lookup its one disabled button.
    SetTabActive(0);
}

// Disabling the chosen button also records it as current, so nothing else may disable a tab
// button. An index outside the range hides every page and leaves no tab current.
void TipsView::SetTabActive(int index) {
    for (int i = 0; i < TAB_COUNT; ++i) {
        if (tabContainers[i]) tabContainers[i]->SetActive(i == index);
        if (tabButtons[i]) tabButtons[i]->interactable = i != index;
    }
}

int TipsView::GetCurrentActiveTabIndex() const {
    for (int i = 0; i < TAB_COUNT; ++i)
        if (tabButtons[i] && !tabButtons[i]->interactable) return i;
    // No tab is current. Callers must check for this value before using it as an index.
    return TAB_COUNT;
}

void TipsView::OnNextButtonClick() {
    const int active = GetCurrentActiveTabIndex();
    // Stops on the last page and also when no tab is current, since TAB_COUNT passes the same
    // test.
    if (active >= TAB_COUNT - 1) return;
    PlayClickSound(world());
    SetTabActive(active + 1);
    SpeakTab();
}

void TipsView::SpeakTab() {
    const int active = GetCurrentActiveTabIndex();
    SpeechManager* speech = SpeechManager::Instance.get();
    // The range test must come before tabContainers is indexed, as the lookup may return
    // TAB_COUNT.
    if (!speech || active >= TAB_COUNT || !tabContainers[active]) return;
    speech->SayInWindow(*this, SpeechManager::CaptionOf(*tabContainers[active]));
}

void TipsView::Show() {
    // Reads the stored setting at each showing, so the toggle agrees with it even if it was
    // changed elsewhere.
    if (showTipsToggle)
        if (auto* prefs = world().services().Find<LocalStorage>()) showTipsToggle->SetIsOn(prefs->showTips(), false);
    DialogueView::Show();
}

void TipsView::Update() {
    DialogueView::Update();
    // Checked on each update, so Next follows a page chosen by its tab as well as one reached by
    // Next itself.
    if (nextBtn) nextBtn->interactable = GetCurrentActiveTabIndex() < TAB_COUNT - 1;
}

TipsView& BuildTipsView(GameObject& parent) {
    constexpr float W = 660, H = 760;
    GameObject* root = nullptr;
    GameObject& panel = WindowRoot(parent, "TipsView", {W, H}, root);
    auto& view = root->AddComponent<TipsView>();
    view.title = &Title(panel, W);
    // Tabs in two rows (three and two), so long captions of any language fit.
    for (int i = 0; i < TipsView::TAB_COUNT; ++i) {
        const int row = i / 3, col = i % 3;
        const float rowWidth = row == 0 ? 3 : 2;
        engine::Button& tab = mainstyle::MakeFramedButton(panel, ("Tab" + std::to_string(i)).c_str(), {192, 58}, 18);
        // Centres each row on the panel. Tabs 0 to 2 get x offsets -200, 0 and 200; tabs 3 and 4
        // get -100 and 100, one row lower at -166.
        tab.rectTransform().Place({0.5f, 1}, {192, 58}, {(col - (rowWidth - 1) / 2) * 200.0f, -100.0f - 66.0f * row},
                                  {0.5f, 1});
        StyleCurrentTab(tab, Look());
        view.tabButtons[i] = &tab;
    }
    // The order ties each text to its tab: entry i is the label on page i, which tab i shows.
    engine::Label** tips[] = {&view.tipMovement, &view.tipEnergy, &view.tipEnemies, &view.tipMissionObjective,
                              &view.tipLevelExit};
    for (int i = 0; i < TipsView::TAB_COUNT; ++i) {
        engine::RectTransform& page = ui::CreateRect(panel, ("Page" + std::to_string(i)).c_str());
        // The insets of 250 and 190 keep the text clear of the second tab row, which ends 224
        // below the top, and of the toggle, which reaches 168 above the bottom.
        page.Stretch({44, 44, 250, 190});
        Label& tip = Caption(page.gameObject(), "Tip", 26, Look().text, false);
        tip.alignment = engine::TextAlign::Left;
        tip.verticalAlignment = engine::TextVAlign::Top;
        tip.rectTransform().Stretch();
        *tips[i] = &tip;
        view.tabContainers[i] = &page.gameObject();
    }
    view.showTipsToggle = &ui::CreateToggle(panel, "ShowTips", "", {W - 100, 52});
    view.showTipsToggle->rectTransform().Place({0.5f, 0}, {W - 100, 52}, {0, 116}, {0.5f, 0});
    // CreateToggle makes this label itself, so it has to be looked up among the children to be
    // styled.
    if (Label* caption = view.showTipsToggle->gameObject().GetComponentInChildren<Label>(true)) {
        caption->fontSize = 22;
        caption->color = Look().text;
        caption->upperCase = true;
    }
    view.closeBtn = &mainstyle::MakeFramedButton(panel, "Close", {250, 68}, 24);
    view.closeBtn->rectTransform().Place({0.5f, 0}, {250, 68}, {-140, 34}, {0.5f, 0});
    view.nextBtn = &mainstyle::MakeFramedButton(panel, "Next", {250, 68}, 24);
    view.nextBtn->rectTransform().Place({0.5f, 0}, {250, 68}, {140, 34}, {0.5f, 0});
    return view;
}

}  // namespace Kelvane
