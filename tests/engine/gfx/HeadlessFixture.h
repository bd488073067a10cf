/*
 * Starts a headless SDL session and a 160 x 120 renderer before each test and drops both after it,
 * so no drawing state passes between tests. A fixture that overrides SetUp or TearDown must call
 * the base: first when starting, last when ending. ColorNear compares read-back pixels and reports
 * both colours.
 */
#pragma once
// A headless SDL session and a small software-rendered window for pixel checks.

#include <gtest/gtest.h>

#include <memory>

#include "engine/gfx/Renderer.h"
#include "engine/gfx/SdlSession.h"

namespace engine::testing {

class HeadlessFixture : public ::testing::Test {
protected:
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 120;

    void SetUp() override {
        session_ = std::make_unique<SdlSession>(SdlSessionDef{.headless = true});
        RendererDef def;
        def.width = WIDTH;
        def.height = HEIGHT;
        def.headless = true;
        renderer_ = std::make_unique<Renderer>(def);
    }
    // The renderer goes first, since it was made under the session.
    void TearDown() override {
        renderer_.reset();
        session_.reset();
    }

    // Valid from the end of SetUp until TearDown.
    Renderer& R() { return *renderer_; }

    std::unique_ptr<SdlSession> session_;
    std::unique_ptr<Renderer> renderer_;
};

// Near-equality for colours that went through blending (off by one from rounding).
inline ::testing::AssertionResult ColorNear(Color actual, Color expected, int tolerance = 2) {
    // The channels are taken as int, so a difference may be negative and does not wrap.
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    // The casts print channels as numbers and not as characters.
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << "," << int(actual.a) << ") expected (" << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << "," << int(expected.a)
                                         << ")";
}

}  // namespace engine::testing
