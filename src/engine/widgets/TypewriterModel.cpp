#include "engine/widgets/TypewriterModel.h"

namespace engine {

void TypewriterModel::Start(std::string_view text, TypewriterPace pace) {
    delays_.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte of the same code point
        bool pause = c == '.' || c == ',' || c == '!';
        delays_.push_back(pace.secondsPerChar * (pause ? pace.punctuationFactor : 1.f));
    }
    visible_ = 0;
    elapsed_ = 0;
    nextAt_ = 0;
    running_ = true;
}

bool TypewriterModel::Step(float dt) {
    if (!running_) return false;
    elapsed_ += dt;
    // Compare with a small tolerance so that 0.02 s frames reveal one 0.02 s character
    // each despite float rounding of the running sums.
    while (visible_ < Total() && nextAt_ <= elapsed_ + 1e-6f) {
        nextAt_ += delays_[static_cast<size_t>(visible_)];
        ++visible_;
    }
    if (visible_ < Total()) return false;
    running_ = false;
    return true;
}

bool TypewriterModel::Skip() {
    bool wasRunning = running_;
    visible_ = Total();
    running_ = false;
    return wasRunning;
}

}  // namespace engine
