// The options window's layout. The panel is 640 x 680 layout units, so it fits the
// 720-wide portrait canvas and the 720-high landscape one alike.

#include "engine/widgets/UiFactory.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/OptionsView.h"
#include "game/ui/WindowAnimations.h"
#include "game/ui/FitInCanvas.h"

namespace Kelvane {
namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Label;
using engine::UiColor;
using engine::UiImage;

constexpr float PANEL_W = 640;
constexpr float PANEL_H = 680;
// A page gets what the header and footer leave: 680 - 176 - 118 = 386 units of height. The tabs
// end 158 units below the panel's top and the buttons 102 above its bottom, so the gaps are 18 and
// 16. The rows of a page plus their spacing have to stay within the 386.
constexpr float PAGE_TOP = 176;     // below the title and the tab row
constexpr float PAGE_BOTTOM = 118;  // above the close and apply buttons
// With speech available the access page shows 3 x 44 + 4 x 52 = 340 units of rows and six gaps of
// 4, which makes 364 of the 386. Rows of 52 and 64, as on the other pages, would come to 412
// before any spacing.
constexpr float ACCESS_TOGGLE_H = 44;    // the access page's rows, smaller than the others'
constexpr float ACCESS_SELECTOR_H = 52;
constexpr float CAPTION_W = 270;         // a caption beside its control

// The text starts empty: OptionsView::RefreshText fills the fixed captions and
// SelectorView::UpdateValue the option labels. A new fixed caption therefore needs a pointer in
// the view and an entry in RefreshText's table, or it stays blank. The returned reference lets a
// caller override the defaults set here.
Label& Caption(GameObject& parent, const char* name, float size, UiColor color) {
    Label& label = ui::CreateLabel(parent, name, "", size);
    label.color = color;
    label.upperCase = true;
    label.verticalAlignment = engine::TextVAlign::Middle;
    label.font = engine::fonts::SANS;
    return label;
}

// A child of a page that takes `height` in its vertical layout.
engine::RectTransform& Row(GameObject& page, const char* name, float height) {
    // 544 units wide: the panel's 640 less the 48-unit margin that Page leaves on either side. The
    // two places have to change together.
    engine::RectTransform& row = ui::CreateRect(page, name, {PANEL_W - 96, height});
    row.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = height;
    return row;
}

// All four pages cover the same rectangle of the panel, so they rely on OptionsView::SetTabActive
// to leave just one of them active.
GameObject& Page(GameObject& panel, const char* name) {
    engine::RectTransform& page = ui::CreateRect(panel, name);
    page.Stretch({48, 48, PAGE_TOP, PAGE_BOTTOM});
    auto& group = page.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    group.spacing = 6;
    return page.gameObject();
}

Label& SectionLabel(GameObject& page, const char* name) {
    Label& label = Caption(Row(page, name, 40).gameObject(), "Text", 26, Look().accent);
    label.rectTransform().Stretch();
    // Set after Caption, which has already chosen the plain font.
    label.font = engine::fonts::FANCY;
    return label;
}

// `caption` is an out parameter: the caller passes the view's own pointer, and it receives the
// label that CreateToggle made, so that RefreshText can reach it later.
engine::Toggle& ToggleRow(GameObject& page, const char* name, Label*& caption, float height = 52) {
    engine::RectTransform& row = Row(page, name, height);
    engine::Toggle& toggle = ui::CreateToggle(row.gameObject(), "Toggle", "", {PANEL_W - 96, height});
    toggle.rectTransform().Stretch();
    // The game's check box: the unticked box, with the ticked one over it when on.
    if (auto* box = toggle.gameObject().FindChild("Background")) {
        auto* image = box->GetComponent<UiImage>();
        image->sprite = "art/ui/toggle_off.png";
        image->color = UiColor::White();
        if (auto* check = box->FindChild("Checkmark")) {
            auto* tick = check->GetComponent<UiImage>();
            tick->sprite = "art/ui/toggle_on.png";
            tick->color = UiColor::White();
            tick->rectTransform().Stretch();
        }
    }
    caption = toggle.gameObject().GetComponentInChildren<Label>(true);
    caption->fontSize = 24;
    caption->color = Look().text;
    caption->upperCase = true;
    caption->font = engine::fonts::SANS;
    return toggle;
}

// The 250-unit caption holds to the left edge and the 280-unit slider to the right one, which
// leaves 14 of the row's 544 units between them. The slider's parts are looked up by their child
// paths, and a part that is not found keeps its default look.
engine::Slider& SliderRow(GameObject& page, const char* name, Label*& caption) {
    engine::RectTransform& row = Row(page, name, 52);
    caption = &Caption(row.gameObject(), "Label", 22, Look().text);
    caption->rectTransform().Place({0, 0.5f}, {250, 52}, {0, 0}, {0, 0.5f});
    engine::Slider& slider = ui::CreateSlider(row.gameObject(), "Slider", {280, 44});
    slider.rectTransform().Place({1, 0.5f}, {280, 44}, {0, 0}, {1, 0.5f});
    if (auto* track = slider.gameObject().FindChild("Background")) track->GetComponent<UiImage>()->color = Look().track;
    if (auto* fill = slider.gameObject().FindChild("Fill Area/Fill")) fill->GetComponent<UiImage>()->color = Look().fill;
    if (auto* handle = slider.gameObject().FindChild("Handle Slide Area/Handle")) {
        auto* image = handle->GetComponent<UiImage>();
        image->sprite = "art/ui/slider_handle.png";
        image->color = UiColor::White();
        image->preserveAspect = true;
    }
    return slider;
}

// Declared ahead because both row builders below call it. The default arrow size stands here and
// cannot be repeated at the definition.
SelectorView& SelectorIn(GameObject& object, float arrowSize = 64);

// Here the SelectorView sits on the row itself, so its parent is the whole page. In
// CaptionedSelectorRow it sits on a box inside the row, so its parent is the row with the caption.
// RefreshSpeechAvailability hides a selector's parent, which is why the speech rate and voice need
// the captioned kind.
SelectorView& SelectorRow(GameObject& page, const char* name) {
    return SelectorIn(Row(page, name, 64).gameObject());
}

// A caption on the left and the selector on the right, in one row.
SelectorView& CaptionedSelectorRow(GameObject& page, const char* name, Label*& caption, float height) {
    engine::RectTransform& row = Row(page, name, height);
    caption = &Caption(row.gameObject(), "Label", 20, Look().text);
    caption->rectTransform().Place({0, 0.5f}, {CAPTION_W, height}, {0, 0}, {0, 0.5f});
    // The selector takes exactly what the caption leaves: 640 - 96 - 270 = 274 units.
    const engine::Vector2 size{PANEL_W - 96 - CAPTION_W, height};
    engine::RectTransform& box = ui::CreateRect(row.gameObject(), "Selector", size);
    box.Place({1, 0.5f}, size, {0, 0}, {1, 0.5f});
    // Arrows 4 units smaller than the row: a 52-unit row gets 48-unit arrows, with 2 units free
    // above and below.
    SelectorView& selector = SelectorIn(box.gameObject(), height - 4);
    selector.label->fontSize = 24;
    return selector;
}

SelectorView& SelectorIn(GameObject& object, float arrowSize) {
    // The shown option first: SelectorView takes its first child label.
    Label& shown = Caption(object, "Value", 26, Look().text);
    // The text keeps clear of both arrows. A 48-unit arrow gives an inset of 54, leaving 166 of a
    // 274-unit box; the full 64-unit arrow gives 80, leaving 384 of a 544-unit row.
    const float inset = arrowSize < 64 ? arrowSize + 6 : 80;
    shown.rectTransform().Stretch({inset, inset, 0, 0});
    shown.alignment = engine::TextAlign::Center;
    auto& selector = object.AddComponent<SelectorView>();
    selector.label = &shown;
    // `pivot` serves as both anchor and pivot: 0 pins an arrow to the left edge and 1 to the right
    // one, so an x of 0 puts it flush with its edge in either case.
    const auto arrow = [&object, arrowSize](const char* arrowName, const char* sprite, float x, float pivot) {
        engine::Button& b = ui::CreateButton(object, arrowName, "", {arrowSize, arrowSize}, UiColor::White());
        b.rectTransform().Place({pivot, 0.5f}, {arrowSize, arrowSize}, {x, 0}, {pivot, 0.5f});
        b.gameObject().GetComponent<UiImage>()->sprite = sprite;
        return &b;
    };
    selector.decBtn = arrow("Left", "art/ui/arrow_left.png", 0, 0);
    selector.incBtn = arrow("Right", "art/ui/arrow_right.png", 0, 1);
    return selector;
}

// The view's fields with "Audio" in their names belong to the sound effects, not to the page as a
// whole. The rows take 2 x 40 + 4 x 52 = 288 units, or 318 with five gaps of 6.
void BuildAudioPage(GameObject& panel, OptionsView& view) {
    GameObject& page = Page(panel, "AudioPage");
    view.labelMusic = &SectionLabel(page, "Music");
    view.music = &ToggleRow(page, "MusicToggle", view.labelMusicToggle);
    view.musicVolume = &SliderRow(page, "MusicVolume", view.labelMusicVolume);
    view.labelAudio = &SectionLabel(page, "Sound");
    view.sound = &ToggleRow(page, "SoundToggle", view.labelAudioToggle);
    view.soundVolume = &SliderRow(page, "SoundVolume", view.labelAudioVolume);
    view.tabContainers[OptionsView::AUDIO_TAB] = &page;
}

// Three headings of 40 and three selectors of 64 take 342 units with their gaps, so a fourth pair
// would not fit in 386. The option lists stay empty here, since their texts are translated and
// come from RefreshText.
void BuildTextPage(GameObject& panel, OptionsView& view) {
    GameObject& page = Page(panel, "TextPage");
    view.labelFontSize = &SectionLabel(page, "FontSizeCaption");
    view.fontSize = &SelectorRow(page, "FontSize");
    view.labelLineHeight = &SectionLabel(page, "LineHeightCaption");
    view.lineHeight = &SelectorRow(page, "LineHeight");
    view.labelFontStyle = &SectionLabel(page, "FontStyleCaption");
    view.fontStyle = &SelectorRow(page, "FontStyle");
    view.tabContainers[OptionsView::TEXT_TAB] = &page;
}

void BuildLanguagePage(GameObject& panel, OptionsView& view) {
    GameObject& page = Page(panel, "LanguagePage");
    view.labelLang = &SectionLabel(page, "LanguageCaption");
    // RefreshText leaves this selector's list alone, so the one set here lasts. A language added
    // to it also needs its index in both LangToIndex and IndexToShortcode.
    view.language = &SelectorRow(page, "Language");
    // The languages by their own names, in the order of LangToIndex.
    view.language->selectorOptions = {"English", "Български", "Русский"};
    view.tabContainers[OptionsView::LANGUAGE_TAB] = &page;
}

void BuildAccessPage(GameObject& panel, OptionsView& view) {
    GameObject& page = Page(panel, "AccessPage");
    // Seven settings share this page: each takes one compact row, caption beside control.
    page.GetComponent<engine::VerticalLayoutGroup>()->spacing = 4;
    view.revealSpeed = &CaptionedSelectorRow(page, "RevealSpeed", view.labelRevealSpeed, ACCESS_SELECTOR_H);
    view.autoAdvance = &ToggleRow(page, "AutoAdvanceToggle", view.labelAutoAdvance, ACCESS_TOGGLE_H);
    view.highContrast = &ToggleRow(page, "HighContrastToggle", view.labelHighContrast, ACCESS_TOGGLE_H);
    view.uiScale = &CaptionedSelectorRow(page, "UiScale", view.labelUiScale, ACCESS_SELECTOR_H);
    view.speech = &ToggleRow(page, "SpeechToggle", view.labelSpeech, ACCESS_TOGGLE_H);
    view.speechRate = &CaptionedSelectorRow(page, "SpeechRate", view.labelSpeechRate, ACCESS_SELECTOR_H);
    view.speechVoice = &CaptionedSelectorRow(page, "SpeechVoice", view.labelSpeechVoice, ACCESS_SELECTOR_H);
    // Shown instead of the rate and voice when speech cannot be heard.
    Label& message = Caption(Row(page, "SpeechUnavailable", 64).gameObject(), "Text", 20, Look().text);
    message.rectTransform().Stretch();
    // This is a whole sentence rather than a caption, so it keeps its case and may wrap within the
    // 64-unit row.
    message.upperCase = false;
    message.wrap = true;
    // The view keeps the label, but RefreshSpeechAvailability switches the label's parent, the
    // row. The label must stay a direct child of that row.
    view.speechMessage = &message;
    view.tabContainers[OptionsView::ACCESS_TAB] = &page;
}

void BuildHeader(GameObject& panel, OptionsView& view) {
    view.title = &Caption(panel, "Title", 36, Look().accent);
    view.title->rectTransform().Place({0.5f, 1}, {PANEL_W - 96, 56}, {0, -28}, {0.5f, 1});
    view.title->alignment = engine::TextAlign::Center;
    view.title->font = engine::fonts::FANCY;
    // In the order of the tab constants. The same index picks the button, its label, its page and
    // its caption key, so all of these have to be reordered together.
    const char* names[] = {"AudioTab", "TextTab", "LanguageTab", "AccessTab"};
    for (int i = 0; i < OptionsView::TAB_COUNT; ++i) {
        engine::Button& tab = mainstyle::MakeFramedButton(panel, names[i], {136, 58}, 20);
        // Centres the row of four: i = 0 to 3 gives x = -216, -72, 72 and 216. Tabs 136 wide at
        // steps of 144 leave gaps of 8, and the outer edges fall at 284 of the panel's 320 either
        // way. The 1.5 is half of TAB_COUNT - 1 and changes with it.
        tab.rectTransform().Place({0.5f, 1}, {136, 58}, {(i - 1.5f) * 144.0f, -100}, {0.5f, 1});
        StyleCurrentTab(tab, Look());
        view.tabButtons[i] = &tab;
        view.tabLabels[i] = tab.gameObject().GetComponentInChildren<Label>(true);
    }
}

// The two buttons span -265 to -15 and 15 to 265 from the panel's middle, a gap of 30.
void BuildFooter(GameObject& panel, OptionsView& view) {
    view.closeBtn = &mainstyle::MakeFramedButton(panel, "Close", {250, 68}, 24);
    view.closeBtn->rectTransform().Place({0.5f, 0}, {250, 68}, {-140, 34}, {0.5f, 0});
    view.applyBtn = &mainstyle::MakeFramedButton(panel, "Apply", {250, 68}, 24);
    view.applyBtn->rectTransform().Place({0.5f, 0}, {250, 68}, {140, 34}, {0.5f, 0});
}

}  // namespace

engine::Template OptionsViewTemplate() {
    return {"OptionsView", [](GameObject& root) {
                root.AddComponent<engine::RectTransform>().Stretch();
                root.AddComponent<engine::CanvasGroup>();
                root.AddComponent<engine::Animator>().SetController(WindowController("Options", 0.25f));
                // The shade reaches past the edges of any window shape, beside a column too.
                ui::CreateImage(root, "Dim", UiColor::Rgb(0, 0, 5, 190)).rectTransform().Stretch({-3000, -3000, -3000, -3000});
                UiImage& panel = ui::CreateImage(root, "Panel", UiColor::White());
                panel.sprite = Look().panelSprite;
                // Sliced with 32-unit borders, so the frame's corners keep their shape while the
                // middle stretches to the panel's size.
                panel.type = engine::ImageType::Sliced;
                panel.border = {32, 32, 32, 32};
                panel.rectTransform().Place({0.5f, 0.5f}, {PANEL_W, PANEL_H});
                panel.gameObject().AddComponent<FitInCanvas>();
                // The view has to exist before the Build functions run, because each of them
                // stores its controls in it. They only lay out and connect pointers;
                // OptionsView::Start subscribes to the buttons and loads the values.
                auto& view = root.AddComponent<OptionsView>();
                root.AddComponent<FocusNavigator>();
                BuildHeader(panel.gameObject(), view);
                BuildAudioPage(panel.gameObject(), view);
                BuildTextPage(panel.gameObject(), view);
                BuildLanguagePage(panel.gameObject(), view);
                BuildAccessPage(panel.gameObject(), view);
                BuildFooter(panel.gameObject(), view);
            }};
}

}  // namespace Kelvane
