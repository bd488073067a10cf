/*
 * Builds a demonstration scene: one canvas with a title over three columns of text samples,
 * controls, and scrolling, group and window examples. BuildWidgetGalleryScene makes the canvas and
 * hands its root to one builder per column. Each column is a vertical layout, so the order in
 * which a builder creates its rows is their order on screen, and moving a call moves the row.
 * Event handlers keep references to labels and components of the same scene, so those objects must
 * live as long as the controls that raise the events.
 */
#include "game/ui/WidgetGalleryScene.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/ui/CursorManager.h"
#include "game/ui/DialogueView.h"
#include "game/ui/ViewBehaviours.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane {
namespace {

using engine::GameObject;
using engine::Label;
using engine::RectTransform;
using engine::UiColor;
using engine::UiImage;
using engine::Vector2;
namespace ui = engine::ui;

constexpr UiColor kBackground = UiColor::Rgb(10, 16, 34);
constexpr UiColor kColumn = UiColor::Rgb(18, 28, 54);
constexpr UiColor kAccent = UiColor::Rgb(127, 240, 230);
constexpr UiColor kText = UiColor::Rgb(226, 232, 240);
// The columns, the sliced swatch and the demo window all use this art with a border of 32 on each
// side; a picture with other corners means changing all three.
constexpr const char* kPanel = "art/ui/panel.png";
constexpr const char* kButton = "art/ui/button.png";

// A fixed-height row in a column's vertical layout.
RectTransform& Row(GameObject& column, const std::string& name, float height) {
    RectTransform& row = ui::CreateRect(column, name, {100, height});
    // The height is given twice: as the size of the rect and as the preferred height that the
    // column's layout group works with.
    row.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = height;
    return row;
}

// Gives the label the gallery's text colour. Callers restyle the returned reference afterwards, as
// Heading does with its font and accent colour.
Label& Text(GameObject& parent, const std::string& name, std::string text, float size = 26) {
    Label& label = ui::CreateLabel(parent, name, std::move(text), size);
    label.color = kText;
    return label;
}

Label& Heading(GameObject& column, std::string text) {
    Label& label = Text(column, "Heading", std::move(text), 32);
    label.font = engine::fonts::FANCY;
    label.color = kAccent;
    // Capitals come from this flag, so callers pass titles in ordinary case.
    label.upperCase = true;
    return label;
}

// A column: a sliced panel across a third of the canvas holding a vertical layout.
GameObject& Column(GameObject& canvas, int index, const std::string& title) {
    UiImage& panel = ui::CreateImage(canvas, "Column " + std::to_string(index), kColumn);
    panel.sprite = kPanel;
    panel.type = engine::ImageType::Sliced;
    panel.border = {32, 32, 32, 32};
    RectTransform& rt = panel.rectTransform();
    // The float divisor matters: with an integer 3, index / 3 would be 0 for all three columns.
    // Column 1 runs from 1/3 to 2/3, which is 640 to 1280 on a canvas 1920 wide, before the insets
    // below.
    rt.anchorMin = {index / 3.f, 0};
    rt.anchorMax = {(index + 1) / 3.f, 1};
    rt.SetOffsetMin({12, 16});
    // The 84 units at the top keep the column clear of the scene title, which ends 78 units down
    // (8 of offset plus 70 of height).
    rt.SetOffsetMax({-12, -84});
    auto& group = panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    group.padding = {28, 28, 24, 24};
    group.spacing = 10;
    // The heading is created before the caller adds any row, which puts it at the top of the
    // column.
    Heading(panel.gameObject(), title);
    return panel.gameObject();
}

void TextColumn(GameObject& canvas) {
    GameObject& col = Column(canvas, 0, "Text · Текст");
    Text(col, "Rich EN",
         "<b>Bold</b>, <i>italic</i>, <size=38>big</size>, <color=#FFB347>orange</color>, "
         "<color=lightblue>named</color>, <b><i><color=#7FF0E6>all three nested</color></i></b>");
    // The eight-digit colour carries its own alpha: AA is 170 of 255, about two thirds. The u tag
    // is a deliberate example of an unknown tag, which the sentence itself says stays visible as
    // text.
    Text(col, "Rich RU",
         "<b>Жирный</b>, <i>курсив</i>, <size=38>крупный</size>, <color=#FF6B6B>красный</color>, "
         "<color=#7FF0E6AA>полупрозрачный</color>; <u>неизвестный тег</u> виден как текст");
    // Mixes Cyrillic and Latin lower case, so the upper-casing is exercised beyond ASCII.
    Label& upper = Text(col, "Upper", "заглавные: ёлка, щит, эхо — upper case");
    upper.upperCase = true;
    upper.fontStyle = engine::FontStyle::Bold;
    upper.shadow = true;
    upper.shadowColor = UiColor::Rgb(220, 50, 50);
    upper.shadowOffset = {3, -3};
    for (auto [align, caption] : {std::pair{engine::TextAlign::Left, "Left · Слева"},
                                  std::pair{engine::TextAlign::Center, "Centre · По центру"},
                                  std::pair{engine::TextAlign::Right, "Right · Справа"}}) {
        Label& l = Text(col, caption, caption, 24);
        l.alignment = align;
    }
    Label& para = Text(col, "Spacing",
                       "Line spacing 1.4 wraps this paragraph across the column. Межстрочный интервал 1,4: "
                       "абзац переносится по словам.", 24);
    para.font = engine::fonts::SERIF;
    para.lineSpacing = 1.4f;
    // The family string serves as object name, sample text and font, so each line says which font
    // it asks for.
    for (const char* family : {engine::fonts::SERIF, engine::fonts::SANS, engine::fonts::FANCY, engine::fonts::FALLBACK}) {
        Label& f = Text(col, family, std::string(family) + " — Шрифт Font 123", 24);
        f.font = family;
    }
    Label& typed = Text(col, "Typewriter", "", 26);
    typed.font = engine::fonts::SERIF;
    auto& typewriter = typed.gameObject().AddComponent<engine::Typewriter>();
    // A fixed height reserves the space while the label is still empty, so the rows below need not
    // move as the letters appear.
    typed.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 100;
    const std::string line = "Typewriter: one letter at a time, <b>tags whole</b>. Печатная машинка, <i>буква за буквой</i>!";
    typewriter.Type(line);
    // Forms an endless loop: completion schedules a retype after 1.5 seconds, and that run
    // completes in turn. The text is captured by value because the local string is gone by then;
    // the typewriter is captured by reference and must outlive both callbacks.
    typewriter.onPrintCompleted.Subscribe([&typewriter, line] {
        typewriter.Invoke("retype", 1.5, [&typewriter, line] { typewriter.Type(line); });
    }).Release();
}

void ButtonsRow(GameObject& col) {
    RectTransform& row = Row(col, "Buttons", 72);
    auto& layout = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 16;
    layout.childForceExpandWidth = true;  // the two buttons share the row
    // Created after the button row, so it sits beneath it, yet before the click handler that
    // captures it.
    Label& counter = Text(col, "Counter", "Clicks: 0 · Нажатий: 0", 24);
    auto make = [&](const char* name, const char* caption, bool enabled) -> engine::Button& {
        // A white tint leaves the colours of the button art unchanged.
        engine::Button& b = ui::CreateButton(row.gameObject(), name, caption, {250, 72}, UiColor::White());
        // The cast is unchecked and relies on CreateButton using a UiImage as the target graphic;
        // a change there must be matched here.
        auto* image = static_cast<UiImage*>(b.targetGraphic.get());
        image->sprite = kButton;
        image->type = engine::ImageType::Sliced;
        image->border = {16, 16, 16, 16};
        // Both buttons get the same preferred width, so neither caption's length earns a larger
        // share of the row.
        b.gameObject().AddComponent<engine::LayoutElement>().preferredWidth = 100;
        b.interactable = enabled;
        b.gameObject().GetComponentInChildren<Label>()->fontSize = 24;
        return b;
    };
    engine::Button& play = make("Play", "Play · Играть", true);
    make("Disabled", "Disabled · Нет", false);
    // The count has to outlive this function, so the handler shares ownership of it; copies of the
    // handler still add to one number.
    auto clicks = std::make_shared<int>(0);
    play.onClick.Subscribe([&counter, clicks] {
        ++*clicks;
        counter.SetText("Clicks: " + std::to_string(*clicks) + " · Нажатий: " + std::to_string(*clicks));
    }).Release();
}

void TogglesAndSlider(GameObject& col) {
    RectTransform& group = Row(col, "Difficulty", 150);
    auto& toggleGroup = group.gameObject().AddComponent<engine::ToggleGroup>();
    const char* captions[] = {"Easy · Легко", "Normal · Средне", "Hard · Сложно"};
    for (int i = 0; i < 3; ++i) {
        engine::Toggle& t = ui::CreateToggle(group.gameObject(), captions[i], captions[i], {520, 48});
        // The options start at 0, -50 and -100. Each is 48 high, so the last ends at 148, inside
        // the row's 150.
        t.rectTransform().TopRow(48, -50.f * i);
        t.gameObject().GetComponentInChildren<Label>()->color = kText;
        // Joining the group comes before setting the state, so the group is in place when the
        // middle option, the only one set on, is chosen.
        t.SetGroup(&toggleGroup);
        t.SetIsOn(i == 1);
    }
    // This toggle joins no group, so it switches independently of the difficulty options.
    engine::Toggle& sound = ui::CreateToggle(Row(col, "Sound row", 48).gameObject(), "Sound", "Sound · Звук", {520, 48});
    sound.rectTransform().Stretch();
    sound.gameObject().GetComponentInChildren<Label>()->color = kText;
    sound.SetIsOn(true);

    Label& value = Text(col, "Volume", "Volume · Громкость: 60%", 24);
    RectTransform& sliderRow = Row(col, "Slider row", 44);
    engine::Slider& slider = ui::CreateSlider(sliderRow.gameObject(), "Slider", {520, 40});
    slider.rectTransform().Stretch({0, 24, 2, 2});
    slider.wholeNumbers = true;
    slider.maxValue = 100;
    slider.onValueChanged.Subscribe([&value](float v) {
        // The slider is limited to whole numbers, so the cast to int drops no fraction.
        value.SetText("Volume · Громкость: " + std::to_string(static_cast<int>(v)) + "%");
    }).Release();
    // Set after the maximum is raised to 100, so that 60 lies within the range. The label was
    // created with 60% in its text and agrees with the slider from the start; change both
    // together.
    slider.SetValue(60);
}

// A picture across part of a row: x and width in fractions of a 580-unit row, so the
// row shrinks with narrow (portrait) windows.
UiImage& Swatch(GameObject& row, const std::string& name, float x, float width) {
    constexpr float kRow = 580;
    UiImage& image = ui::CreateImage(row, name, UiColor::White(), {width, 120});
    RectTransform& rt = image.rectTransform();
    // The anchors carry the horizontal placement: x 160 and width 80 give 160/580 to 240/580,
    // about 0.28 to 0.41 of the row.
    rt.anchorMin = {x / kRow, 0};
    rt.anchorMax = {(x + width) / kRow, 1};
    // Replaces the size given at creation. Zero adds no width to the anchored span, and -10 makes
    // the picture 10 units shorter than its row, so 120 in a row of 130.
    rt.sizeDelta = {0, -10};
    return image;
}

// A radial fill that sweeps round once every three seconds.
class SweepFill : public engine::Component {
public:
    UiImage* image = nullptr;

protected:
    void Update() override {
        // The pointer is assigned only after the component has been added, so it can be null here.
        if (!image) return;
        image->fillAmount += static_cast<float>(world().time().deltaTime()) / 3.f;
        // Subtracting 1 rather than resetting to 0 keeps the overshoot: 1.004 becomes 0.004 and
        // the sweep stays on time. One subtraction is enough for frames of up to three seconds.
        if (image->fillAmount > 1) image->fillAmount -= 1;
    }
};

// The swatches fill the 580-unit scale with gaps of 10: 0 to 150, 160 to 240, 250 to 360, 370 to
// 430, 440 to 470 and 480 to 580. Widening one means shifting those after it.
void ImagesRow(GameObject& col) {
    GameObject& row = Row(col, "Images", 130).gameObject();
    UiImage& picture = Swatch(row, "Picture (aspect)", 0, 150);
    picture.sprite = "art/story/picture_01.png";
    picture.preserveAspect = true;
    UiImage& tinted = Swatch(row, "Tinted", 160, 80);
    tinted.sprite = "art/icons/large/meta_icon.png";
    tinted.color = UiColor::Rgb(255, 170, 80);
    tinted.preserveAspect = true;
    UiImage& sliced = Swatch(row, "Sliced", 250, 110);
    sliced.sprite = kPanel;
    sliced.type = engine::ImageType::Sliced;
    sliced.border = {32, 32, 32, 32};
    UiImage& horizontal = Swatch(row, "Fill H", 370, 60);
    horizontal.color = UiColor::Rgb(90, 170, 230);
    horizontal.type = engine::ImageType::Filled;
    horizontal.fillAmount = 0.7f;
    UiImage& vertical = Swatch(row, "Fill V", 440, 30);
    vertical.color = UiColor::Rgb(120, 220, 140);
    vertical.type = engine::ImageType::Filled;
    vertical.fillMethod = engine::FillMethod::Vertical;
    vertical.fillAmount = 0.4f;
    UiImage& radial = Swatch(row, "Fill radial", 480, 100);
    radial.sprite = "art/icons/large/meta_icon.png";
    radial.type = engine::ImageType::Filled;
    radial.fillMethod = engine::FillMethod::Radial360;
    radial.fillOrigin = static_cast<int>(engine::FillOrigin::Top);
    radial.fillAmount = 0.6f;
    // The sweep continues from the 0.6 set above, so that value is only the starting point.
    radial.gameObject().AddComponent<SweepFill>().image = &radial;
}

// A badge turned and enlarged about its pivot: rect transforms rotate and scale their
// subtree.
void Badge(GameObject& col) {
    UiImage& badge = ui::CreateImage(col, "Badge", UiColor::Rgb(200, 70, 70), {150, 44});
    // Takes the badge out of the column's vertical layout; otherwise it would be given a row of
    // its own instead of keeping its place at the top right corner.
    badge.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
    RectTransform& rt = badge.rectTransform();
    rt.Place({1, 1}, {150, 44}, {-70, -40});
    rt.rotation = -12;
    rt.localScale = {1.1f, 1.1f};
    Label& label = Text(badge.gameObject(), "Caption", "<b>NEW · НОВОЕ</b>", 22);
    label.rectTransform().Stretch();
    label.alignment = engine::TextAlign::Center;
    label.verticalAlignment = engine::TextVAlign::Middle;
}

void ControlsColumn(GameObject& canvas) {
    GameObject& col = Column(canvas, 1, "Controls · Элементы");
    Badge(col);
    ButtonsRow(col);
    TogglesAndSlider(col);
    Text(col, "Images caption", "Images · Картинки: aspect, tint, slices, fills", 24);
    ImagesRow(col);
}

void GroupsRow(GameObject& col) {
    RectTransform& row = Row(col, "Groups", 64);
    // The parent moves one level deeper after each of the first two boxes, so the third box lies
    // within two nested groups.
    GameObject* parent = &row.gameObject();
    const char* captions[] = {"alpha 1", "× 0.5", "× 0.25"};
    for (int i = 0; i < 3; ++i) {
        UiImage& box = ui::CreateImage(*parent, captions[i], UiColor::Rgb(242, 169, 59), {150, 60});
        // Boxes span 0 to 0.30, 0.34 to 0.64 and 0.68 to 0.98 of the parent's width.
        box.rectTransform().anchorMin = {0.34f * i, 0};
        box.rectTransform().anchorMax = {0.34f * i + 0.3f, 1};
        box.rectTransform().sizeDelta = {0, -4};
        Label& l = Text(box.gameObject(), "Caption", captions[i], 22);
        l.rectTransform().Stretch();
        l.alignment = engine::TextAlign::Center;
        l.verticalAlignment = engine::TextVAlign::Middle;
        l.color = UiColor::Black();
        if (i < 2) {
            RectTransform& holder = ui::CreateRect(*parent, "Group", {0, 0});
            // Each holder fills its parent, so the fractions used for the next box still refer to
            // the whole row.
            holder.Stretch();
            // The halves multiply down the nesting: the second box shows at 0.5 and the third at
            // 0.5 x 0.5 = 0.25, as their captions say.
            holder.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
            parent = &holder.gameObject();
        }
    }
}

void WindowDemo(GameObject& col) {
    GameObject& area = Row(col, "Window area", 320).gameObject();
    UiImage& window = ui::CreateImage(area, "Window", UiColor::White());
    window.sprite = kPanel;
    window.type = engine::ImageType::Sliced;
    window.border = {32, 32, 32, 32};
    // Leaves 70 units free at the top for the toggle button, which is 60 high.
    window.rectTransform().Stretch({0, 0, 70, 0});
    window.gameObject().AddComponent<engine::CanvasGroup>();
    window.gameObject().AddComponent<engine::Animator>().SetController(WindowController("Gallery", 0.25f));
    // Added after the canvas group and the animator, so both are already on the object when the
    // view is created.
    auto& view = window.gameObject().AddComponent<DialogueView>();
    Label& body = Text(window.gameObject(), "Body",
                       "<b>Window · Окно</b>\nShown by its \"show\" parameter. Показано параметром «show».", 24);
    // The 90 on the right keeps the text clear of the close button, which takes 56 units plus a
    // margin of 20.
    body.rectTransform().Stretch({24, 90, 20, 20});
    engine::Button& close = ui::CreateButton(window.gameObject(), "Close", "×", {56, 56}, UiColor::Rgb(200, 70, 70));
    close.rectTransform().Place({1, 1}, {56, 56}, {-20, -20}, {1, 1});
    close.onClick.Subscribe([&view] { view.OnCloseButtonClick(); }).Release();
    // A child of the area rather than of the window, so hiding the window does not take away the
    // button that brings it back.
    engine::Button& toggle = ui::CreateButton(area, "Toggle window", "Show / hide · Окно", {360, 60}, UiColor::Rgb(46, 196, 182));
    toggle.rectTransform().TopRow(60);
    toggle.rectTransform().anchorMax.x = 0.7f;
    // Visibility is read at the moment of the click, so the button also acts correctly after the
    // window was closed with its own button.
    toggle.onClick.Subscribe([&view] { view.isVisible ? view.Hide() : view.Show(); }).Release();
    view.Show();
}

void ScrollColumn(GameObject& canvas) {
    GameObject& col = Column(canvas, 2, "Scroll · Прокрутка");
    engine::ScrollRect& scroll = ui::CreateScrollArea(col, "Page", {100, 420}, UiColor::Rgb(8, 12, 26));
    scroll.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 420;
    scroll.scrollSensitivity = 32;
    // 300 lines at size 24 need roughly 7200 units or more against a view of 420, so there is
    // plenty to scroll.
    BuildRichTextPage(scroll.content->gameObject(), 300, 24);
    Text(col, "Groups caption", "Canvas groups · Группы: alpha multiplies", 24);
    GroupsRow(col);
    WindowDemo(col);
}

}  // namespace

std::string RichTextPageLine(int index) {
    std::string n = "<b>" + std::to_string(index + 1) + ".</b> ";
    if (index % 2 == 0)
        return n + "The ship drifts <i>past</i> the <color=#7FF0E6>beacon</color> and the crew waits.";
    return n + "Корабль дрейфует <i>мимо</i> <color=#F2A93B>маяка</color>, экипаж ждёт.";
}

// Appends to whatever `content` already holds, and adds nothing for a count of zero or less. No
// positions are set here; arranging the lines is left to the content object.
void BuildRichTextPage(GameObject& content, int lines, float fontSize) {
    for (int i = 0; i < lines; ++i) {
        Label& label = ui::CreateLabel(content, "Line", RichTextPageLine(i), fontSize);
        label.color = kText;
        label.font = engine::fonts::SERIF;
    }
}

void BuildWidgetGalleryScene(engine::Scene& scene) {
    engine::Canvas& canvas = ui::CreateCanvas(scene, "Gallery Canvas", {1920, 1080}, 0.5f);
    GameObject& root = canvas.gameObject();
    // Created before the title and the columns, so that they are drawn over it.
    ui::CreateImage(root, "Background", kBackground).rectTransform().Stretch();
    Label& title = Text(root, "Title", "Widget gallery · Галерея виджетов", 40);
    title.font = engine::fonts::FANCY;
    title.rectTransform().TopRow(70, -8);
    title.alignment = engine::TextAlign::Center;
    title.verticalAlignment = engine::TextVAlign::Middle;
    TextColumn(root);
    ControlsColumn(root);
    ScrollColumn(root);
    // The cursor gets an object of its own in the scene, outside the canvas root.
    GameObject& cursorObject = scene.CreateObject("Cursor");
    auto& cursor = cursorObject.AddComponent<CursorManager>();
    cursor.normalCursor = "art/ui/cursor.png";
    cursor.restrictedCursor = "art/ui/cursor_restricted.png";
}

}  // namespace Kelvane
