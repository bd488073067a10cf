/*
 * Checks how story texts look on the page at the largest reading size, and whether Russian and
 * Bulgarian nouns agree with the numbers before them. Each story is explored first, and its
 * distinct texts are gathered through a callback. Every text then becomes a label text with a
 * widget kind, has its plurals checked, and is shown on one stage per window shape, where the
 * first stage also looks for missing glyphs. A stage has to show a text before it can judge or
 * draw it, since both work on the widget left active. Findings become problems, and the worst are
 * shown again and tiled into one picture.
 */
#include "Layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "LineChecks.h"
#include "Lint.h"
#include "engine/core/World.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/RichText.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/LinePreparation.h"
#include "game/storage/Settings.h"
#include "game/story/ReadingSettings.h"
#include "game/story/StoryTemplates.h"

namespace lint {

namespace {

// ---- plurals ------------------------------------------------------------------------

enum class Form { One, Few, Many };

// The last digit decides, except that 11 to 14 in the last two digits take the many form. So 21
// gives One and 22 gives Few, while 11 and 112 give Many.
Form RussianForm(long n) {
    const long m10 = n % 10, m100 = n % 100;
    if (m10 == 1 && m100 != 11) return Form::One;
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return Form::Few;
    return Form::Many;
}

// Bulgarian counts with the plural (or, for masculine nouns, the counting form) for
// everything but one: "1 ден", "21 дни", "2 часа".
Form BulgarianForm(long n) { return n == 1 ? Form::One : Form::Many; }

// The forms of a counted word: one, few, many. A form may repeat.
using Forms = std::array<std::u32string, 3>;

// Each entry is ordered as Form is, because CheckPlurals indexes it with the wanted form. Some
// words repeat a form: "солдат" serves for both one and many, so "5 солдат" passes and "2 солдат"
// does not.
const std::vector<Forms>& RussianWords() {
    static const std::vector<Forms> words = {
        {U"день", U"дня", U"дней"},       {U"час", U"часа", U"часов"},     {U"год", U"года", U"лет"},
        {U"неделя", U"недели", U"недель"}, {U"минута", U"минуты", U"минут"}, {U"очко", U"очка", U"очков"},
        {U"солдат", U"солдата", U"солдат"}, {U"корабль", U"корабля", U"кораблей"},
        {U"человек", U"человека", U"человек"},
    };
    return words;
}

const std::vector<Forms>& BulgarianWords() {
    // Few is never asked for; it holds a second accepted many form ("дена", "часа").
    static const std::vector<Forms> words = {
        {U"ден", U"дена", U"дни"},     {U"час", U"часа", U"часа"},         {U"година", U"години", U"години"},
        {U"седмица", U"седмици", U"седмици"}, {U"минута", U"минути", U"минути"}, {U"кораб", U"кораба", U"кораба"},
    };
    return words;
}

// Latin capitals do not count as letters here, so callers pass text that has been through
// LowerLetters. The second range is the whole Cyrillic block.
bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0x400 && c <= 0x4FF); }

// Whether the word before position `at` (lower case) puts a Russian number in the genitive.
bool AfterGenitiveWord(const std::u32string& lower, std::size_t at) {
    static const std::u32string words[] = {U"больше", U"меньше", U"более", U"менее", U"около", U"свыше", U"до",
                                           U"от",     U"из",     U"без",   U"после", U"кроме", U"для",   U"против",
                                           U"вместо", U"ради"};
    // Steps back over at most three characters that are not letters, so a space or an opening
    // quote may stand between the word and the number. A full stop ends the search, since a word
    // of the previous sentence does not govern this number.
    std::size_t e = at;
    while (e > 0 && !IsLetter(lower[e - 1]) && lower[e - 1] != U'.' && at - e < 3) --e;
    std::size_t b = e;
    while (b > 0 && IsLetter(lower[b - 1])) --b;
    // No word is found at the start of the text, after a full stop, or when more than three other
    // characters lie between.
    if (b == e) return false;
    const std::u32string word = lower.substr(b, e - b);
    // The whole word is compared, so "года" before a number is not taken for "до".
    for (const std::u32string& w : words)
        if (w == word) return true;
    return false;
}

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, with the upper five bits in the first. For "д", U+0434, 0x434 >> 6 is
            // 0x10 and the low six bits are 0x34, which gives 0xD0 0xB4.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ---- layout ---------------------------------------------------------------------------

struct Shape {
    const char* name;
    int width, height;
};
// The position in this array is also the index of the matching Stage and the value kept in
// Finding::shape, so the three must stay in step.
constexpr std::array<Shape, 2> SHAPES = {{{"720x1280", 720, 1280}, {"1280x720", 1280, 720}}};

// The page's insets around its text, in layout units: the scroll area leaves the picture
// buttons' bar at the top, its content is padded.
constexpr float COLUMN_MAX = 900;  // the main scene's reading column
// Used twice by Stage: added to the top inset of the content, and taken from the canvas height to
// get what the page can show.
constexpr float TOP_BAR = 70;
constexpr engine::Padding CONTENT_PADDING{36, 36, 28, 48};

// The order must match the templates array in Stage's constructor, because Show casts the kind to
// an index into the widgets. Judge also relies on Choice being the fourth.
enum class Widget { Line, BigIcon, SmallIcon, Choice };

// One fault in one shape, with enough kept to show the same label again when the sheet is drawn.
struct Finding {
    float badness = 0;  // layout units over, or a fixed weight
    std::size_t shape = 0;
    Widget widget = Widget::Line;
    std::string text;  // as given to the label
};

// One window shape: an offscreen window, the game's fonts, a canvas as the main scene
// makes it, a reading column and the page's padded text area, with one widget of each
// kind made from the page's templates.
class Stage {
public:
    // Builds the page from the outside in. The canvas size is read only after a first step of the
    // world, because the column width and the visible height are both derived from it.
    Stage(const std::filesystem::path& assets, const Shape& shape, const Kelvane::ReadingSettings& reading)
        : renderer_(Def(shape)),
          fonts_(assets / "fonts"),
          textures_(renderer_, assets),
          text_(renderer_, fonts_),
          world_(Quiet()) {
        world_.services().Provide(renderer_);
        world_.services().Provide(fonts_);
        canvas_ = &engine::ui::CreateCanvas(world_.scenes().activeScene(), "Canvas", {720, 1280}, 0.5f);
        world_.Step(DT);
        const engine::Vector2 screen = canvas_->size();
        engine::RectTransform& column = engine::ui::CreateRect(canvas_->gameObject(), "Column");
        column.anchorMin = {0.5f, 0};
        column.anchorMax = {0.5f, 1};
        column.pivot = {0.5f, 0.5f};
        column.anchoredPosition = {0, 0};
        // The column's left and right anchors coincide, so x is its full width, while the zero in
        // y leaves it as tall as the canvas. A canvas 1280 units wide gets a column of 900, and
        // one 720 wide is filled.
        column.sizeDelta = {std::min(screen.x, COLUMN_MAX), 0};
        engine::RectTransform& content = engine::ui::CreateRect(column.gameObject(), "Content");
        engine::Padding insets = CONTENT_PADDING;
        insets.top += TOP_BAR;
        content.Stretch(insets);
        content.gameObject().AddComponent<engine::VerticalLayoutGroup>();
        // Only the bar is taken off, not the padding, as the padding scrolls with the content. A
        // canvas 1280 units high leaves 1210.
        viewport_ = screen.y - TOP_BAR;
        const std::array<engine::Template, 4> templates = {
            Kelvane::StoryTextTemplate(reading), Kelvane::StoryMetaTemplate(reading),
            Kelvane::StoryStatsTemplate(reading), Kelvane::ChoiceTemplate(reading)};
        // All four widgets are made once and reused for every text; they stay inactive until Show
        // picks one.
        for (std::size_t i = 0; i < templates.size(); ++i) {
            widgets_[i] = &world_.Instantiate(templates[i], &content.gameObject());
            widgets_[i]->SetActive(false);
        }
        world_.Step(DT);
    }

    engine::FontLibrary& fonts() { return fonts_; }

    // Shows `text` in the widget of `kind` alone and lays the page out.
    engine::Label& Show(Widget kind, const std::string& text) {
        // Just one widget is active at a time, so the layout group places it as if it were alone
        // on the page.
        for (std::size_t i = 0; i < widgets_.size(); ++i) widgets_[i]->SetActive(i == static_cast<std::size_t>(kind));
        engine::GameObject& widget = *widgets_[static_cast<std::size_t>(kind)];
        // A widget with a canvas group is made fully opaque so that it appears in Picture; one
        // without a group is left as it is.
        for (auto* group : {widget.GetComponent<engine::CanvasGroup>()})
            if (group) group->alpha = 1;
        engine::Label& label = *widget.GetComponentInChildren<engine::Label>();
        label.text = text;
        // The steps must follow the change of text, since Judge reads the label's size straight
        // after. The returned label belongs to the widget, and the next Show of the same kind
        // overwrites it.
        world_.Step(DT);
        world_.Step(DT);
        return label;
    }

    // What is wrong with the shown widget, each with how bad it is.
    std::vector<std::pair<float, std::string>> Judge(Widget kind, engine::Label& label) {
        std::vector<std::pair<float, std::string>> out;
        const engine::Vector2 box = label.rectTransform().size();
        const engine::TextLayoutResult& layout = label.Layout(box.x);
        // The text without its markup. The layout's firstChar is used as an index into it, so it
        // has to count characters the way the layout does, not bytes.
        std::u32string plain;
        for (const engine::RichRun& run : engine::ParseRichText(label.text, label.richText)) plain += LowerLetters(run.text);
        auto space = [](char32_t c) { return c == U' ' || c == U'\n' || c == U'\t' || c == 0x2003 || c == 0xA0; };
        // Starts at the second line, because only a line with another before it can begin in the
        // middle of a word.
        for (std::size_t i = 1; i < layout.lines.size(); ++i) {
            if (layout.lines[i].pieces.empty()) continue;
            const auto k = static_cast<std::size_t>(layout.lines[i].pieces.front().firstChar);
            // A break is fine when a space stands on either side of it or a hyphen comes before
            // it. With "abc def" broken at 4, the character at 3 is a space and nothing is
            // reported; with "abcdef" broken at 3, both neighbours are letters.
            if (k == 0 || k >= plain.size() || space(plain[k - 1]) || space(plain[k]) || plain[k - 1] == U'-') continue;
            // Widens from the break to the spaces on both sides, so that the message quotes the
            // whole word and not just its tail.
            std::size_t a = k, b = k;
            while (a > 0 && !space(plain[a - 1])) --a;
            while (b < plain.size() && !space(plain[b])) ++b;
            // A broken word has no overshoot to measure, so it weighs as much as a full box width,
            // which puts it ahead of lines that run over by a few units.
            out.push_back({box.x, "a word is wider than the line and is broken between letters: \"" +
                                      Utf8(plain.substr(a, b - a)) + "\""});
            break;
        }
        // The layout wraps to the box by measuring word by word; the whole line measured at
        // once may come out a unit or two wider (kerning across spaces), which no reader
        // sees in the page's padding. More than that is a line the wrap could not fit.
        constexpr float TOLERANCE = 3;
        for (const engine::TextLine& line : layout.lines)
            if (line.width > box.x + TOLERANCE) {
                // With a box of 648 units, a line of 650 passes and one of 660 is reported as 12
                // units too wide. The first such line stands for the whole text.
                out.push_back({line.width - box.x, "a line is " + std::to_string(std::lround(line.width - box.x)) +
                                                        " units wider than its box"});
                break;
            }
        // Half a unit of slack keeps rounding in the measured heights from being reported.
        if (layout.height > box.y + 0.5f)
            out.push_back({layout.height - box.y, "the text is " + std::to_string(std::lround(layout.height - box.y)) +
                                                       " units taller than its box and is cut off"});
        if (kind == Widget::Choice) {
            // Measures the whole choice widget and not only its label, since the entire choice has
            // to fit in the page's visible height.
            const float height = widgets_[3]->GetComponent<engine::RectTransform>()->size().y;
            if (height > viewport_)
                out.push_back({height - viewport_, "the choice is taller than the page shows (" +
                                                       std::to_string(std::lround(height)) + " of " +
                                                       std::to_string(std::lround(viewport_)) + " units): cut off"});
        }
        return out;
    }

    // Characters neither the label's face nor the fallback face has.
    std::vector<std::string> MissingGlyphs(engine::Label& label) {
        // Label sizes are in layout units while fonts are opened in pixels, hence the canvas
        // scale: 28 units at a scale of 1.5 ask for size 42.
        const int size = std::clamp(static_cast<int>(std::lround(label.fontSize * canvas_->scaleFactor())), 1, 512);
        engine::Font& font = fonts_.Get(label.font, size, label.fontStyle);
        // A set, so a character repeated in the text is reported once and the codes come out in
        // order.
        std::set<char32_t> missing;
        for (const engine::RichRun& run : engine::ParseRichText(label.text, label.richText)) {
            std::u32string text;
            for (std::size_t i = 0; i < run.text.size();) {
                const auto c = static_cast<unsigned char>(run.text[i]);
                // The lead byte gives the length of the UTF-8 sequence, and 0x7F >> n masks off
                // its length bits. For 0xD0 0xB4, n is 2, the lead keeps 0x10, and the next byte's
                // 0x34 makes 0x434.
                const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                char32_t cp = n == 1 ? c : c & (0x7F >> n);
                // The check against the run's size stops a sequence cut short at the end from
                // reading past it.
                for (int j = 1; j < n && i + j < run.text.size(); ++j) cp = (cp << 6) | (run.text[i + j] & 0x3F);
                i += n;
                // Control characters, the em space that AsShown puts in for a tab, and the
                // no-break space leave no mark on the page, so a face without them is no problem.
                if (cp < 0x20 || cp == 0x2003 || cp == 0xA0) continue;
                if (!font.HasGlyph(cp) && !(font.Fallback() && font.Fallback()->HasGlyph(cp))) missing.insert(cp);
            }
        }
        std::vector<std::string> out;
        for (char32_t cp : missing) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            out.push_back(code);
        }
        return out;
    }

    // Draws whatever the last Show left active, on a dark background, and reads the pixels back.
    engine::Image Picture() {
        renderer_.Clear(engine::Color{12, 18, 38, 255});
        engine::DrawContext context{renderer_, text_, fonts_, textures_};
        engine::DrawWorld(world_, context);
        return renderer_.ReadPixels();
    }

private:
    static constexpr double DT = 1.0 / 60.0;
    static engine::RendererDef Def(const Shape& shape) {
        engine::RendererDef def;
        def.headless = true;
        def.width = shape.width;
        def.height = shape.height;
        return def;
    }
    static engine::WorldDef Quiet() {
        engine::WorldDef def;
        def.logToStderr = false;
        return def;
    }

    // The order of these members matters: the caches are built from the renderer and the fonts, so
    // those come first. Destruction runs in reverse, so the world goes while the services given to
    // it still exist.
    engine::Renderer renderer_;
    engine::FontLibrary fonts_;
    engine::TextureCache textures_;
    engine::TextCache text_;
    engine::World world_;
    // This pointer and the widgets below point at objects inside world_ and are not owned here.
    engine::Canvas* canvas_ = nullptr;
    std::array<engine::GameObject*, 4> widgets_{};
    float viewport_ = 0;
};

// The label text and widget of a displayed line or a choice, as the page makes them.
std::pair<Widget, std::string> AsShown(const std::string& text, bool choice) {
    if (choice) return {Widget::Choice, Kelvane::PrepareChoiceText(text).text};
    Kelvane::PreparedLine line = Kelvane::PrepareDisplayedLine(text);
    // The tab that marks an indent is shown as an em space. CheckLayout removes it again when it
    // quotes the text.
    if (line.text.starts_with('\t')) line.text.replace(0, 1, "\u2003");
    const Widget widget = line.kind == Kelvane::LineKind::BigIcon     ? Widget::BigIcon
                          : line.kind == Kelvane::LineKind::SmallIcon ? Widget::SmallIcon
                                                                      : Widget::Line;
    return {widget, line.text};
}

// Tiles of the worst cases, each window shown at half size, three to a row.
void WriteSheet(std::vector<engine::Image> tiles, const std::filesystem::path& path) {
    // Half of the longer window side is 640, and a margin of 10 on each side makes 660, so a tile
    // of either shape fits its cell.
    constexpr int CELL = 660, PER_ROW = 3;
    // Rounds up, so seven tiles take three rows.
    const int rows = (static_cast<int>(tiles.size()) + PER_ROW - 1) / PER_ROW;
    engine::Image sheet;
    sheet.width = CELL * std::min<int>(PER_ROW, static_cast<int>(tiles.size()));
    sheet.height = CELL * rows;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, engine::Color{40, 40, 40, 255});
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const engine::Image& tile = tiles[t];
        // Tile 4 falls in column 1 of row 1, so its corner is at 670, 670.
        const int ox = static_cast<int>(t % PER_ROW) * CELL + 10, oy = static_cast<int>(t / PER_ROW) * CELL + 10;
        for (int y = 0; y < tile.height / 2 && oy + y < sheet.height; ++y)
            for (int x = 0; x < tile.width / 2 && ox + x < sheet.width; ++x)
                sheet.pixels[static_cast<std::size_t>(oy + y) * sheet.width + ox + x] = tile.At(2 * x, 2 * y);
    }
    std::filesystem::create_directories(path.parent_path());
    engine::SavePng(sheet, path);
}

}  // namespace

std::vector<std::string> CheckPlurals(std::string_view language, std::string_view text) {
    // Other languages have no word table, and the null pointer makes the check return no findings
    // for them.
    const std::vector<Forms>* words = language == "ru" ? &RussianWords() : language == "bg" ? &BulgarianWords() : nullptr;
    if (!words) return {};
    const std::u32string lower = LowerLetters(std::string(text));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lower.size();) {
        if (lower[i] < U'0' || lower[i] > U'9' || (i > 0 && (IsLetter(lower[i - 1]) || lower[i - 1] == U'.' || lower[i - 1] == U','))) {
            ++i;
            continue;
        }
        long n = 0;
        std::size_t j = i;
        while (j < lower.size() && lower[j] >= U'0' && lower[j] <= U'9' && n < 1'000'000) n = n * 10 + (lower[j++] - U'0');
        // Moves on past the digits now, so that each continue below resumes after this number. The
        // start of the number is later found by stepping back over its digits.
        i = j;
        if (j < lower.size() && (lower[j] == U'.' || lower[j] == U',') && j + 1 < lower.size() && lower[j + 1] >= U'0' &&
            lower[j + 1] <= U'9')
            continue;  // a fraction takes the genitive singular: not checked
        std::size_t w = j;
        while (w < lower.size() && (lower[w] == U' ' || lower[w] == 0xA0)) ++w;
        // Only a number separated by a space counts something, so "21-й" is left alone.
        if (w == j) continue;
        std::size_t e = w;
        while (e < lower.size() && IsLetter(lower[e])) ++e;
        const std::u32string word = lower.substr(w, e - w);
        if (word.empty()) continue;
        Form wanted = language == "ru" ? RussianForm(n) : BulgarianForm(n);
        // After "больше", "около", "до"... the number is in the genitive: the noun takes
        // the genitive singular after one ("около 21 дня") and the plural otherwise
        // ("больше 24 очков").
        if (language == "ru" && AfterGenitiveWord(lower, i - std::to_string(n).size()))
            wanted = wanted == Form::One ? Form::Few : Form::Many;
        for (const Forms& forms : *words) {
            if (std::find(forms.begin(), forms.end(), word) == forms.end()) continue;
            // Russian needs the exact form, so "21 дней" is reported with "21 день". Bulgarian
            // takes either of the other two forms after anything but one: "2 дена" and "2 дни"
            // both pass, while "2 ден" is reported with "2 дни".
            const bool ok = language == "ru" ? forms[static_cast<int>(wanted)] == word
                                             : (wanted == Form::One ? word == forms[0] : word != forms[0] || forms[0] == forms[2]);
            if (!ok) {
                const std::u32string& right = forms[static_cast<int>(wanted)];
                out.push_back("\"" + std::to_string(n) + " " + Utf8(word) + "\" should be \"" + std::to_string(n) + " " +
                              Utf8(right) + "\"");
            }
            // The first entry that contains the word settles the matter. Words found in no entry
            // are never reported.
            break;
        }
    }
    return out;
}

LayoutReport CheckLayout(const std::vector<LayoutStory>& stories, const LayoutOptions& options) {
    LayoutReport report;
    // Declared before the stages so that it outlives their renderers.
    engine::SdlSession session(engine::SdlSessionDef{.headless = true});
    // The largest reading size the options offer: the bigger font, the widest spacing.
    Kelvane::Settings largest;
    largest.fontSizeValue = 1;
    largest.lineHeightValue = 2;
    largest.fontStyleValue = 0;  // the default face, Play, which has fewer glyphs than PT Serif
    const Kelvane::ReadingSettings reading = Kelvane::ReadingSettings::From(largest);
    // Held by pointer so that a growing vector never moves a Stage, whose caches and world were
    // set up with its own renderer and fonts.
    std::vector<std::unique_ptr<Stage>> stages;
    for (const Shape& shape : SHAPES) stages.push_back(std::make_unique<Stage>(options.assetsDir, shape, reading));
    std::vector<Finding> worst;

    for (const LayoutStory& story : stories) {
        // Distinct texts, each with the first place it was seen.
        std::map<std::pair<std::string, bool>, std::string> shown;
        LintOptions explore;
        explore.runs = options.runs;
        explore.seed = options.seed;
        explore.coverage = false;
        // The key includes whether the text is a choice, as the same words are then prepared
        // differently and shown in another widget. emplace keeps the first path when a text comes
        // up again.
        explore.onShown = [&shown](const std::string& text, bool choice, const std::string& path) {
            shown.emplace(std::make_pair(text, choice), path);
        };
        Problems ignored;  // the plain lint reports those
        // A story that throws adds one problem under its language, and the loop goes on to the
        // next story.
        try {
            const StoryStructure structure = ReadStructure(story.json);
            Explore(story.json, structure, explore, ignored);
            for (const auto& [key, path] : shown) {
                const auto& [text, choice] = key;
                const std::string where = story.language + ": " + PlaceOf(path, structure);
                const auto [widget, labelText] = AsShown(text, choice);
                // The em space takes three bytes in UTF-8, so substr(3) drops exactly that indent
                // from the quoted text.
                const std::string quoted = labelText.starts_with("\u2003") ? labelText.substr(3) : labelText;
                ++report.texts;
                for (const std::string& p : CheckPlurals(story.language, labelText))
                    report.problems.Add(where, "wrong plural form " + p + " in \"" + quoted + "\"");
                for (std::size_t s = 0; s < stages.size(); ++s) {
                    engine::Label& label = stages[s]->Show(widget, labelText);
                    // Both stages use the same fonts, so looking for glyphs in the second would
                    // only repeat the problems.
                    if (s == 0)
                        for (const std::string& code : stages[s]->MissingGlyphs(label))
                            report.problems.Add(where, "no font has " + code + " in \"" + quoted + "\"");
                    for (const auto& [badness, message] : stages[s]->Judge(widget, label)) {
                        report.problems.Add(where + " (" + SHAPES[s].name + ")",
                                            std::string(choice ? "choice" : "line") + " \"" + quoted + "\": " + message);
                        // The label text is stored, not the quoted one, so that the sheet shows
                        // the indent too.
                        worst.push_back({badness, s, widget, labelText});
                    }
                }
            }
        } catch (const std::exception& e) {
            report.problems.Add(story.language, std::string("cannot be explored: ") + e.what());
        }
    }

    if (!worst.empty()) {
        // The stable sort keeps findings of equal badness in the order they were met, so the
        // choice of cases for the sheet does not shift between equal runs.
        std::stable_sort(worst.begin(), worst.end(), [](const Finding& a, const Finding& b) { return a.badness > b.badness; });
        std::vector<engine::Image> tiles;
        std::set<std::string> drawn;
        for (const Finding& f : worst) {
            if (static_cast<int>(tiles.size()) >= options.sheetCases) break;
            // Each text is drawn once. As the list runs from worst to least, that is in the shape
            // where it fares worst.
            if (!drawn.insert(f.text).second) continue;
            // The stage has shown other texts since this one was judged, so it must be shown again
            // before the picture is taken.
            stages[f.shape]->Show(f.widget, f.text);
            tiles.push_back(stages[f.shape]->Picture());
        }
        // Set only when the layout check found something; wrong plurals and missing glyphs alone
        // produce no sheet.
        report.sheet = options.outDir / "layout-worst.png";
        WriteSheet(std::move(tiles), report.sheet);
    }
    return report;
}

}  // namespace lint
