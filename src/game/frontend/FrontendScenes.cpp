/*
 * Builds the object trees of the language, loader, menu and intro scenes and registers each
 * builder under its scene name. A builder adds settings and sound, then a canvas column with its
 * widgets, and a controller object whose components receive pointers to those widgets. Arrangement
 * components are given pointers to the same pieces. Objects that are needed later or more than
 * once, such as intro lines and choices, are stored as templates: functions that build the object
 * when it is instantiated, after the scene builder has returned. Each pointer handed over must
 * therefore refer to an object of the scene, not to a local of the builder.
 */
#include "game/frontend/FrontendScenes.h"

#include <array>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/EdgeFade.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/UiFactory.h"
#include "game/frontend/ExtrasView.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/StartScreens.h"
#include "game/frontend/detail/FrontendLayout.h"
#include "game/frontend/detail/FrontendStyle.h"
#include "game/gamebook/Achievement.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/GalleryView.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/shell/SceneNames.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StorySources.h"

namespace Kelvane {

using engine::GameObject;
using engine::Label;
using engine::UiImage;
using engine::Vector2;
namespace ui = engine::ui;
namespace fe = frontend;

namespace {

// The scene's controller components share this one object with its SceneTransition; a builder adds
// its own components to the reference it gets back.
GameObject& ControllerObject(engine::Scene& scene) {
    GameObject& object = scene.CreateObject("SceneController");
    object.AddComponent<SceneTransition>();
    return object;
}

UiImage& Logo(GameObject& parent, float y, Vector2 size) {
    UiImage& logo = ui::CreateImage(parent, "Logo", engine::UiColor::White(), size);
    // Place takes the anchor in the parent, the size, the offset from that anchor and the pivot.
    // With anchor and pivot both at the middle of the top edge, y is the gap above the logo: -70
    // puts its top 70 units below the parent's.
    logo.rectTransform().Place({0.5f, 1}, size, {0, y}, {0.5f, 1});
    logo.preserveAspect = true;
    // The logo is decoration, so it must not catch the pointer in place of something behind it.
    logo.raycastTarget = false;
    logo.gameObject().AddComponent<LogoView>();
    return logo;
}

// Returns the label, not the plate that carries it. A caller that wants to move the pair has to
// move the label's parent, as the menu does; moving the label alone would slide the text off its
// plate. Unless moved, the plate stands in the parent's bottom right corner, 14 units in and 10
// up.
Label& VersionLabel(GameObject& parent) {
    // The small text stands on a dark plate: without it the background's stars show
    // through its glyphs and outshine them.
    engine::UiImage& plate = engine::ui::CreateImage(parent, "VersionPlate", Look().night, {220, 40});
    plate.rectTransform().Place({1, 0}, {220, 40}, {-14, 10}, {1, 0});
    // 26 units: 14 pixels where a wide window shows the phone's layout at its height.
    Label& label = fe::MakeLabel(plate.gameObject(), "Version", "", 26, {200, 36}, Look().muted);
    label.rectTransform().Place({0.5f, 0.5f}, {200, 36});
    label.alignment = engine::TextAlign::Center;
    label.gameObject().AddComponent<VersionControl>();
    return label;
}

}  // namespace

// --- Language ------------------------------------------------------------------------

void BuildLanguageScene(engine::Scene& scene) {
    AddSettingsAndSound(scene);
    GameObject& column = fe::MakeCanvas(scene, 0.25f);
    // No language has been chosen when this scene is shown, so the prompt is written out in all
    // three instead of being looked up.
    Label& prompt = fe::MakeLabel(column, "Prompt", "Choose your language\nИзберете език · Выберите язык", 30,
                                  {680, 100}, Look().text);
    prompt.rectTransform().Place({0.5f, 1}, {680, 100}, {0, -150}, {0.5f, 1});
    prompt.alignment = engine::TextAlign::Center;
    prompt.font = engine::fonts::FANCY;
    auto& arrangement = column.AddComponent<fe::LanguageArrangement>();
    arrangement.prompt = &prompt;
    GameObject& controller = ControllerObject(scene);
    auto& languages = controller.AddComponent<LanguageController>();
    struct Choice {
        const char* code;
        const char* logo;
        const char* name;
    };
    const std::array<Choice, 3> choices = {Choice{"bg", "art/logo/logo_bg.png", "Български"},
                                           Choice{"ru", "art/logo/logo_ru.png", "Русский"},
                                           Choice{"en", "art/logo/logo_en.png", "English"}};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Choice& choice = choices[i];
        engine::Button& button = fe::MakeButton(column, std::string("Lang ") + choice.code, choice.name, {520, 250}, 30);
        // The buttons are 250 high and 290 apart, which leaves gaps of 40. Their offsets from the
        // column's middle come to 260 - 40 = 220 for the first, then -70 and -360.
        button.rectTransform().Place({0.5f, 0.5f}, {520, 250}, {0, 260.0f - 290.0f * static_cast<float>(i) - 40});
        // Counts on MakeButton having given the button a label child. The caption is moved to the
        // button's foot to leave the space above it for the logo.
        Label* caption = button.gameObject().GetComponentInChildren<Label>(true);
        caption->rectTransform().Place({0.5f, 0}, {480, 44}, {0, 18}, {0.5f, 0});
        UiImage& logo = ui::CreateImage(button.gameObject(), "Logo", engine::UiColor::White(), {440, 165});
        logo.rectTransform().Place({0.5f, 1}, {440, 165}, {0, -16}, {0.5f, 1});
        logo.sprite = choice.logo;
        logo.preserveAspect = true;
        // The logo covers much of the button; as a pointer target it would stand between the
        // pointer and the button.
        logo.raycastTarget = false;
        // One entry per choice, holding the button, its logo and its caption together, in the
        // order in which they stand on the screen.
        arrangement.choices.push_back({&button.rectTransform(), &logo.rectTransform(), &caption->rectTransform()});
        const std::string code = choice.code;
        // The code is captured by value, since the local string ends with this pass of the loop.
        // The controller is captured by reference, which holds because it belongs to the same
        // scene as the button. Release leaves the handler connected although no Subscription is
        // kept here.
        button.onClick.Subscribe([&languages, code] { languages.OnLangButtonClick(code); }).Release();
    }
    AddSceneFocus(column);
}

// --- Loader --------------------------------------------------------------------------

void BuildLoaderScene(engine::Scene& scene) {
    AddSettingsAndSound(scene);
    AddGamebookManager(scene);
    GameObject& column = fe::MakeCanvas(scene);
    UiImage& logo = Logo(column, -260, {600, 225});
    UiImage& track = ui::CreateImage(column, "Track", engine::UiColor::White(), {520, 28});
    // Track, caption and percentage are anchored to the bottom of the column at heights 300, 360
    // and 240, so the caption stands 60 units above the track and the number 60 below it.
    track.rectTransform().Place({0.5f, 0}, {520, 28}, {0, 300});
    track.sprite = "art/ui/progress_track.png";
    track.type = engine::ImageType::Sliced;
    track.border = {12, 12, 12, 12};
    UiImage& fill = ui::CreateImage(track.gameObject(), "Fill", engine::UiColor::White(), {520, 28});
    // As a stretched child of the track the bar follows the track's place and size, so only the
    // track has to be arranged.
    fill.rectTransform().Stretch();
    fill.sprite = "art/ui/progress_fill.png";
    fill.type = engine::ImageType::Sliced;
    fill.border = {12, 8, 12, 8};  // left, top, right, bottom: the middle rows stretch
    // The bar starts empty. The image is then shared: SlicedFill on its own object and Loader and
    // FillAnimation on the controller all hold the same pointer.
    fill.fillAmount = 0;
    fill.gameObject().AddComponent<SlicedFill>().image = &fill;
    Label& percent = fe::MakeLabel(column, "Percent", "", 28, {200, 40}, Look().amber);
    percent.rectTransform().Place({0.5f, 0}, {200, 40}, {0, 240});
    percent.alignment = engine::TextAlign::Center;
    Label& caption = fe::MakeLabel(column, "Caption", "", 30, {520, 44}, Look().text);
    caption.rectTransform().Place({0.5f, 0}, {520, 44}, {0, 360});
    caption.alignment = engine::TextAlign::Center;
    caption.font = engine::fonts::FANCY;
    VersionLabel(*column.parent());  // in the window's corner, not the column's
    auto& arrangement = column.AddComponent<fe::LoaderArrangement>();
    arrangement.logo = &logo.rectTransform();
    arrangement.caption = &caption.rectTransform();
    arrangement.track = &track.rectTransform();
    arrangement.percent = &percent.rectTransform();

    GameObject& controller = ControllerObject(scene);
    auto& loader = controller.AddComponent<Loader>();
    loader.fill = &fill;
    loader.text = &percent;
    loader.label = &caption;
    controller.AddComponent<FillAnimation>().image = &fill;
}

// --- Menu ----------------------------------------------------------------------------

namespace {

// The tab pages of the extras window; the window is as tall as the reference layout allows,
// so the whole credits page, rights included, is read without scrolling.
constexpr float EXTRAS_PAGE_HEIGHT = 880;
// The pages fill the window between the tabs and the close button, so a shorter window
// (a wide menu's) gives shorter pages.
constexpr engine::Padding EXTRAS_PAGE_INSETS = {30, 30, 190, 110};

// Makes one row per achievement, with a picture button on the left and a text on the right, and
// hands the rows to the grid and the labels to the window. The flag name is the thread: it names
// the row, gives the picture its file name and is the key of the label.
GameObject& AchievementsPage(GameObject& window, ExtrasView& extras) {
    engine::ScrollRect& scroll = ui::CreateScrollArea(window, "Achievements", {600, EXTRAS_PAGE_HEIGHT}, {0, 0, 0, 0.25f});
    // The insets repeat the size given above for a window of the made size: 660 - 30 - 30 = 600
    // wide and 1180 - 190 - 110 = 880 high. Stretching ties the page to the window's edges, so it
    // follows when the window changes.
    scroll.GetComponent<engine::RectTransform>()->Stretch(EXTRAS_PAGE_INSETS);
    auto& achievements = scroll.gameObject().AddComponent<AchievementsView>();
    GameObject& content = scroll.content->gameObject();
    // The layout group is the one CreateScrollArea puts on the content; it is used without a
    // check, here and on the credits page.
    content.GetComponent<engine::VerticalLayoutGroup>()->spacing = 12;
    content.GetComponent<engine::VerticalLayoutGroup>()->padding = {12, 12, 12, 12};
    for (std::size_t i = 0; i < Achievement::COUNT; ++i) {
        const std::string flag(AchievementNames()[i]);
        engine::RectTransform& row = ui::CreateRect(content, flag, {560, 104});
        // The vertical group takes the row's height from this element. 104 leaves 4 units above
        // and below the 96 unit icon.
        row.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 104;
        std::string file = flag;
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        UiImage& icon = ui::CreateImage(row.gameObject(), "Icon", engine::UiColor::White(), {96, 96});
        icon.rectTransform().Place({0, 0.5f}, {96, 96}, {4, 0}, {0, 0.5f});
        // The grid later reads the flag back from this path: "ACH_BATTLEFIELD" becomes
        // "art/icons/large/ach_battlefield.png", whose stem in upper case is the flag again. A
        // picture named in another way would leave its row out of the update, with a warning.
        icon.sprite = "art/icons/large/" + file + ".png";
        // The button sits on the icon itself, so the icon is both what is pressed and what is
        // tinted when the achievement is locked.
        auto& button = icon.gameObject().AddComponent<engine::Button>();
        button.targetGraphic = &icon;
        button.colors.disabledColor = {0.35f, 0.35f, 0.4f, 0.45f};  // the locked look
        button.onClick.Subscribe([&extras] { extras.OnUIElementClick(); }).Release();
        Label& label = fe::MakeLabel(row.gameObject(), "Text", flag, 26, {440, 100}, Look().text);
        // The left inset of 116 clears the icon: 4 units of margin, 96 of icon and 16 of space.
        label.rectTransform().Stretch({116, 4, 4, 4});
        label.verticalAlignment = engine::TextVAlign::Middle;
        // A narrow window wraps the title and description onto more lines.
        row.gameObject().AddComponent<fe::RowFitsLabel>().label = &label;
        // The key has to stay the unchanged upper-case flag name, because the window derives the
        // title and description keys from it at start. Until then the row shows the flag name.
        extras.achievementLabels[flag] = &label;
        achievements.achievementContainers.push_back(&row.gameObject());
    }
    extras.achievementsContainer = &achievements;
    return scroll.gameObject();
}

// Stacks title, credits and rights in one scrolling column. All three labels start empty and are
// filled through the pointers stored in the window's view, so a label left out of those
// assignments would stay blank.
GameObject& CreditsPage(GameObject& window, ExtrasView& extras) {
    engine::ScrollRect& scroll = ui::CreateScrollArea(window, "Credits", {600, EXTRAS_PAGE_HEIGHT}, {0, 0, 0, 0.25f});
    scroll.GetComponent<engine::RectTransform>()->Stretch(EXTRAS_PAGE_INSETS);
    GameObject& content = scroll.content->gameObject();
    content.GetComponent<engine::VerticalLayoutGroup>()->padding = {20, 20, 20, 20};
    content.GetComponent<engine::VerticalLayoutGroup>()->spacing = 4;
    Label& title = fe::MakeLabel(content, "Title", "", 32, {560, 44}, Look().amber);
    title.alignment = engine::TextAlign::Center;
    title.font = engine::fonts::FANCY;
    // Markup colours multiply the label's, so the label is white and the text's own
    // white tags keep it so.
    Label& text = fe::MakeLabel(content, "Text", "", 22, {560, 400}, engine::UiColor::White());
    text.alignment = engine::TextAlign::Center;
    text.lineSpacing = 0.95f;
    // The rights text is wrapped in white tags as well. Since markup colours multiply the label's
    // colour, white changes nothing and the text stays muted.
    Label& rights = fe::MakeLabel(content, "Rights", "", 18, {560, 200}, Look().muted);
    rights.alignment = engine::TextAlign::Center;
    rights.lineSpacing = 0.95f;
    extras.creditsTitle = &title;
    extras.creditsText = &text;
    extras.creditsRights = &rights;
    return scroll.gameObject();
}

// Assembles the window from the outside in: frame and view, title, tabs, pages, close button, and
// last the arrangement that needs pointers to all of these. The English captions stand until the
// view replaces them with the story's own texts.
ExtrasView& ExtrasWindow(GameObject& column) {
    // The extra 300 units are the room around the pages: 190 above them for the title and tabs and
    // 110 below for the close button. Changing the page insets means changing this sum too.
    UiImage& window = fe::MakeWindow(column, "Extras", "Extras", {660, EXTRAS_PAGE_HEIGHT + 300});
    // MakeWindow returns the panel. The view and the focus navigator go on its parent, so the
    // object that holds them encloses the panel and everything on it.
    auto& extras = window.gameObject().parent()->AddComponent<ExtrasView>();
    window.gameObject().parent()->AddComponent<FocusNavigator>();
    Label& title = fe::MakeLabel(window.gameObject(), "Title", "EXTRAS", 38, {600, 56}, Look().amber);
    title.rectTransform().Place({0.5f, 1}, {600, 56}, {0, -30}, {0.5f, 1});
    title.alignment = engine::TextAlign::Center;
    title.font = engine::fonts::FANCY;
    extras.title = &title;
    for (int i = 0; i < 2; ++i) {
        engine::Button& tab = fe::MakeButton(window.gameObject(), i == 0 ? "Tab Achievements" : "Tab Credits",
                                             i == 0 ? "ACHIEVEMENTS" : "CREDITS", {280, 64}, 24);
        // Tabs 280 wide centred at -150 and 150 span -290 to -10 and 10 to 290, which leaves 20
        // units between them. Their lower edge is at 104 + 64 = 168, so 22 units remain above the
        // pages at 190.
        tab.rectTransform().Place({0.5f, 1}, {280, 64}, {i == 0 ? -150.0f : 150.0f, -104}, {0.5f, 1});
        StyleCurrentTab(tab, Look());
        // The index is the tab number the view works with, so 0 must be the achievements and 1 the
        // credits, for the buttons here and for the pages below.
        extras.tabButtons[i] = &tab;
    }
    extras.tabContainers[0] = &AchievementsPage(window.gameObject(), extras);
    extras.tabContainers[1] = &CreditsPage(window.gameObject(), extras);
    // The keyboard's and controller's hold on the pages, which a narrow window makes scroll.
    for (GameObject* page : extras.tabContainers) {
        // Each page gets its own WindowScroll, and both sit on the object that carries the view.
        // The scroll area is read from the page object, which is why the page functions return
        // that object and not the content inside it.
        window.gameObject().parent()->AddComponent<mainstyle::WindowScroll>().scroll = page->GetComponent<engine::ScrollRect>();
        // Rows cut by the page's edges fade into its ground (the panel under a quarter shade).
        auto& fade = page->AddComponent<engine::EdgeFade>();
        fade.color = engine::UiColor::Rgb(11, 21, 45);
        fade.depth = Look().edgeFade;
    }
    engine::Button& close = fe::MakeButton(window.gameObject(), "Close", "CLOSE", {300, 68}, 26);
    // The button reaches from 26 to 94 units above the window's foot, so it stays 16 units clear
    // of the pages, which end at 110.
    close.rectTransform().Place({0.5f, 0}, {300, 68}, {0, 26}, {0.5f, 0});
    extras.btnClose = &close;
    auto& arrangement = window.gameObject().AddComponent<fe::ExtrasArrangement>();
    arrangement.madeSize = {660, EXTRAS_PAGE_HEIGHT + 300};
    arrangement.title = &title.rectTransform();
    // Has to run after both the tabs and the pages are stored in the view, because the pointers
    // are read back from there without a check.
    for (int i = 0; i < 2; ++i) {
        arrangement.tabs[i] = &extras.tabButtons[i]->rectTransform();
        arrangement.pages[i] = extras.tabContainers[i]->GetComponent<engine::RectTransform>();
    }
    arrangement.close = &close.rectTransform();
    return extras;
}

// Lays out the panel's four labels and hands them to the news view, which fills them. They are
// made empty, so without a story the panel stays blank.
LatestNewsView& NewsPanel(GameObject& column) {
    UiImage& panel = fe::MakePanel(column, "News", {640, 350});
    panel.rectTransform().Place({0.5f, 0}, {640, 350}, {0, 62}, {0.5f, 0});
    panel.color = {1, 1, 1, 0.92f};
    auto& news = panel.gameObject().AddComponent<LatestNewsView>();
    news.title = &fe::MakeLabel(panel.gameObject(), "Title", "", 28, {420, 40}, Look().amber);
    news.title->rectTransform().Place({0, 1}, {420, 40}, {32, -22}, {0, 1});
    news.title->font = engine::fonts::FANCY;
    news.title->upperCase = true;
    news.posted = &fe::MakeLabel(panel.gameObject(), "Posted", "", 18, {240, 26}, Look().muted);
    // The heading and the date share the right-hand corner, with their tops 20 and 44 units down.
    // Both are right-aligned to the same edge, so they read as one block.
    news.posted->rectTransform().Place({1, 1}, {240, 26}, {-32, -20}, {1, 1});
    news.posted->alignment = engine::TextAlign::Right;
    news.date = &fe::MakeLabel(panel.gameObject(), "Date", "", 18, {240, 26}, Look().muted);
    news.date->rectTransform().Place({1, 1}, {240, 26}, {-32, -44}, {1, 1});
    news.date->alignment = engine::TextAlign::Right;
    news.text = &fe::MakeLabel(panel.gameObject(), "Text", "", 18, {576, 250}, Look().text);
    // The top inset of 78 starts the news under the title and the date, which end at 62 and 70
    // units down.
    news.text->rectTransform().Stretch({32, 32, 78, 18});
    return news;
}

// The menu's pieces stand on the content of a scroll area over the column: what a large
// interface size leaves no room for is scrolled to (the windows stay outside it).
engine::RectTransform& MenuContent(GameObject& column) {
    // A fully clear image: it draws nothing itself, but gives the scroll area an object that fills
    // the column. The mask on it cuts off what the content shows outside that area.
    UiImage& area = ui::CreateImage(column, "MenuScroll", {0, 0, 0, 0});
    area.rectTransform().Stretch();
    area.gameObject().AddComponent<engine::RectMask>();
    engine::RectTransform& content = ui::CreateRect(area.gameObject(), "Content");
    // The menu's pieces are placed for this height of 1280, some from its top and some from its
    // bottom.
    content.TopRow(1280);
    auto& scroll = area.gameObject().AddComponent<engine::ScrollRect>();
    scroll.content = &content;
    scroll.scrollSensitivity = 40;
    // What the fold cuts fades into the night instead of being sliced.
    auto& fade = area.gameObject().AddComponent<engine::EdgeFade>();
    fade.color = Look().night;
    fade.depth = Look().edgeFade;
    return content;
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    AddSettingsAndSound(scene);
    AddGamebookManager(scene);
    GameObject& column = fe::MakeCanvas(scene, 0.15f);
    engine::RectTransform& content = MenuContent(column);
    GameObject& menu = content.gameObject();
    // The logo takes 70 to 280 units from the top, 40 above the first button at 320.
    UiImage& logo = Logo(menu, -70, {560, 210});
    GameObject& controllerObject = ControllerObject(scene);
    auto& view = controllerObject.AddComponent<MenuView>();
    // Pairs each caption with the address of the view's field for that button. The first loop
    // fills the fields through these addresses, and the later loops read the finished buttons back
    // through them, so all three keep the same order.
    const std::array<std::pair<const char*, engine::Button**>, 6> buttons = {
        std::pair{"Resume", &view.resumeGameBtn}, std::pair{"New Game", &view.newGameBtn},
        std::pair{"Extras", &view.extrasBtn},     std::pair{"Gallery", &view.galleryBtn},
        std::pair{"Options", &view.optionsBtn},   std::pair{"Exit", &view.exitBtn}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::Button& button = fe::MakeButton(menu, buttons[i].first, buttons[i].first, {440, 74}, 28);
        // Buttons 74 high at steps of 88 leave gaps of 14. The sixth one starts at 320 + 5 * 88 =
        // 760 and ends at 834 units from the top.
        button.rectTransform().Place({0.5f, 1}, {440, 74}, {0, -320.0f - 88.0f * static_cast<float>(i)}, {0.5f, 1});
        *buttons[i].second = &button;
    }
    // Made on the scrolling content, not the column, so it moves with the buttons. It spans 62 to
    // 412 units from the bottom; in a content 1280 high its top is 868 units down, 34 below the
    // last button.
    LatestNewsView& news = NewsPanel(menu);
    // The small print stands on a dark plate, as the version does: over the planet's rim
    // its muted glyphs would not stand out.
    engine::UiImage& rightsPlate = ui::CreateImage(menu, "CopyrightPlate", Look().night, {640, 30});
    // Spans 23 to 53 units from the bottom, which leaves 9 units to the news panel above it.
    rightsPlate.rectTransform().Place({0.5f, 0}, {640, 30}, {0, 23}, {0.5f, 0});
    rightsPlate.raycastTarget = false;
    Label& rights = fe::MakeLabel(rightsPlate.gameObject(), "Copyright", "", 18, {640, 28}, Look().muted);
    rights.rectTransform().Stretch({0, 0, 1, 1});
    rights.alignment = engine::TextAlign::Center;
    // The plate goes to the column's top corner, the version centred on it.
    Label& version = VersionLabel(menu);
    // VersionLabel returned the text, so the plate is reached as its parent. Moving the plate
    // takes the centred text along.
    version.gameObject().parent()->GetComponent<engine::RectTransform>()->Place({1, 1}, {220, 40}, {-20, -16}, {1, 1});
    // The windows are children of the column and come after the scroll area, so scrolling the menu
    // does not move them.
    ExtrasView& extras = ExtrasWindow(column);
    auto& options = *scene.world().Instantiate(OptionsViewTemplate(), &column).GetComponent<OptionsView>();
    auto& gallery =
        *scene.world().Instantiate(GalleryViewTemplate(StoryPictureNames()), &column).GetComponent<GalleryView>();

    auto& arrangement = column.parent()->AddComponent<fe::MenuArrangement>();
    arrangement.column = column.GetComponent<fe::CentredColumn>();
    arrangement.logo = &logo.rectTransform();
    // The fields are filled by now; run before the loop that makes the buttons, this would
    // dereference unset pointers.
    for (const auto& button : buttons) arrangement.buttons.push_back(&(*button.second)->rectTransform());
    arrangement.news = news.GetComponent<engine::RectTransform>();
    arrangement.newsText = news.text;
    arrangement.copyright = &rights;
    arrangement.content = &content;
    // The modal dialog joins the arrangement's windows when it is made (MenuController::AddWindow).
    arrangement.windows = {engine::Ref<DialogueView>(extras), engine::Ref<DialogueView>(options),
                          engine::Ref<DialogueView>(gallery)};
    // Called by hand once all the pointers above are set, so the menu is laid out before this
    // builder returns. A piece added to the arrangement below this call would be missing from that
    // first layout.
    arrangement.Arrange();
    std::vector<GameObject*> menuButtons;
    for (const auto& button : buttons) menuButtons.push_back(&(*button.second)->gameObject());
    // The list passes the buttons to the focus in their order on the screen. It is moved because
    // it is not used again here.
    AddSceneFocus(column, std::move(menuButtons));
    // Page Up and Page Down (a controller's shoulders) and the right stick reach the news
    // that a large interface size puts below the fold.
    column.AddComponent<mainstyle::WindowScroll>().scroll = content.gameObject().parent()->GetComponent<engine::ScrollRect>();

    // Comes last because it takes pointers to the views, windows and labels made above.
    auto& controller = controllerObject.AddComponent<MenuController>();
    controller.menuView = &view;
    controller.extrasView = &extras;
    controller.optionsView = &options;
    controller.galleryView = &gallery;
    controller.latestNewsView = &news;
    controller.copyRight = &rights;
    controller.arrangement = &arrangement;
    // Only the template is stored here; the dialog itself is made later from it.
    controllerObject.AddComponent<ModalController>().modalViewPrafab = ModalViewTemplate();
}

// --- Intro ---------------------------------------------------------------------------

namespace {

constexpr float kLineSize = 30;

// A line of the intro: a typed label, with an icon hanging in the left margin for the
// meta and stats templates.
engine::Template LineTemplate(const char* name, float iconSize) {
    // iconSize is captured by value because the function runs whenever a line is made, long after
    // LineTemplate has returned. A size of 0 means a line without an icon.
    return {name, [iconSize](GameObject& root) {
                root.AddComponent<engine::RectTransform>();
                root.AddComponent<engine::VerticalLayoutGroup>();
                // A new line starts invisible, and its icon with it, since the group covers the
                // whole line.
                root.AddComponent<engine::CanvasGroup>().alpha = 0;
                auto& view = root.AddComponent<IntroTextView>();
                Label& label = fe::MakeLabel(root, "Text", "", kLineSize, {600, 40}, Look().text);
                label.font = engine::fonts::SERIF;
                label.lineSpacing = 1.15f;
                label.gameObject().AddComponent<engine::Typewriter>();
                if (iconSize > 0) {
                    UiImage& icon = ui::CreateImage(root, "Icon", engine::UiColor::White(), {iconSize, iconSize});
                    // The icon hangs to the left of the line with 10 units of space: 44 wide gives
                    // an offset of -54 and 36 gives -46. Both fit into the 56 units of left
                    // padding that the page's content keeps free.
                    icon.rectTransform().Place({0, 1}, {iconSize, iconSize}, {-iconSize - 10, 0}, {0, 1});
                    // Takes the icon out of the vertical group, which would otherwise stack it
                    // with the text and push the line down.
                    icon.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
                    icon.raycastTarget = false;
                    icon.preserveAspect = true;
                    view.icon = &icon;
                }
            }};
}

engine::Template ChoiceTemplate() {
    return {"Choice", [](GameObject& root) {
                root.AddComponent<engine::RectTransform>();
                // The frame, the layout group and the button are all on the root, so the whole
                // framed area takes the press. The group's padding of 28 and 16 keeps the text off
                // the frame's drawn border.
                UiImage& frame = root.AddComponent<UiImage>();
                frame.sprite = Look().choiceSprite;
                frame.type = engine::ImageType::Sliced;
                frame.border = {20, 20, 20, 20};
                auto& group = root.AddComponent<engine::VerticalLayoutGroup>();
                group.padding = {28, 28, 16, 16};
                auto& button = root.AddComponent<engine::Button>();
                button.targetGraphic = &frame;
                root.AddComponent<engine::CanvasGroup>();
                Label& label = fe::MakeLabel(root, "Text", "", 27, {560, 40}, Look().text);
                label.alignment = engine::TextAlign::Center;
                label.font = engine::fonts::SANS;
                root.AddComponent<IntroChoiceView>();
            }};
}

engine::Template IntroPageTemplate() {
    // Builds the whole page when the intro controller instantiates it: header, text plate, scroll
    // area with its two containers, scroll-down button and the templates for lines and choices.
    // The references the handler and components keep point to objects under the same root, so they
    // last as long as the page.
    return {"IntroView", [](GameObject& root) {
                root.AddComponent<engine::RectTransform>().Stretch();
                auto& page = root.AddComponent<IntroView>();
                Label& header = fe::MakeLabel(root, "Header", "", 34, {660, 60}, Look().amber);
                // Lined up with the text column below.
                header.rectTransform().Place({0, 1}, {600, 60}, {96, -40}, {0, 1});
                header.font = engine::fonts::FANCY;
                header.upperCase = true;
                page.headerTextView = &header.gameObject().AddComponent<HeaderTextView>();

                // Behind the header and the text column: clear in the standard look, solid in
                // high contrast so no star or planet of the art stands behind a glyph.
                UiImage& plate = ui::CreateImage(root, "TextPlate", Look().textPlate);
                // Starts 20 units from the top and ends 130 from the bottom, so it backs the
                // header and the text but leaves the button bar uncovered.
                plate.rectTransform().Stretch({40, 30, 20, 130});
                plate.raycastTarget = false;
                // The plate is made after the header, and later siblings are drawn on top; without
                // this move it would cover the header.
                plate.gameObject().SetAsFirstSibling();

                engine::ScrollRect& scroll = ui::CreateScrollArea(root, "Scroll", {660, 1000}, {0, 0, 0, 0});
                // The left edge, right edge and foot match the plate's. The top inset of 120
                // starts the text below the header, which ends 100 units down.
                scroll.GetComponent<engine::RectTransform>()->Stretch({40, 30, 120, 130});
                scroll.scrollSensitivity = 40;
                GameObject& content = scroll.content->gameObject();
                auto* contentLayout = content.GetComponent<engine::VerticalLayoutGroup>();
                // The left padding of 56 plus the area's inset of 40 gives 96, the header's own
                // offset. Changing one of them breaks the line-up, and a smaller padding would
                // also cut off the icons that hang in it.
                contentLayout->padding = {56, 10, 10, 40};
                contentLayout->spacing = 36;
                for (const char* part : {"Text", "Choices"}) {
                    // Lines and choices get separate holders, the text first, so choices stand
                    // below the text whatever order the two are filled in. The first letter
                    // decides which of the page's fields receives the holder.
                    GameObject& holder = ui::CreateRect(content, part).gameObject();
                    holder.AddComponent<engine::VerticalLayoutGroup>().spacing = kLineSize;
                    (part[0] == 'T' ? page.textContainer : page.choiceGroupContainer) = &holder;
                }
                // Lines cut by the area's edges fade into the night instead of being sliced.
                auto& fade = scroll.gameObject().AddComponent<engine::EdgeFade>();
                fade.color = engine::UiColor::Rgb(7, 9, 22);
                fade.depth = Look().edgeFade;  // none in high contrast: every shown line keeps its contrast
                scroll.gameObject().AddComponent<IntroTapToSkip>().page = &page;
                // Page and scroll view point at each other: the view needs the page it scrolls,
                // and the page reaches the view through introScrollView.
                auto& scrollView = scroll.gameObject().AddComponent<IntroScrollView>();
                scrollView.scrollRect = &scroll;
                scrollView.page = &page;
                page.introScrollView = &scrollView;

                engine::Button& down = ui::CreateButton(root, "ScrollDown", "", {64, 64}, engine::UiColor::White());
                // Relies on CreateButton using a UiImage as the target graphic, since the cast is
                // not checked.
                static_cast<UiImage*>(down.targetGraphic.get())->sprite = "art/ui/arrow_down.png";
                // In the bar under the text, at the other end from the skip button: never over
                // a line or a choice, and clear of the longest skip caption.
                down.rectTransform().Place({0, 0}, {64, 64}, {30, 37}, {0, 0});
                auto& downGroup = down.gameObject().AddComponent<engine::CanvasGroup>();
                // The button starts hidden. The scroll view is given the group, not the button, so
                // it can fade the button through the alpha.
                downGroup.alpha = 0;
                scrollView.scrollDownBtn = &downGroup;
                down.onClick.Subscribe([&page] { page.OnScrollDownTextClick(); }).Release();

                // The three line templates differ only in the icon: none for plain lines, 44 units
                // for meta lines and 36 for stats lines. The page holds them until it has lines to
                // show.
                page.textPrefab = LineTemplate("Line", 0);
                page.metaViewPrefab = LineTemplate("MetaLine", 44);
                page.statsViewPrefab = LineTemplate("StatsLine", 36);
                page.choiceViewPrefab = ChoiceTemplate();
                root.AddComponent<IntroOpening>().page = &page;
                auto& arrangement = root.AddComponent<fe::IntroArrangement>();
                arrangement.header = &header;
                arrangement.plate = &plate.rectTransform();
                arrangement.scroll = scroll.GetComponent<engine::RectTransform>();
                arrangement.scrollDown = &down.rectTransform();
            }};
}

engine::Template SkipButtonTemplate() {
    return {"SkipIntro", [](GameObject& root) {
                // Wide enough for the longest caption (Russian) on one line.
                root.AddComponent<engine::RectTransform>().Place({1, 0}, {330, 66}, {-30, 36}, {1, 0});
                // The button is 66 high at 36 from the bottom and the scroll-down arrow 64 high at
                // 37, so both are centred 69 units up. They end at 102 and 101, clear of the text
                // area that starts at 130.
                UiImage& image = root.AddComponent<UiImage>();
                image.sprite = Look().buttonSprite;
                image.type = engine::ImageType::Sliced;
                image.border = {16, 16, 16, 16};
                auto& button = root.AddComponent<engine::Button>();
                button.targetGraphic = &image;
                StyleLocked(button, Look());
                Label& label = fe::MakeLabel(root, "Label", "Skip intro", 24, {310, 60}, Look().text);
                // Replaces the made size with insets from the button's edges: 330 - 10 - 10 leaves
                // 310 units of width for the caption.
                label.rectTransform().Stretch({10, 10, 4, 4});
                label.alignment = engine::TextAlign::Center;
                label.verticalAlignment = engine::TextVAlign::Middle;
                label.font = engine::fonts::FANCY;
                label.upperCase = true;
            }};
}

}  // namespace

// Makes only the frame of the scene. The page and the skip button are handed over as templates,
// together with the column as their container, so nothing of the intro can be read here until the
// controller has made them.
void BuildIntroScene(engine::Scene& scene) {
    AddSettingsAndSound(scene);
    AddGamebookManager(scene);
    GameObject& column = fe::MakeCanvas(scene, 0.72f, false);
    GameObject& controllerObject = ControllerObject(scene);
    auto& controller = controllerObject.AddComponent<IntroController>();
    controller.container = &column;
    controller.introViewPrefab = IntroPageTemplate();
    controller.skipIntroBtnPrefab = SkipButtonTemplate();
    // The first key lands on the first choice, as a reader's eye does.
    AddSceneFocus(column).firstFocus = [&controller]() -> engine::Selectable* {
        // The function is called when focus is wanted, not now, so it has to cope with a page that
        // does not exist yet. It then walks the choices in order and skips objects that are gone
        // or have no button; a null result means there is no choice to land on.
        if (!controller.introView) return nullptr;
        for (const auto& ref : controller.introView->renderedChoices)
            if (GameObject* object = ref.get())
                if (auto* view = object->GetComponent<IntroChoiceView>(); view && view->button) return view->button;
        return nullptr;
    };
}

// --- Registration --------------------------------------------------------------------

void RegisterFrontendScenes(engine::SceneManager& scenes) {
    scenes.RegisterLayout(SceneNames::LANGUAGE, BuildLanguageScene);
    scenes.RegisterLayout(SceneNames::LOADER, BuildLoaderScene);
    scenes.RegisterLayout(SceneNames::MENU, BuildMenuScene);
    scenes.RegisterLayout(SceneNames::INTRO, BuildIntroScene);
}

// An empty stored language means none has been chosen, and the player is asked first. Any stored
// text, whatever its value, goes straight to the loader.
std::string_view FirstFrontendScene(engine::World& world) {
    return StoredLanguage(world).empty() ? SceneNames::LANGUAGE : SceneNames::LOADER;
}

}  // namespace Kelvane
