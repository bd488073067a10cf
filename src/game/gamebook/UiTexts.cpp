/*
 * Loads one story and answers text lookups from its variables, adding the file's name to parse
 * errors.
 */
#include "game/gamebook/UiTexts.h"

#include <stdexcept>

#include "game/gamebook/StoryScriptFile.h"
#include "ink/Story.h"

namespace Kelvane {

UiTexts::UiTexts(const std::filesystem::path& path) {
    const std::string text = ReadStoryScript(path);
    try {
        story_ = std::make_unique<ink::Story>(text);
    } catch (const std::exception& e) {
        throw std::runtime_error("story " + path.string() + ": " + e.what());
    }
}

// Defined here because unique_ptr needs the complete ink::Story, which the header only declares.
UiTexts::~UiTexts() = default;

std::string UiTexts::Text(std::string_view key) const {
    if (story_->HasVariable(key)) return story_->GetVariable(key).ToString();
    return std::string(key);
}

}  // namespace Kelvane
