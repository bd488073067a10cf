/*
 * Runs one animation controller: parameter flags, a current state with its clock and, during a
 * cross-fade, a next state with a clock of its own. The constructor checks the names that
 * transitions and conditions use, so a transition that starts has a real target index. Step moves
 * the clocks and raises clip events; Sample only reads the clocks and blends the two clips.
 * current_ stays the source state until the fade is over.
 */
#include "engine/anim/AnimStateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

// Sample does not mix these: they are on or off, and a value part of the way between means
// nothing.
bool IsSwitch(AnimProperty p) {
    return p == AnimProperty::Active || p == AnimProperty::Interactable || p == AnimProperty::BlocksRaycasts;
}

// Gives each key the slope of the straight line on either side, and 0 at the outer ends. For the
// points (0, 0), (0.5, 1), (1, 0) the middle key gets 2 in and -2 out. Two points at the same time
// give slope 0 rather than a division by zero.
std::vector<CurveKey> LinearKeys(const std::vector<std::pair<float, float>>& points) {
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < points.size(); ++i) {
        auto slope = [&](size_t a, size_t b) {
            float dt = points[b].first - points[a].first;
            return dt != 0 ? (points[b].second - points[a].second) / dt : 0.f;
        };
        float in = i > 0 ? slope(i - 1, i) : 0;
        float out = i + 1 < points.size() ? slope(i, i + 1) : 0;
        keys.push_back({points[i].first, points[i].second, in, out});
    }
    return keys;
}

}  // namespace

AnimClip& AnimClip::Linear(std::string path, AnimProperty property, std::vector<std::pair<float, float>> points) {
    tracks.push_back({std::move(path), property, Curve(LinearKeys(points))});
    return *this;
}

AnimClip& AnimClip::Step(std::string path, AnimProperty property, std::vector<std::pair<float, float>> points) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<CurveKey> keys;
    for (const auto& [t, v] : points) keys.push_back({t, v, inf, inf});
    tracks.push_back({std::move(path), property, Curve(std::move(keys))});
    return *this;
}

AnimClip& AnimClip::AddEvent(float time, std::string name) {
    events.push_back({time, std::move(name)});
    return *this;
}

AnimStateMachine::AnimStateMachine(AnimControllerDef def) : def_(std::move(def)) {
    Validate();
    // A trigger starts unset even if its defaultValue is true. Of two parameters with one name,
    // the later sets the value.
    for (const auto& p : def_.parameters) params_[p.name] = p.type == ParamType::Bool && p.defaultValue;
}

void AnimStateMachine::Validate() const {
    if (def_.states.empty()) throw std::invalid_argument("animation controller has no state");
    for (size_t i = 0; i < def_.states.size(); ++i)
        for (size_t j = i + 1; j < def_.states.size(); ++j)
            if (def_.states[i].name == def_.states[j].name)
                throw std::invalid_argument("animation controller has two states named \"" + def_.states[i].name + "\"");
    auto hasParam = [&](const std::string& n) {
        return std::any_of(def_.parameters.begin(), def_.parameters.end(), [&](const AnimParam& p) { return p.name == n; });
    };
    for (const auto& t : def_.transitions) {
        if (!t.from.empty() && FindState(t.from) < 0)
            throw std::invalid_argument("transition from unknown state \"" + t.from + "\"");
        if (FindState(t.to) < 0) throw std::invalid_argument("transition to unknown state \"" + t.to + "\"");
        for (const auto& c : t.conditions)
            if (!hasParam(c.parameter))
                throw std::invalid_argument("transition " + t.from + " -> " + t.to + " tests unknown parameter \"" +
                                            c.parameter + "\"");
    }
}

int AnimStateMachine::FindState(std::string_view name) const {
    for (size_t i = 0; i < def_.states.size(); ++i)
        if (def_.states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimStateMachine::SetBool(std::string_view name, bool value) {
    // Uses find and not operator[], so an unknown name does not become a new parameter that
    // HasParameter would then report.
    if (auto it = params_.find(name); it != params_.end()) it->second = value;
}

bool AnimStateMachine::GetBool(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void AnimStateMachine::SetTrigger(std::string_view name) { SetBool(name, true); }
void AnimStateMachine::ResetTrigger(std::string_view name) { SetBool(name, false); }
bool AnimStateMachine::HasParameter(std::string_view name) const { return params_.find(name) != params_.end(); }

bool AnimStateMachine::ConditionsHold(const AnimTransition& t) const {
    for (const auto& c : t.conditions) {
        bool value = GetBool(c.parameter);
        if (c.mode == ConditionMode::IfFalse ? value : !value) return false;
    }
    return true;
}

void AnimStateMachine::ConsumeTriggers(const AnimTransition& t) {
    // Only triggers tested by the transition that starts are cleared. Others stay set until a
    // transition uses them or ResetTrigger is called, and bools keep their value.
    for (const auto& c : t.conditions)
        if (c.mode == ConditionMode::Trigger) ResetTrigger(c.parameter);
}

void AnimStateMachine::TryStartTransition() {
    const std::string& current = def_.states[static_cast<size_t>(current_.state)].name;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : def_.transitions) {
            bool anyState = t.from.empty();
            if (pass == 0 ? !anyState : (anyState || t.from != current)) continue;
            // Without this, an any-state transition on a bool that stays true would restart its
            // own target on every Step.
            if (anyState && t.to == current) continue;
            // The normalized time is not wrapped, so once a looping clip has passed its exit time
            // this test stays true in later loops. An exit time of 2.5 waits for two and a half
            // loops.
            if (t.exitTime && NormalizedTime() < *t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            ConsumeTriggers(t);
            Playing target{FindState(t.to), 0};
            // The new state starts at 0 and still gets this Step's dt, since Step advances
            // current_ afterwards. The return limits a Step to one transition.
            if (t.duration <= 0) {
                current_ = target;
                return;
            }
            next_ = target;
            transitionElapsed_ = 0;
            transitionDuration_ = t.duration;
            return;
        }
    }
}

// Maps the unwrapped clock to a time inside the clip. With length 2 and clock 5, a looping clip is
// read at 1, and a clip that does not loop holds its end at 2.
float AnimStateMachine::ClipTime(const Playing& playing) const {
    const AnimClip& clip = def_.states[static_cast<size_t>(playing.state)].clip;
    if (clip.length <= 0) return 0;
    if (clip.loop) return std::fmod(playing.time, clip.length);
    return std::min(playing.time, clip.length);
}

void AnimStateMachine::Advance(Playing& playing, float dt, bool fireEvents) {
    const AnimState& state = def_.states[static_cast<size_t>(playing.state)];
    const AnimClip& clip = state.clip;
    float from = playing.time;
    playing.time += dt * state.speed;
    if (!fireEvents || clip.events.empty() || clip.length <= 0) return;
    float to = playing.time;
    if (!clip.loop) {
        // Events at the very end fire once, when the clip reaches it.
        for (const auto& e : clip.events)
            if ((e.time >= from && e.time < to) || (e.time >= clip.length && from < clip.length && to >= clip.length))
                OnClipEvent.Invoke(e.name);
        return;
    }
    // Looping: every wrap passes each event again.
    for (float base = std::floor(from / clip.length) * clip.length; base < to; base += clip.length)
        for (const auto& e : clip.events) {
            // base is the start of one loop on the unwrapped clock. With length 1, an event at 0.1
            // and a step from 0.9 to 3.2, it fires at 1.1, 2.1 and 3.1. The range excludes its
            // end, so an event exactly at `to` is left for the next step.
            float at = base + e.time;
            if (at >= from && at < to) OnClipEvent.Invoke(e.name);
        }
}

void AnimStateMachine::Step(float dt) {
    // Triggers set during a cross-fade are not lost: they stay in params_ and are looked at in the
    // first Step after the fade.
    if (!next_) TryStartTransition();
    // A NaN added to a clock would stay there for good, so a bad frame time counts as no time.
    if (dt < 0 || std::isnan(dt)) dt = 0;
    Advance(current_, dt, true);
    if (next_) {
        Advance(*next_, dt, true);
        transitionElapsed_ += dt;
        if (transitionElapsed_ >= transitionDuration_) {
            // The target keeps the time it has played during the fade, so its clip goes on without
            // a jump. A fade of 0.25 s at 0.125 s per Step ends in the second Step, counting the
            // one that started it.
            current_ = *next_;
            next_.reset();
        }
    }
}

void AnimStateMachine::Play(std::string_view state) {
    int index = FindState(state);
    if (index < 0) return;
    // Parameters and set triggers are kept, so the next Step may leave this state at once.
    current_ = {index, 0};
    next_.reset();
}

const std::string& AnimStateMachine::CurrentStateName() const {
    return def_.states[static_cast<size_t>(current_.state)].name;
}

const std::string& AnimStateMachine::CurrentClipName() const {
    return def_.states[static_cast<size_t>(current_.state)].clip.name;
}

std::string AnimStateMachine::NextStateName() const {
    return next_ ? def_.states[static_cast<size_t>(next_->state)].name : std::string();
}

float AnimStateMachine::NormalizedTime() const {
    const AnimClip& clip = def_.states[static_cast<size_t>(current_.state)].clip;
    // A clip without length counts as finished, so exit times up to 1 hold at once.
    return clip.length > 0 ? current_.time / clip.length : 1.f;
}

std::vector<AnimSample> AnimStateMachine::Sample() const {
    std::vector<AnimSample> out;
    auto sampleInto = [&](const Playing& playing) {
        const AnimClip& clip = def_.states[static_cast<size_t>(playing.state)].clip;
        float t = ClipTime(playing);
        std::vector<AnimSample> samples;
        for (const auto& track : clip.tracks) samples.push_back({track.path, track.property, track.curve.Evaluate(t)});
        return samples;
    };
    out = sampleInto(current_);
    if (!next_) return out;
    float w = transitionDuration_ > 0 ? std::clamp(transitionElapsed_ / transitionDuration_, 0.f, 1.f) : 1.f;
    for (const AnimSample& target : sampleInto(*next_)) {
        auto it = std::find_if(out.begin(), out.end(), [&](const AnimSample& s) {
            return s.path == target.path && s.property == target.property;
        });
        // A property only the target clip has is applied in full from the start of the fade. One
        // that only the source has keeps its source value until the fade ends.
        if (it == out.end()) {
            out.push_back(target);
        } else if (IsSwitch(target.property)) {
            if (w >= 0.5f) it->value = target.value;
        } else {
            it->value += (target.value - it->value) * w;
        }
    }
    return out;
}

}  // namespace engine
