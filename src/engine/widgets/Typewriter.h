#pragma once
// engine::Typewriter: reveals the text of the Label on its object character by character
// (TypewriterModel.h has the pacing: 0.02 s a character by default, longer after '.', ','
// and '!'). Markup tags are revealed whole, with their effect. Stepped by the frame's
// delta time in Update.
//
//   typewriter.Type("Hello, <b>world</b>!");   // delay < 0: the default pace
//   auto sub = typewriter.onPrintCompleted.Subscribe([] { ... });

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/widgets/TypewriterModel.h"

namespace engine {

class Label;

class Typewriter : public Component {
public:
    TypewriterPace pace;

    // Stops any typing and starts revealing `text` in the label. `secondsPerChar` < 0
    // keeps `pace`; otherwise it replaces the per-character delay for this text.
    void Type(std::string text, float secondsPerChar = -1);
    // True while typing is in progress.
    bool IsSkippable() const { return model_.Running(); }
    // Shows the whole text and raises onPrintCompleted before returning (also when the
    // text was already complete).
    void Skip();
    bool typing() const { return model_.Running(); }

    Event<> onPrintCompleted;

protected:
    void Awake() override;
    void Update() override;

private:
    Label* label_ = nullptr;
    TypewriterModel model_;
};

}  // namespace engine
