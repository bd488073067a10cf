/*
 * Fills the extras window and the news panel with text and locks or unlocks the achievement icons.
 * The picture of a grid row ties the grid together: its file name is turned back into a flag name,
 * and that name is looked up in the flags read from local storage to decide whether the row's
 * button can be pressed. Showing the window reads the flags again, while captions and credits are
 * set once at start. Captions and news need a gamebook manager with a story; the credits are built
 * here in three languages and do not.
 */
#include "game/frontend/ExtrasView.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RichText.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"
#include "game/frontend/StartScreens.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/LinePreparation.h"
#include "game/shell/ClickSound.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

namespace {

// Looks a flag up by its exact, case-sensitive name. Position i in AchievementNames() and in
// Achievement::Flag must mean the same achievement, since the index found in one is used in the
// other. On a miss, value keeps what the caller put there, so the result has to be tested first.
bool FlagByName(const Achievement& a, std::string_view name, bool& value) {
    for (std::size_t i = 0; i < Achievement::COUNT; ++i) {
        if (AchievementNames()[i] == name) {
            value = a.Flag(i);
            return true;
        }
    }
    return false;
}

// A section of the credits: a heading, then one white line per entry.
std::string Section(const std::string& role, std::initializer_list<const char*> lines) {
    // The heading has no colour tag and takes the label's own colour. Heading and entries each end
    // in a line break, so one more break from the caller leaves a blank line before the next
    // section.
    std::string out = "- " + role + " -\n";
    for (const char* line : lines) out += std::string("<color=\"#ffffff\">") + line + "</color>\n";
    return out;
}

std::string Rights(const std::string& heading, const char* story, const char* adaptation) {
    return "\n\n<color=\"#ffffff\">- " + heading + " -</color>\n<color=\"#ffffff\">" + story +
           "</color>\n\n<color=\"#ffffff\">" + adaptation + "</color>";
}

}  // namespace

// --- Achievements --------------------------------------------------------------------

std::string AchievementsView::FlagOfPicture(std::string_view sprite) {
    std::string name = std::filesystem::path(std::string(sprite)).stem().string();
    // Upper-casing has to come first: the pattern is upper case and would miss the "_locked" of a
    // lower-case file name.
    name = RemoveAll(engine::ToUpperUtf8(name), "_LOCKED");
    bool unused = false;
    // The default Achievement serves only to ask whether the name exists; the flag value it yields
    // is thrown away.
    return FlagByName(Achievement{}, name, unused) ? name : std::string();
}

void AchievementsView::UpdateIcon() {
    engine::World& w = world();
    // Without a data folder the storage is not touched, and an empty text then means the same as
    // nothing stored: no flags and no warning.
    const std::string stored = w.dataDir().empty() ? std::string() : LocalStorage(w.preferences()).achievementsJSON();
    // The method runs at start and again at each showing, so flags from the previous run are
    // cleared before the stored ones are read.
    achievements = Achievement{};
    std::string error;
    if (!stored.empty() && !ReadAchievements(stored, achievements, &error)) {
        // The extras window must still open; a damaged text unlocks nothing.
        w.log().Warning("Extras: the stored achievements are damaged (" + error + "); all shown locked");
        // Drops whatever the reader may have filled in before it failed, so a half-read text
        // cannot unlock some of the rows.
        achievements = Achievement{};
    }
    for (engine::GameObject* container : achievementContainers) {
        if (!container) continue;
        auto* image = container->GetComponentInChildren<engine::UiImage>(true);
        auto* button = container->GetComponentInChildren<engine::Button>(true);
        const std::string flag = image ? FlagOfPicture(image->sprite) : std::string();
        bool unlocked = false;
        // One call both checks that the name exists and fetches its flag. On the warning path the
        // button keeps the state it had.
        if (flag.empty() || !FlagByName(achievements, flag, unlocked)) {
            w.log().Warning("Extras: the picture of \"" + container->name() + "\" names no achievement");
            continue;
        }
        if (button) button->interactable = unlocked;
    }
}

// --- Extras window -------------------------------------------------------------------

std::string ExtrasView::ConvertAchText(const std::string& title, const std::string& text) {
    return title + "\n<size=22><color=#A5D4F3>" + text + "</color></size>";
}

// Puts the window on its first tab, connects the buttons, then writes the texts. The subscriptions
// are kept in subs_ because their handlers capture this view.
void ExtrasView::Start() {
    gm = GamebookManager::Instance.get();
    SetTabActive(ACHIEVEMENTS_TAB);
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        // The index is captured by value: it is the tab number the handler needs long after the
        // loop has ended.
        if (tabButtons[i]) subs_.push_back(tabButtons[i]->onClick.Subscribe([this, i] { OnTabButtonClick(static_cast<int>(i)); }));
    }
    if (btnClose) subs_.push_back(btnClose->onClick.Subscribe([this] { OnCloseButtonClick(); }));
    // Without a story the widgets keep the texts they were made with, such as the flag names in
    // the achievement rows.
    if (gm && gm->HasStory()) {
        for (auto& [flag, label] : achievementLabels) {
            if (!label) continue;
            // The map's flag name becomes a text key: "ACH_BATTLEFIELD" gives
            // "ui_ach_battlefield", then "_title" and "_desc" are added for the two texts.
            std::string key = "ui_" + flag;
            // The cast to unsigned char matters because std::tolower is undefined for negative
            // values other than EOF.
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            label->text = ConvertAchText(gm->UiText(key + "_title"), gm->UiText(key + "_desc"));
        }
        auto caption = [this](engine::Button* button, const char* key) {
            if (!button) return;
            if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>(true))
                label->text = engine::ToUpperUtf8(gm->UiText(key));
        };
        caption(btnClose, "ui_close");
        caption(tabButtons[ACHIEVEMENTS_TAB], "ui_achievements");
        caption(tabButtons[CREDITS_TAB], "ui_credits");
        if (creditsTitle) creditsTitle->text = gm->UiText("ui_credits");
        if (title) title->text = engine::ToUpperUtf8(gm->UiText("ui_extras"));
    }
    // Stands outside the story check because the credits are built in this class and need only the
    // stored language.
    const std::string lang = StoredLanguage(world());
    if (creditsText) creditsText->text = CreditsText(lang);
    if (creditsRights) creditsRights->text = CreditsRights(lang);
}

// Reads the flags again at each opening, so an achievement stored since the last one shows as
// unlocked.
void ExtrasView::Show() {
    DialogueView::Show();
    if (achievementsContainer) achievementsContainer->UpdateIcon();
}

// The current tab's button is made non-interactive, which also keeps it from being pressed again.
// With index 1, page 0 is hidden and button 0 enabled, page 1 is shown and button 1 disabled. An
// index that matches no tab would hide both pages.
void ExtrasView::SetTabActive(int index) {
    for (int i = 0; i < static_cast<int>(tabContainers.size()); ++i) {
        if (tabContainers[i]) tabContainers[i]->SetActive(i == index);
        if (tabButtons[i]) tabButtons[i]->interactable = i != index;
    }
}

void ExtrasView::OnTabButtonClick(int id) {
    PlayClickSound(world());
    SetTabActive(id);
}

void ExtrasView::OnUIElementClick() { PlayClickSound(world()); }

std::string ExtrasView::CreditsText(std::string_view lang) {
    if (lang == "bg") return CreditsTextBG();
    if (lang == "ru") return CreditsTextRU();
    return CreditsTextEN();
}

std::string ExtrasView::CreditsRights(std::string_view lang) {
    if (lang == "bg") return CreditsRightsBG();
    if (lang == "ru") return CreditsRightsRU();
    return CreditsRightsEN();
}

// The three language versions hold the same sections in the same order, so a section added to one
// belongs in the others as well.
std::string ExtrasView::CreditsTextEN() {
    return Section("Story", {"Written by the <b>Kelvane</b> team"}) + "\n" +
           Section("Development", {"Engine, story page and battles: the Kelvane developers"}) + "\n" +
           Section("Art", {"Pictures, icons and logos drawn for this game"}) + "\n" +
           Section("User interface", {"Windows, menus and the story page"}) + "\n" +
           Section("Translators", {"Bulgarian and Russian: the Kelvane team"}) + "\n" +
           Section("Thanks", {"To every cadet who reads this far"}) + "\n\n\n";
}

std::string ExtrasView::CreditsTextBG() {
    return Section("История", {"Написана от екипа на <b>Келвейн</b>"}) + "\n" +
           Section("Разработка", {"Двигател, страница на историята и битки: разработчиците на Келвейн"}) + "\n" +
           Section("Графика", {"Картини, икони и лога, нарисувани за тази игра"}) + "\n" +
           Section("Потребителски интерфейс", {"Прозорци, менюта и страницата на историята"}) + "\n" +
           Section("Преводачи", {"Български и руски: екипът на Келвейн"}) + "\n" +
           Section("Благодарности", {"На всеки кадет, стигнал дотук"}) + "\n\n\n";
}

std::string ExtrasView::CreditsTextRU() {
    return Section("История", {"Написана командой <b>Келвейн</b>"}) + "\n" +
           Section("Разработка", {"Движок, страница истории и сражения: разработчики Келвейн"}) + "\n" +
           Section("Графика", {"Картины, значки и логотипы, нарисованные для этой игры"}) + "\n" +
           Section("Интерфейс", {"Окна, меню и страница истории"}) + "\n" +
           Section("Переводчики", {"Болгарский и русский: команда Келвейн"}) + "\n" +
           Section("Благодарности", {"Каждому кадету, дочитавшему до сюда"}) + "\n\n\n";
}

std::string ExtrasView::CreditsRightsEN() {
    return Rights("Rights", "Story text © 2026 the Kelvane team. All rights reserved.",
                  "Digital adaptation, art and code © 2026 the Kelvane team. All rights reserved.");
}

std::string ExtrasView::CreditsRightsBG() {
    return Rights("Права", "Текст на историята © 2026 екипът на Келвейн. Всички права запазени.",
                  "Дигитална адаптация, графика и код © 2026 екипът на Келвейн. Всички права запазени.");
}

std::string ExtrasView::CreditsRightsRU() {
    return Rights("Права", "Текст истории © 2026 команда Келвейн. Все права защищены.",
                  "Цифровая адаптация, графика и код © 2026 команда Келвейн. Все права защищены.");
}

// --- News panel ----------------------------------------------------------------------

void LatestNewsView::Start() {
    GamebookManager* gm = GamebookManager::Instance.get();
    if (!gm || !gm->HasStory()) return;
    if (title) title->text = gm->UiText("ui_latest_news");
    if (text) {
        text->text = gm->UiText("ui_news_date_1") + "\n" + gm->UiText("ui_news_text_1") + "\n\n" +
                     gm->UiText("ui_news_date_2") + "\n" + gm->UiText("ui_news_text_2") + "\n\n" +
                     gm->UiText("ui_news_date_3") + "\n" + gm->UiText("ui_news_text_3");
    }
    // The corner "posted" date is normally the newest entry's date, which the list
    // already shows first; repeating it only reads as a duplicate, so it is dropped then.
    const std::string postedDate = gm->UiText("ui_date_posted_date");
    // The raw texts are compared, so the dates must be written identically to count as the same.
    // Both corner labels depend on this one result: a heading without its date, or a date without
    // its heading, is never shown.
    const bool repeatsNewest = postedDate == gm->UiText("ui_news_date_1");
    if (posted) posted->text = repeatsNewest ? "" : gm->UiText("ui_date_posted");
    if (date) date->text = repeatsNewest ? "" : postedDate;
}

}  // namespace Kelvane
