/*
 * Checks a message hub keyed by type in its two forms: handlers called at once by a publish, and
 * routine waits that end after a signal. A publish runs the handlers that take the message first
 * and then those that take nothing, and each list is looked up when its step begins, which decides
 * what a change made during a publish can affect. Waits end only in the routine step of a frame,
 * so those tests turn on where in the frame the signal is given and how many frames follow.
 * Handlers mostly append to a log local to the test, and the order of its entries is what is
 * compared.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "content/Program.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/core/LevelSetEvent.h"
#include "framework/core/PubSubManager.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"
#include "support/TestComponents.h"

namespace {
using Corvel::Scripts::Systems::PubSubSystem::LevelSetEvent;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using engine::RoutineHandle;
using Log = std::vector<std::string>;

struct Ping {
    int value = 0;
};
// No handler is registered for it here: it stands for a type nobody listens to, and for a wait
// that a Ping signal must leave alone.
struct Pong {};
struct Base {
    int value = 0;
};
// Adds nothing to Base, so the same object can be published on either channel and only the chosen
// type makes the difference.
struct Derived : Base {};

// Leaves a mark that shows who was called and how: with the name "a" and a value of 7, OnPing adds
// "a7" and OnAnyPing adds "a!". The log is borrowed and must outlive the listener.
struct Listener {
    Log* log;
    std::string name;
    void OnPing(const Ping& p) { log->push_back(name + std::to_string(p.value)); }
    void OnAnyPing() { log->push_back(name + "!"); }
};

using PubSubManagerTest = testsupport::EngineFixture;

TEST_F(PubSubManagerTest, PublishingWithoutSubscribersDoesNothing) {
    engine::LogCapture capture;
    PubSubManager::Publish(Ping{1});
    PubSubManager::Publish(LevelSetEvent{3});
    EXPECT_FALSE(PubSubManager::HasSubscribers<Ping>());
    // Having no subscribers is a normal state, so not even a log entry is written.
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PubSubManagerTest, ParameterisedHandlersRunInOrderThenParameterlessOnes) {
    Log log;
    Listener a{&log, "a"}, b{&log, "b"};
    // The two kinds are registered in mixed order, so the grouped result can only come from the
    // publish itself: a, free and b with the message, then a and b without it, each group in the
    // order of registration.
    PubSubManager::RegisterListener<Ping>(&a, &Listener::OnAnyPing);
    PubSubManager::RegisterListener<Ping>(&a, &Listener::OnPing);
    PubSubManager::RegisterListener<Ping>([&](const Ping& p) { log.push_back("free" + std::to_string(p.value)); });
    PubSubManager::RegisterListener<Ping>(&b, &Listener::OnAnyPing);
    PubSubManager::RegisterListener<Ping>(&b, &Listener::OnPing);
    PubSubManager::Publish(Ping{7});
    EXPECT_EQ(log, (Log{"a7", "free7", "b7", "a!", "b!"}));
}

struct RegistrationCase {
    const char* name;
    bool parameterless;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }
};

// Runs each test body once per kind of handler. Register and Unregister choose the matching
// method, so the bodies read the same for both.
class PubSubRegistration : public testsupport::EngineFixture, public ::testing::WithParamInterface<RegistrationCase> {
protected:
    void Register(Listener& l) {
        if (GetParam().parameterless)
            PubSubManager::RegisterListener<Ping>(&l, &Listener::OnAnyPing);
        else
            PubSubManager::RegisterListener<Ping>(&l, &Listener::OnPing);
    }
    void Unregister(Listener& l) {
        if (GetParam().parameterless)
            PubSubManager::UnregisterListener<Ping>(&l, &Listener::OnAnyPing);
        else
            PubSubManager::UnregisterListener<Ping>(&l, &Listener::OnPing);
    }
};

TEST_P(PubSubRegistration, TwiceIsCalledTwiceAndUnregisteringTakesOneAtATime) {
    Log log;
    Listener a{&log, "a"}, b{&log, "b"};
    Register(a);
    Register(b);
    Register(a);
    PubSubManager::Publish(Ping{1});
    EXPECT_EQ(log.size(), 3u);

    log.clear();
    Unregister(a); // the last a goes; the first stays before b
    PubSubManager::Publish(Ping{1});
    const std::string suffix = GetParam().parameterless ? "!" : "1";
    // The order shows which entry went: taking the last a leaves a, b, while taking the first
    // would have left b, a. The suffix is "!" or the message's value, depending on the kind.
    EXPECT_EQ(log, (Log{"a" + suffix, "b" + suffix}));

    Unregister(a);
    Unregister(b);
    EXPECT_FALSE(PubSubManager::HasSubscribers<Ping>()) << "no entry once the list is empty";
    Unregister(b); // again: nothing happens
    log.clear();
    PubSubManager::Publish(Ping{1});
    EXPECT_TRUE(log.empty());
}

TEST_P(PubSubRegistration, UnregisteringAHandlerNeverRegisteredChangesNothing) {
    Log log;
    Listener a{&log, "a"}, stranger{&log, "s"};
    Register(a);
    // Same method but another object. A handler is matched by both together, so the entry for a
    // stays.
    Unregister(stranger);
    PubSubManager::Publish(Ping{2});
    EXPECT_EQ(log.size(), 1u);
}

// The last argument turns each case name into part of the test name, so the names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PubSubRegistration,
                         ::testing::Values(RegistrationCase{"WithMessage", false},
                                           RegistrationCase{"Parameterless", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ChangeCase {
    const char* name;
    // What the first parameterised handler does during the first publish.
    enum Action { UnregisterSelf, UnregisterLater, RegisterParameterised, RegisterParameterless } action;
    // Expected log of the publish during which the change is made; the next field holds that of
    // the publish after it.
    Log firstPublish;
    Log secondPublish;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class PubSubChangeDuringPublish : public testsupport::EngineFixture,
                                  public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PubSubChangeDuringPublish, ShowsFromTheNextLookup) {
    const ChangeCase& c = GetParam();
    Log log;
    // Limits the change to the first publish; without it the registering cases would add one more
    // handler each time.
    bool acted = false;
    // Declared ahead of the handlers because the first one captures them by reference. Both keys
    // are filled in before anything is published.
    engine::HandlerKey first{}, later{};
    first = PubSubManager::RegisterListener<Ping>([&](const Ping&) {
        log.push_back("first");
        if (acted) return;
        acted = true;
        switch (c.action) {
        case ChangeCase::UnregisterSelf: PubSubManager::UnregisterListener<Ping>(first); break;
        case ChangeCase::UnregisterLater: PubSubManager::UnregisterListener<Ping>(later); break;
        case ChangeCase::RegisterParameterised:
            PubSubManager::RegisterListener<Ping>([&](const Ping&) { log.push_back("new"); });
            break;
        case ChangeCase::RegisterParameterless:
            PubSubManager::RegisterListener<Ping>([&] { log.push_back("new!"); });
            break;
        }
    });
    later = PubSubManager::RegisterListener<Ping>([&](const Ping&) { log.push_back("later"); });
    // The list of handlers that take the message is fixed once this publish has looked it up. With
    // UnregisterLater, the removed handler therefore still logs "later" now and is missing from
    // the second publish; with RegisterParameterised, "new" first appears in the second.
    PubSubManager::Publish(Ping{});
    EXPECT_EQ(log, c.firstPublish);
    log.clear();
    PubSubManager::Publish(Ping{});
    EXPECT_EQ(log, c.secondPublish);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PubSubChangeDuringPublish,
    ::testing::Values(ChangeCase{"UnregisterSelf", ChangeCase::UnregisterSelf, {"first", "later"}, {"later"}},
                      ChangeCase{"UnregisterLater", ChangeCase::UnregisterLater, {"first", "later"}, {"first"}},
                      ChangeCase{"RegisterParameterised",
                                 ChangeCase::RegisterParameterised,
                                 {"first", "later"},
                                 {"first", "later", "new"}},
                      // The parameterless list is looked up after the parameterised step, so it is called at once.
                      ChangeCase{"RegisterParameterless",
                                 ChangeCase::RegisterParameterless,
                                 {"first", "later", "new!"},
                                 {"first", "later", "new!"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PubSubManagerTest, TheOnlyHandlerUnregisteringItselfIsSafe) {
    int calls = 0;
    engine::HandlerKey key{};
    key = PubSubManager::RegisterListener<Ping>([&](const Ping&) {
        ++calls;
        // Removing the only handler drops the type's entry while the publish is still running this
        // very closure, so the publish has to cope with its list being emptied under it.
        PubSubManager::UnregisterListener<Ping>(key);
    });
    PubSubManager::Publish(Ping{});
    PubSubManager::Publish(Ping{});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(PubSubManager::HasSubscribers<Ping>());
}

TEST_F(PubSubManagerTest, TheChannelIsTheStaticTypeOfTheMessage) {
    Log log;
    PubSubManager::RegisterListener<Base>([&](const Base& b) { log.push_back("base" + std::to_string(b.value)); });
    PubSubManager::RegisterListener<Derived>(
        [&](const Derived& d) { log.push_back("derived" + std::to_string(d.value)); });
    Derived d;
    d.value = 5;
    // The type is deduced as Derived, so the Base handler is passed over although d is also a
    // Base.
    PubSubManager::Publish(d);
    EXPECT_EQ(log, (Log{"derived5"}));
    log.clear();
    // Naming Base switches the channel for the same object; the value 5 arrives through the base
    // part.
    PubSubManager::Publish<Base>(d);
    EXPECT_EQ(log, (Log{"base5"}));
}

TEST_F(PubSubManagerTest, AFailingHandlerStopsThePublishAndReachesThePublisher) {
    Log log;
    PubSubManager::RegisterListener<Ping>([&](const Ping&) { log.push_back("before"); });
    PubSubManager::RegisterListener<Ping>([&](const Ping&) -> void { throw std::runtime_error("boom"); });
    PubSubManager::RegisterListener<Ping>([&](const Ping&) { log.push_back("after"); });
    PubSubManager::RegisterListener<Ping>([&] { log.push_back("parameterless"); });
    // The second of three handlers throws. The third is not reached and neither is the step for
    // parameterless handlers, so the log ends at "before".
    EXPECT_THROW(PubSubManager::Publish(Ping{}), std::runtime_error);
    EXPECT_EQ(log, (Log{"before"}));
}

TEST_F(PubSubManagerTest, PublishAllocatesNothing) {
    if (!testsupport::AllocationCounter::Available()) GTEST_SKIP() << testsupport::AllocationCounter::UnavailableReason;
    int sum = 0;
    PubSubManager::RegisterListener<Ping>([&](const Ping& p) { sum += p.value; });
    PubSubManager::RegisterListener<Ping>([&] { ++sum; });
    PubSubManager::Publish(Ping{1}); // warm
    // Counting starts after the registrations and one publish, so any cost of first use is left
    // out.
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) PubSubManager::Publish(Ping{1});
    PubSubManager::Publish(Pong{}); // nobody listens
    EXPECT_EQ(counter.Count(), 0u);
    // Each Ping{1} adds 1 in each of the two handlers. With the warm-up there are 101 publishes,
    // so the sum is 202; Pong adds nothing.
    EXPECT_EQ(sum, 202);
}

// The routine form: waits that end when someone signals the type.
class PubSubRoutines : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Boot();
        probe = engine::SceneObject::Create("Probe")->AddComponent<testsupport::Recorder>("probe", nullptr, 0);
        // Takes the probe through one whole frame before the test body begins.
        Frames(1);
    }
    // Runs `action` from inside the given hook of the next frame, then finishes that frame.
    void InNextFrame(const char* hook, std::function<void()> action) {
        probe->onHook = [=, this](const std::string& h) {
            if (h != hook) return;
            probe->onHook = nullptr;
            action();
        };
        // The action runs inside this call, so it may hold references to the test's locals.
        Frames(1);
    }
    testsupport::Recorder* probe = nullptr;
};

TEST_F(PubSubRoutines, AWaitNeverEndsInTheFrameItWasRegistered) {
    RoutineHandle wait;
    InNextFrame("frame", [&] {
        // Both calls are made in the "frame" hook, ahead of that frame's routine step. The wait is
        // still running when the frame ends and finishes only in the next one.
        wait = PubSubManager::RegisterRoutineListener<Ping>();
        PubSubManager::PublishRoutineEvent<Ping>();
    });
    EXPECT_TRUE(wait.IsRunning());
    Frames(1);
    EXPECT_FALSE(wait.IsRunning());
}

// A framesAfter of 0 means the waits end in the frame of the signal itself, and 1 means they end
// in the one after it.
struct SignalCase {
    const char* name;
    const char* hook; // where in frame n the signal is given
    int framesAfter;  // the frame, counted from n, in which the waits end
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class PubSubSignal : public PubSubRoutines, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(PubSubSignal, ReleasesEveryWaitOfTheTypeAtItsNextStep) {
    RoutineHandle a = PubSubManager::RegisterRoutineListener<Ping>();
    RoutineHandle b = PubSubManager::RegisterRoutineListener<Ping>();
    RoutineHandle other = PubSubManager::RegisterRoutineListener<Pong>();
    // Takes the waits past the frame of their registration, in which they could not end, so only
    // the place of the signal matters afterwards.
    Frames(3);
    ASSERT_TRUE(a.IsRunning());
    InNextFrame(GetParam().hook, [] { PubSubManager::PublishRoutineEvent<Ping>(); });
    // In the "late" case the routine step of this frame is already over when the signal comes, so
    // the waits are still running here and need one more frame.
    if (GetParam().framesAfter == 1) {
        EXPECT_TRUE(a.IsRunning());
        EXPECT_TRUE(b.IsRunning());
        Frames(1);
    }
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_TRUE(other.IsRunning()) << "a signal releases only its own type";
    // One signal clears the pending mark for the type, even though two waits were registered.
    EXPECT_EQ(PubSubManager::RoutinesManager()->PendingCount(typeid(Ping)), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PubSubSignal,
                         ::testing::Values(SignalCase{"BeforeTheRoutineStep", "frame", 0},
                                           SignalCase{"AfterTheRoutineStep", "late", 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PubSubRoutines, ASignalWithNoWaitDoesNothingAndIsNotKept) {
    // Given before any wait exists. If the signal were kept, the wait registered below would end
    // within the ten frames.
    PubSubManager::PublishRoutineEvent<Ping>();
    Frames(1);
    RoutineHandle wait = PubSubManager::RegisterRoutineListener<Ping>();
    Frames(10);
    EXPECT_TRUE(wait.IsRunning());
    EXPECT_EQ(PubSubManager::RoutinesManager()->PendingCount(typeid(Ping)), 1);
    PubSubManager::PublishRoutineEvent<Ping>();
    Frames(1);
    EXPECT_FALSE(wait.IsRunning());
}

TEST_F(PubSubRoutines, ARegistrationAfterTheSignalKeepsEarlierWaitsWaiting) {
    RoutineHandle early = PubSubManager::RegisterRoutineListener<Ping>();
    Frames(2);
    RoutineHandle late;
    InNextFrame("frame", [&] {
        // The order of these two calls is the point. The signal clears the mark and the
        // registration sets it again before the routine step looks at it, so early goes on waiting
        // as if no signal had come.
        PubSubManager::PublishRoutineEvent<Ping>();
        late = PubSubManager::RegisterRoutineListener<Ping>();
    });
    Frames(5);
    EXPECT_TRUE(early.IsRunning()) << "the counter is a flag: the new registration set it again";
    EXPECT_TRUE(late.IsRunning());
    // No registration follows this signal, so the mark stays cleared and both waits end in the
    // next frame.
    PubSubManager::PublishRoutineEvent<Ping>();
    Frames(1);
    EXPECT_FALSE(early.IsRunning());
    EXPECT_FALSE(late.IsRunning());
}

// Stores the number of the frame in which the wait ends. The target is written only on resumption,
// so it must still exist then.
engine::Routine AwaitPing(long long* resumedAt) {
    co_await PubSubManager::RegisterRoutineListener<Ping>();
    *resumedAt = engine::Time::FrameCount();
}

TEST_F(PubSubRoutines, ACallersRoutineResumesInTheFrameItsWaitEnds) {
    // -1 means that the routine has not resumed yet.
    long long resumedAt = -1;
    probe->StartRoutine(AwaitPing(&resumedAt));
    Frames(2);
    EXPECT_EQ(resumedAt, -1);
    // Given between frames, so the next frame ends the wait. The stored number equals the engine's
    // current one, which shows that the awaiting routine resumed in that same frame and not one
    // later.
    PubSubManager::PublishRoutineEvent<Ping>();
    Frames(1);
    EXPECT_EQ(resumedAt, engine->FrameCount());
}

TEST_F(PubSubRoutines, WaitsSurviveASceneChange) {
    RoutineHandle wait = PubSubManager::RegisterRoutineListener<Ping>();
    // The scene changes while the wait is pending. The wait must be neither lost nor ended by
    // that, and it must still answer a signal afterwards.
    Kestrun::Content::Program::EnterGameScene();
    Frames(3);
    EXPECT_TRUE(wait.IsRunning());
    PubSubManager::PublishRoutineEvent<Ping>();
    Frames(1);
    EXPECT_FALSE(wait.IsRunning());
}

} // namespace
