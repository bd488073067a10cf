/*
 * Reveals a label's text by copying a TypewriterModel's visible count to it on each update. On
 * completion the limit becomes -1, so the whole text shows, and onPrintCompleted is raised.
 */
#include "engine/widgets/Typewriter.h"

#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RichText.h"

namespace engine {

void Typewriter::Awake() {
    label_ = gameObject().GetComponent<Label>();
    if (!label_) label_ = gameObject().GetComponentInChildren<Label>(true);
}

void Typewriter::Type(std::string text, float secondsPerChar) {
    if (!label_) Awake();
    TypewriterPace p = pace;
    if (secondsPerChar >= 0) p.secondsPerChar = secondsPerChar;
    std::string plain;
    // Parsed with the label's own richText setting, so that the model counts the characters the
    // label shows and not its tags.
    for (const RichRun& run : ParseRichText(text, !label_ || label_->richText)) plain += run.text;
    model_.Start(plain, p);
    if (label_) {
        label_->SetText(std::move(text));
        label_->maxVisibleCharacters = 0;
    }
}

void Typewriter::Skip() {
    model_.Skip();
    if (label_) label_->maxVisibleCharacters = -1;
    onPrintCompleted.Invoke();
}

void Typewriter::Update() {
    if (!model_.Running()) return;
    bool done = model_.Step(static_cast<float>(world().time().deltaTime()));
    if (label_) label_->maxVisibleCharacters = done ? -1 : model_.Visible();
    if (done) onPrintCompleted.Invoke();
}

}  // namespace engine
