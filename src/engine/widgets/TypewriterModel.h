#pragma once
// The pacing of a typewriter reveal, apart from any label: how many characters of a text
// are visible after a given amount of frame time. Markup tags are not characters (the
// text is counted after rich-text parsing), so a tag is revealed whole with its content.
//
// Character k appears once the delays of the characters before it have passed: the first
// one on the first step, and a pause follows each '.', ',' and '!'.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TypewriterPace {
    float secondsPerChar = 0.02f;
    float punctuationFactor = 8;  // '.', ',' and '!' hold the next character this many times longer
};

class TypewriterModel {
public:
    // Starts a reveal of the plain (tag-free) text; nothing is visible until the first Step.
    void Start(std::string_view plainText, TypewriterPace pace = {});
    // Advances by dt seconds. Returns true on the step that reveals the last character
    // (or, for an empty text, on the first step): the moment to raise "completed".
    bool Step(float dt);
    // Shows everything at once. Returns true if a reveal was still running.
    bool Skip();
    void Stop() { running_ = false; }

    bool Running() const { return running_; }
    int Visible() const { return visible_; }
    int Total() const { return static_cast<int>(delays_.size()); }

private:
    std::vector<float> delays_;  // delay after each code point
    int visible_ = 0;
    float elapsed_ = 0;
    float nextAt_ = 0;  // time at which character number visible_ appears
    bool running_ = false;
};

}  // namespace engine
