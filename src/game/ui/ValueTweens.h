#pragma once
// The concrete value tweens: FloatTween, ColorTween (four float channels) and
// Vector2Tween. Each interpolates per component with the eased weight clamped to [0, 1]
// and declares its own OnChange, OnInterrupt and OnComplete (hiding the base ones), which
// are the events owners subscribe to. See TypeTween.h for the frame-step contract.

#include "engine/core/Math.h"
#include "engine/widgets/UiMath.h"
#include "game/ui/TypeTween.h"

template <>
struct TweenZero<engine::UiColor> {
    static engine::UiColor Value() { return engine::UiColor::Clear(); }
};

// Shared body of the three concrete tweens.
template <class T>
class BasicTween : public TypeTween<T> {
public:
    BasicTween() = default;
    explicit BasicTween(T value) { this->Reset(value); }
    BasicTween(T myStartValue, T myTargetValue, float seconds) { this->Tween(myStartValue, myTargetValue, seconds); }
    BasicTween(T myStartValue, T myTargetValue, float seconds, engine::Curve myLerpCurve) {
        this->Tween(myStartValue, myTargetValue, seconds, std::move(myLerpCurve));
    }

    // Base Interrupt (base OnInterrupt), then this class's OnInterrupt.
    void Interrupt() override {
        TypeTween<T>::Interrupt();
        OnInterrupt.Invoke();
    }

    engine::Event<T> OnChange;
    engine::Event<> OnInterrupt;
    engine::Event<> OnComplete;

protected:
    void TweenComplete() override {
        TypeTween<T>::TweenComplete();
        OnComplete.Invoke();
    }
    void ChangedCurrentValue() override {
        if (this->tweening) OnChange.Invoke(this->currentValue());
    }
    T Lerp(T a, T b, float t) override { return Mix(a, b, this->Weight(t)); }
    void SetDeltaValue(T myLastValue, T myCurrentValue) override { this->deltaValue = Diff(myCurrentValue, myLastValue); }

private:
    static float Mix(float a, float b, float w) { return a + (b - a) * w; }
    static engine::Vector2 Mix(engine::Vector2 a, engine::Vector2 b, float w) {
        return {Mix(a.x, b.x, w), Mix(a.y, b.y, w)};
    }
    static engine::UiColor Mix(engine::UiColor a, engine::UiColor b, float w) {
        return {Mix(a.r, b.r, w), Mix(a.g, b.g, w), Mix(a.b, b.b, w), Mix(a.a, b.a, w)};
    }
    static float Diff(float a, float b) { return a - b; }
    static engine::Vector2 Diff(engine::Vector2 a, engine::Vector2 b) { return a - b; }
    static engine::UiColor Diff(engine::UiColor a, engine::UiColor b) {
        return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    }
};

class FloatTween : public BasicTween<float> {
public:
    using BasicTween<float>::BasicTween;
};

class ColorTween : public BasicTween<engine::UiColor> {
public:
    using BasicTween<engine::UiColor>::BasicTween;
};

class Vector2Tween : public BasicTween<engine::Vector2> {
public:
    using BasicTween<engine::Vector2>::BasicTween;
};
