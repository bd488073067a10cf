#pragma once
// Kelvane::HelpOverlay: the list of every key and controller button of the screen it is
// opened on, over everything else, in the reader's language. The app puts one in each
// scene (AddHelpOverlay) and routes F1, "?" and the controller's Back button to Toggle,
// and, while it is open, Escape and B to Close; the scene below sees none of them.
//
// The screen is the topic of the active focus navigator of the highest layer (a window
// or dialog), else the scene's: "language", "loader", "menu", "intro", "story", "map",
// "battle", "scrolled" (a window whose body scrolls), "sheet" (one that scrolls with the
// arrows) or "window" (any other window). Each row is a user-interface text of the story
// (Gamebook::UiText): the action "ui_help_<row>", its keys "ui_help_keys_<row>" and its
// controller buttons "ui_help_pad_<row>" (a dash where the controller has none). On the
// language choice, before any story is loaded, the English script gives the texts.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Label;
class RectTransform;
class Scene;
class World;
}  // namespace engine


namespace Kelvane {

class UiTexts;

class HelpOverlay : public engine::Component {
public:
    struct Row {
        std::string action, keys, pad;
    };

    engine::GameObject* panel = nullptr;  // shown while open
    engine::RectTransform* card = nullptr;  // sized to its rows, centred
    engine::Label* title = nullptr;
    engine::Label* keyboardHeader = nullptr;
    engine::Label* controllerHeader = nullptr;
    engine::GameObject* rowsContainer = nullptr;
    // The text of a user-interface key; the gamebook's (or the English script's) when unset.
    std::function<std::string(std::string_view key)> uiText;

    ~HelpOverlay() override;

    // The topic of what is on screen now (see above).
    static std::string Topic(engine::World& world);
    // The row names of a topic, in the order they are listed; unknown topics get the
    // rows every screen has.
    static std::vector<std::string> RowNames(std::string_view topic);

    void Open();
    void Close();
    void Toggle();
    bool isOpen() const { return open_; }
    // What the open overlay lists (empty while closed) and for which topic.
    const std::vector<Row>& rows() const { return rows_; }
    const std::string& topic() const { return topic_; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::string Text(std::string_view key);
    void Fill();
    void Arrange();

    bool open_ = false;
    std::string topic_;
    std::vector<Row> rows_;
    std::unique_ptr<UiTexts> english_;  // only where no gamebook has a story yet
    bool englishFailed_ = false;          // warned once
};

// Builds the overlay on a new canvas drawn over the scene's (closed). Returns it.
HelpOverlay& AddHelpOverlay(engine::Scene& scene);

}  // namespace Kelvane
