/*
 * Builds the story page's object tree in code and hands it out as templates, each a name with a
 * function that fills a root object. StoryPageTemplate stores the line and choice templates in the
 * StoryView and then runs BuildScroll, BuildPicture and BuildTopBar, which create the children and
 * write pointers to them back into the view. BuildScroll must come before BuildPicture, which
 * looks for the StoryPageLayout it adds. The reading settings are captured by value, so a template
 * keeps the font and sizes it was made with, and a changed setting needs new templates.
 */
#include "game/story/StoryTemplates.h"

#include <cctype>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/widgets/EdgeFade.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/LinePreparation.h"
#include "game/shell/FocusNavigator.h"
#include "game/story/ScrollView.h"
#include "game/story/StoryPageLayout.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"
#include "game/ui/ContainerView.h"
#include "game/ui/WindowAnimations.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

using engine::GameObject;
using engine::Label;
using engine::RectTransform;
using engine::UiColor;
using engine::UiImage;
namespace ui = engine::ui;

// Picture ids run from 1 to this number, and BuildPicture lists one file path for each, so the art
// files have to keep pace with it.
constexpr int STORY_PICTURES = 14;

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold for bytes above 127.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// ">>NAME>>" -> "NAME".
std::string IconName(std::string_view token) { return std::string(token.substr(2, token.size() - 4)); }

// Gives a label the reading settings, for the lines and the choices alike; callers change what
// differs afterwards, as ChoiceTemplate does with the font.
Label& ReadingLabel(GameObject& object, const ReadingSettings& reading) {
    Label& label = object.AddComponent<Label>();
    label.font = reading.font;
    label.fontSize = reading.GetFontSize();
    label.lineSpacing = reading.GetLineHeight();
    label.color = Look().text;
    label.wrap = true;
    return label;
}

// Builds a line with an icon at the left and a text beside it, and fills the view's table with an
// entry for each token. tokens needs at least one entry, since front() is read at the end, and
// each must carry its two-character marks at both ends: IconName takes size - 4 characters, which
// wraps round for anything shorter than four.
template <std::size_t N>
void IconLine(GameObject& root, const ReadingSettings& reading, const std::array<std::string_view, N>& tokens,
              const char* folder, float iconSize) {
    root.AddComponent<RectTransform>().TopRow(reading.GetFontSize() * 1.5f);
    root.AddComponent<engine::CanvasGroup>();
    auto& group = root.AddComponent<engine::VerticalLayoutGroup>();
    // The left padding keeps the icon's column free: 56 + 16 = 72 for the large icons, 36 + 16 =
    // 52 for the small ones.
    group.padding = {iconSize + 16, 0, 0, 0};
    UiImage& icon = ui::CreateImage(root, "Icon", UiColor::White(), {iconSize, iconSize});
    icon.rectTransform().Place({0, 1}, {iconSize, iconSize}, {0, 0}, {0, 1});
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    // Kept out of the layout, or the vertical group would stack the icon with the text and undo
    // the placement made above.
    icon.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
    GameObject& text = root.CreateChild("Text");
    text.AddComponent<RectTransform>();
    ReadingLabel(text, reading);
    auto& view = root.AddComponent<StoryTextMetaView>();
    view.icon = &icon;
    for (std::string_view token : tokens) {
        const std::string name = IconName(token);
        // The name is stored as the token spells it and only the path is lower-cased: NAME in the
        // folder large is paired with art/icons/large/name.png.
        view.icons_db.push_back({name, std::string("art/icons/") + folder + "/" + Lower(name) + ".png"});
    }
    icon.sprite = view.icons_db.front().sprite;
}

}  // namespace

// The lambda holds its own copy of the settings, as it runs when the template is used, by which
// time the object behind the reference may be gone.
engine::Template StoryTextTemplate(const ReadingSettings& reading) {
    return {"StoryText", [reading](GameObject& root) {
                root.AddComponent<RectTransform>().TopRow(reading.GetFontSize() * 1.5f);
                root.AddComponent<engine::CanvasGroup>();
                ReadingLabel(root, reading);
                root.AddComponent<StoryTextView>();
            }};
}

engine::Template StoryMetaTemplate(const ReadingSettings& reading) {
    return {"StoryMeta", [reading](GameObject& root) { IconLine(root, reading, BIG_ICONS, "large", 56); }};
}

engine::Template StoryStatsTemplate(const ReadingSettings& reading) {
    return {"StoryStats", [reading](GameObject& root) { IconLine(root, reading, SMALL_ICONS, "small", 36); }};
}

engine::Template ChoiceTemplate(const ReadingSettings& reading) {
    return {"Choice", [reading](GameObject& root) {
                root.AddComponent<RectTransform>().TopRow(72);
                root.AddComponent<engine::CanvasGroup>();
                UiImage& frame = root.AddComponent<UiImage>();
                frame.sprite = Look().choiceSprite;
                frame.type = engine::ImageType::Sliced;
                frame.border = {20, 20, 20, 20};
                auto& button = root.AddComponent<engine::Button>();
                button.targetGraphic = &frame;
                auto& group = root.AddComponent<engine::VerticalLayoutGroup>();
                group.padding = {28, 28, 18, 18};
                GameObject& text = root.CreateChild("ChoiceText");
                text.AddComponent<RectTransform>();
                Label& label = ReadingLabel(text, reading);
                label.color = Look().text;
                // Choices follow the user's font size and line spacing but not the chosen face:
                // this replaces the one ReadingLabel set.
                label.font = engine::fonts::SANS;
                auto& view = root.AddComponent<ChoiceView>();
                view.choiceText = &label;
            }};
}

namespace {

// The showImage flag drives the picture's fade. No transition leads back to Hidden: after a hide
// the controller stays in Hide, whose last key is alpha 0, and goes from there to Show. Raycasts
// switch in a step at the start of each clip, so the picture blocks taps from the first moment of
// its fade in and lets them through as soon as it starts to fade out.
engine::AnimControllerDef PictureController() {
    using engine::AnimClip;
    using engine::AnimProperty;
    using engine::ConditionMode;
    AnimClip hidden("StoryImageHidden", 0.1f);
    hidden.Linear("", AnimProperty::Alpha, {{0, 0}}).Step("", AnimProperty::BlocksRaycasts, {{0, 0}});
    AnimClip show("StoryShowImage", 0.6f);
    show.Linear("", AnimProperty::Alpha, {{0, 0}, {0.6f, 1}}).Step("", AnimProperty::BlocksRaycasts, {{0, 1}});
    AnimClip hide("StoryHideImage", 0.4f);
    hide.Linear("", AnimProperty::Alpha, {{0, 1}, {0.4f, 0}}).Step("", AnimProperty::BlocksRaycasts, {{0, 0}});
    engine::AnimControllerDef def;
    def.states = {{"Hidden", hidden}, {"Show", show}, {"Hide", hide}};
    def.parameters = {{"showImage"}};
    def.transitions = {
        {"Hidden", "Show", {{"showImage", ConditionMode::IfTrue}}},
        {"Hide", "Show", {{"showImage", ConditionMode::IfTrue}}},
        {"Show", "Hide", {{"showImage", ConditionMode::IfFalse}}},
    };
    return def;
}

engine::Button& SmallButton(GameObject& parent, const char* name, const char* caption, engine::Vector2 size) {
    engine::Button& button = ui::CreateButton(parent, name, caption, size, UiColor::White());
    auto* image = static_cast<UiImage*>(button.targetGraphic.get());
    image->sprite = Look().buttonSprite;
    image->type = engine::ImageType::Sliced;
    image->border = {16, 16, 16, 16};
    StyleLocked(button, Look());
    if (auto* label = button.gameObject().GetComponentInChildren<Label>()) {
        label->fontSize = 20;
        label->color = Look().text;
    }
    return button;
}

// Builds the scroll area, the text and choice containers inside it and the scroll-down button.
// root must already have its RectTransform, which the layout takes as the page's rectangle. The
// callbacks hold page by reference, so page has to live as long as the objects they sit on; it is
// a component of root, and they lie under root.
void BuildScroll(GameObject& root, StoryView& page, const ReadingSettings& reading) {
    engine::ScrollRect& area = ui::CreateScrollArea(root, "Scroll", {600, 800}, UiColor::Clear());
    RectTransform& areaRect = *area.gameObject().GetComponent<RectTransform>();
    areaRect.Stretch({0, 0, 70, 0});
    area.movementType = engine::ScrollMovement::Clamped;
    auto& scroll = area.gameObject().AddComponent<ScrollView>();
    area.gameObject().AddComponent<ScrollWheelFix>();
    // Lines cut by the area's edges fade into the page instead of being sliced.
    auto& fade = area.gameObject().AddComponent<engine::EdgeFade>();
    fade.color = Look().page;
    fade.depth = Look().edgeFade;
    auto& bar = area.gameObject().AddComponent<CustomScrollBar>();
    UiImage& handle = ui::CreateImage(area.gameObject(), "ScrollHandle", Look().teal);
    handle.raycastTarget = false;
    bar.handle = &handle;
    scroll.scrollBar = &handle.gameObject();
    scroll.contentRect = &areaRect;
    scroll.ChoicesOffset = 0;
    page.scrollView = &scroll;

    // Under the content: taps on the text (labels take no raycasts) land here and skip.
    UiImage& helper = ui::CreateImage(area.gameObject(), "SkipTextHelper", UiColor::Clear());
    helper.rectTransform().Stretch();
    helper.gameObject().SetSiblingIndex(0);
    helper.gameObject().AddComponent<SkipTextHelperView>().onSkip = [&page] { page.SkipTextAnimation(); };

    GameObject& content = area.content->gameObject();
    auto* contentGroup = content.GetComponent<engine::VerticalLayoutGroup>();
    contentGroup->padding = {36, 36, 28, 48};
    GameObject& pageContent = content.CreateChild("Page");
    pageContent.AddComponent<RectTransform>();
    pageContent.AddComponent<engine::CanvasGroup>();
    page.containerView = &pageContent.AddComponent<ContainerView>();
    auto& pageGroup = pageContent.AddComponent<engine::VerticalLayoutGroup>();
    pageGroup.spacing = reading.GetFontSize() * 1.2f;

    GameObject& text = pageContent.CreateChild("TextContainer");
    text.AddComponent<RectTransform>();
    text.AddComponent<engine::VerticalLayoutGroup>().spacing = reading.GetFontSize();
    page.textContainer = &text;

    GameObject& choices = pageContent.CreateChild("ChoiceGroupContainer");
    choices.AddComponent<RectTransform>();
    choices.AddComponent<engine::VerticalLayoutGroup>().spacing = reading.GetFontSize();
    page.choiceGroupContainer = &choices;

    engine::Button& down = SmallButton(root, "ScrollDownButton", "\xE2\x96\xBC", {64, 64});  // ▼
    auto& layout = root.AddComponent<StoryPageLayout>();
    layout.page = root.GetComponent<RectTransform>();
    layout.area = &areaRect;
    layout.button = &down.rectTransform();
    // The group starts at 0 and SkipBtnView::FadeIn begins from its alpha, so the button comes in
    // from nothing when ScrollView first asks for it.
    down.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0;
    scroll.skipBtn = &down.gameObject().AddComponent<SkipBtnView>();
    down.onClick.Subscribe([&page] { page.OnScrollDownTextClick(); }).Release();
}

void BuildPicture(GameObject& root, StoryView& page) {
    // The page's layout gives the picture a region of its own (StoryPageLayout).
    UiImage& frame = ui::CreateImage(root, "Picture", UiColor::Rgb(6, 9, 20));
    frame.rectTransform().Stretch({0, 0, 70, 0});
    frame.rectTransform().anchorMin = {0, 0.45f};
    auto& fade = frame.gameObject().AddComponent<engine::CanvasGroup>();
    fade.alpha = 0;
    if (auto* layout = root.GetComponent<StoryPageLayout>()) {
        layout->picture = &frame.rectTransform();
        layout->pictureGroup = &fade;
        layout->pictureShown = [&page] { return page.IsImageVisible() || page.IsPictureChanging(); };
        // Place asks pictureShown right away, so IsImageVisible and IsPictureChanging are first
        // called before page.picture and page.pictureAnimator are set below.
        layout->Place();
    }
    auto& animator = frame.gameObject().AddComponent<engine::Animator>();
    animator.SetController(PictureController());
    UiImage& image = ui::CreateImage(frame.gameObject(), "Image", UiColor::White());
    // The 16 on each side has to match StoryPageLayout::picturePadding, from which the height of
    // the picture's band is worked out.
    image.rectTransform().Stretch({16, 16, 16, 16});
    image.preserveAspect = true;
    image.raycastTarget = false;
    page.picture = &image;
    page.pictureAnimator = &animator;
    for (int id = 1; id <= STORY_PICTURES; ++id) {
        // The file number has two digits, the key does not: id 3 gives key 3 with picture_03.png,
        // id 12 gives key 12 with picture_12.png.
        const std::string two = (id < 10 ? "0" : "") + std::to_string(id);
        page.sprites.push_back({std::to_string(id), "art/story/picture_" + two + ".png"});
    }
}

void BuildTopBar(GameObject& root, StoryView& page) {
    RectTransform& bar = ui::CreateRect(root, "PictureButtons");
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1};
    // The same height as StoryPageLayout::topInset, which keeps the picture and the text below
    // this bar; the two have to change together.
    bar.sizeDelta = {0, 70};
    bar.anchoredPosition = {0, 0};
    auto& holder = bar.gameObject().AddComponent<StoryImageHolderView>();
    engine::Button& show = SmallButton(bar.gameObject(), "ShowImage", "Show", {300, 52});
    show.rectTransform().Place({1, 0.5f}, {300, 52}, {-24, 0}, {1, 0.5f});
    engine::Button& hide = SmallButton(bar.gameObject(), "HideImage", "Hide", {300, 52});
    hide.rectTransform().Place({1, 0.5f}, {300, 52}, {-24, 0}, {1, 0.5f});
    holder.showImg = &show;
    holder.hideImg = &hide;
    page.imageHolder = &holder;
}

}  // namespace

// host is held as a plain pointer by the template and by each page built from it, so it has to
// outlive their use of it. The view and its line templates are in place before the builders run,
// as those fill in the view's remaining pointers.
engine::Template StoryPageTemplate(StoryPageHost* host, ReadingSettings reading) {
    return {STORY_PAGE_TEMPLATE, [host, reading](GameObject& root) {
                root.AddComponent<RectTransform>().Stretch();
                root.AddComponent<engine::CanvasGroup>();
                root.AddComponent<engine::Animator>().SetController(WindowController("Story"));
                UiImage& background = ui::CreateImage(root, "Background", Look().page);
                background.rectTransform().Stretch();
                auto& page = root.AddComponent<StoryView>();
                page.host = host;
                page.reading = reading;
                page.textPrefab = StoryTextTemplate(reading);
                page.metaViewPrefab = StoryMetaTemplate(reading);
                page.statsViewPrefab = StoryStatsTemplate(reading);
                page.choiceViewPrefab = ChoiceTemplate(reading);
                BuildScroll(root, page, reading);
                BuildPicture(root, page);
                BuildTopBar(root, page);
                // Arrow keys pick among the choices (the page's own); Tab and the d-pad
                // reach everything else on it too.
                auto& focus = root.AddComponent<FocusNavigator>();
                focus.arrowsMove = false;
                focus.helpTopic = "story";
                // Skips choices whose view is gone or has no button, and returns null when none is
                // left, for example while the page has no choices.
                focus.firstFocus = [&page]() -> engine::Selectable* {
                    for (const auto& choice : page.renderedChoices)
                        if (ChoiceView* view = choice.get(); view && view->button) return view->button;
                    return nullptr;
                };
                page.focus = &focus;
            }};
}

}  // namespace Kelvane
