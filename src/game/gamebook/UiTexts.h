#pragma once
// Kelvane::UiTexts: the user-interface texts of one compiled story script, for a screen
// that needs them before any gamebook has loaded a story (the language choice).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ink {
class Story;
}

namespace Kelvane {

class UiTexts {
public:
    // Loads the script at `path`. Throws std::runtime_error naming the file and the fault
    // when it cannot be read or is not a story.
    explicit UiTexts(const std::filesystem::path& path);
    ~UiTexts();
    UiTexts(const UiTexts&) = delete;
    UiTexts& operator=(const UiTexts&) = delete;

    // The text of `key`; the key itself when the script lacks it.
    std::string Text(std::string_view key) const;

private:
    std::unique_ptr<ink::Story> story_;
};

}  // namespace Kelvane
