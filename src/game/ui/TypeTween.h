#pragma once
// TypeTween<T>: moves one value from a start to a target over some seconds, shaped by an
// easing curve, and tells subscribers each new value. Frame-driven: the owner calls
// Loop(dt) once a frame and applies the value in an OnChange handler.
//
// A frame step first sets the value for the time the timer has reached, then advances
// the timer, so the first step shows the start value and the first OnChange comes from
// the first Loop after Tween. When the timer passes the duration inside a step, the same
// step raises OnChange(final value) and then OnComplete; by then the tween is idle and
// every value reads zero, so owners keep the displayed value in their OnChange handler.
// A new Tween while running interrupts first (OnInterrupt). A duration that is not
// greater than 0 sets the value to the target without any event.
//
// The concrete tweens (FloatTween, ColorTween, Vector2Tween) declare their own OnChange,
// OnInterrupt and OnComplete, which hide the base ones; subscribe to those.

#include <cmath>
#include <memory>

#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "game/ui/Timer.h"

// The value a tween reads when idle; the default of T unless specialised.
template <class T>
struct TweenZero {
    static T Value() { return T{}; }
};

template <class T>
class TypeTween {
public:
    virtual ~TypeTween() = default;
    TypeTween(const TypeTween&) = delete;
    TypeTween& operator=(const TypeTween&) = delete;

    const T& currentValue() const { return _currentValue; }
    // Stores the value, then ChangedCurrentValue (an OnChange only while tweening).
    void currentValue(const T& value) {
        _currentValue = value;
        ChangedCurrentValue();
    }

    virtual void Tween(T myTargetValue, float myTweenTime) { Tween(currentValue(), myTargetValue, myTweenTime); }
    virtual void Tween(T myTargetValue, float myTweenTime, engine::Curve myLerpCurve) {
        Tween(currentValue(), myTargetValue, myTweenTime, std::move(myLerpCurve));
    }
    virtual void Tween(T myStartValue, T myTargetValue, float myTweenTime) {
        Tween(myStartValue, myTargetValue, myTweenTime, engine::Curve::Linear());
    }
    virtual void Tween(T myStartValue, T myTargetValue, float myTweenTime, engine::Curve myLerpCurve) {
        if (tweening) Interrupt();
        if (!(myTweenTime > 0)) {  // zero, negative or NaN: jump without an event
            currentValue(myTargetValue);
            targetValue = myTargetValue;
            startValue = myStartValue;
            return;
        }
        tweenTimer = std::make_shared<Timer>(myTweenTime);
        timerSubscription_ = tweenTimer->OnComplete.Subscribe([this] { TweenComplete(); });
        tweenTimer->Start();
        deltaValue = Zero();
        currentValue(myStartValue);
        targetValue = myTargetValue;
        startValue = myStartValue;
        easingCurve = std::move(myLerpCurve);
        tweening = true;
    }

    // Loop with the engine's frame time (passed in: there is no global clock).
    virtual T Loop(const engine::Time& time) { return Loop(static_cast<float>(time.deltaTime())); }
    virtual T Loop(float myDeltaTime) {
        if (tweening) {
            SetValue(GetValueAtNormalizedTime(tweenTimer->GetNormalizedTime()));
            // The timer may be replaced by a handler of its own completion; keep it alive.
            std::shared_ptr<Timer> timer = tweenTimer;
            timer->Loop(myDeltaTime);
        }
        return currentValue();
    }

    // Ends any animation silently and zeroes every value.
    virtual void Stop() {
        tweening = false;
        timerSubscription_.Unsubscribe();
        deltaValue = Zero();
        startValue = Zero();
        currentValue(Zero());
        targetValue = Zero();
    }
    // Stop, then the base OnInterrupt.
    virtual void Interrupt() {
        Stop();
        OnInterrupt.Invoke();
    }

    void Reset() { Reset(Zero()); }
    void Reset(T myCurrentValue) {
        Stop();
        currentValue(myCurrentValue);
    }
    void Reset(T myStartValue, T myTargetValue, float myTweenTime) {
        Stop();
        Tween(myStartValue, myTargetValue, myTweenTime);
    }
    void Reset(T myStartValue, T myTargetValue, float myTweenTime, engine::Curve curve) {
        Stop();
        Tween(myStartValue, myTargetValue, myTweenTime, std::move(curve));
    }

    // Only meaningful once a timer exists.
    T GetValueAtTime(float myTime) { return GetValueAtNormalizedTime(myTime / tweenTimer->targetTime()); }
    T GetValueAtNormalizedTime(float myNormalizedTime) { return Lerp(startValue, targetValue, myNormalizedTime); }

    T deltaValue = Zero();
    bool tweening = false;
    T targetValue = Zero();
    T startValue = Zero();
    std::shared_ptr<Timer> tweenTimer;
    engine::Curve easingCurve;

    engine::Event<T> OnChange;
    engine::Event<> OnInterrupt;
    engine::Event<> OnComplete;

protected:
    TypeTween() = default;

    // Base part of completion: final value, base OnComplete, Stop.
    virtual void TweenComplete() {
        SetValue(GetValueAtNormalizedTime(1));
        OnComplete.Invoke();
        Stop();
    }
    virtual T Lerp(T myLastTarget, T myTarget, float lerp) = 0;
    void SetValue(T myValue) {
        T old = currentValue();
        currentValue(myValue);
        SetDeltaValue(old, currentValue());
    }
    virtual void SetDeltaValue(T myLastValue, T myCurrentValue) = 0;
    virtual void ChangedCurrentValue() {
        if (tweening) OnChange.Invoke(currentValue());
    }
    // The curve's weight at t, clamped so a curve leaving [0, 1] never overshoots.
    float Weight(float t) const {
        float w = easingCurve.Evaluate(t);
        if (std::isnan(w)) return 0;
        return w < 0 ? 0.f : (w > 1 ? 1.f : w);
    }
    static T Zero() { return TweenZero<T>::Value(); }

private:
    T _currentValue = Zero();
    engine::Subscription timerSubscription_;
};
