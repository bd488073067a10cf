#include "game/gamebook/UiTexts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ink/Story.h"

namespace Kelvane {

UiTexts::UiTexts(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("story " + path.string() + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        story_ = std::make_unique<ink::Story>(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error("story " + path.string() + ": " + e.what());
    }
}

UiTexts::~UiTexts() = default;

std::string UiTexts::Text(std::string_view key) const {
    if (story_->HasVariable(key)) return story_->GetVariable(key).ToString();
    return std::string(key);
}

}  // namespace Kelvane
