// Multicast events and the in-memory log sink.

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace {

// The token is what keeps a listener subscribed. When b goes out of scope its destructor
// unsubscribes it, so the second Invoke reaches only a.
TEST(EventTest, ListenersRunInSubscriptionOrderWhileTheirTokenLives) {
    engine::Event<int> e;
    std::vector<std::string> calls;
    // Building the text with append keeps GCC 12's false -Wrestrict alarm on "x" + string away.
    auto label = [](const char* who, int v) { return std::string(who).append(std::to_string(v)); };
    engine::Subscription a = e.Subscribe([&](int v) { calls.push_back(label("a", v)); });
    {
        engine::Subscription b = e.Subscribe([&](int v) { calls.push_back(label("b", v)); });
        e.Invoke(1);
    }
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
}

// In the first Invoke, "first" removes "second" before its turn, so it is skipped at once, while
// "late", added during the same pass, has to wait. The second Invoke then runs "first" and "late".
TEST(EventTest, ChangesDuringInvokeApplyFromTheNextListenerOrInvoke) {
    engine::Event<> e;
    std::vector<std::string> calls;
    // Both tokens are declared before the listener that captures them by reference, and "second"
    // is filled in before the first Invoke.
    engine::Subscription second;
    engine::Subscription late;
    engine::Subscription first = e.Subscribe([&] {
        calls.push_back("first");
        second.Unsubscribe();
        // Without this check the second Invoke would subscribe "late" again and replace the token
        // that holds the first subscription.
        if (!late.active()) late = e.Subscribe([&] { calls.push_back("late"); });
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(EventTest, TokenOutlivingItsEventIsHarmless) {
    engine::Subscription s;
    {
        engine::Event<> e;
        s = e.Subscribe([] {});
        EXPECT_EQ(e.listenerCount(), 1u);
    }
    // The event is already destroyed here, so the token must notice that and do nothing instead of
    // reaching into it.
    s.Unsubscribe();
    EXPECT_FALSE(s.active());
}

TEST(LogTest, KeepsExactLinesByLevelAndDropsTheOldestPastItsLimit) {
    // The 3 is the number of lines kept, so the fourth line pushes out "one".
    engine::Log log(false, 3);
    log.Info("one");
    log.Warning("two");
    log.Error("three");
    log.Info("four");
    EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{
                               {engine::LogLevel::Warning, "two"}, {engine::LogLevel::Error, "three"},
                               {engine::LogLevel::Info, "four"}}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), (std::vector<std::string>{"four"}));
    // Matches part of a text, but only among lines of the given level: "hre" is in "three", which
    // is an error.
    EXPECT_TRUE(log.Contains("hre", engine::LogLevel::Error));
    EXPECT_FALSE(log.Contains("hre", engine::LogLevel::Info));
    EXPECT_EQ(engine::Log::Format(log.lines()[0]), "[warning] two");
}

}  // namespace
