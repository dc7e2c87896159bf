#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {
using engine::Event;
using engine::HandlerKey;

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void On(int v) { log->push_back(name + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};

TEST(Event, RaisesInAddOrderAndRemovesTheLastMatchingEntry) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.Invoke(0); // empty: nothing happens
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Add(&a, &Listener::On);
    e.Add(&a, &Listener::Other);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1", "aother1"}));

    log.clear();
    e.Remove(&a, &Listener::On); // the second a.On goes, the first stays in front of b
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "aother2"}));

    log.clear();
    e.Remove(&b, &Listener::Other); // not in the list: unchanged
    e.Remove(&a, &Listener::On);
    e.Remove(&a, &Listener::On); // gone already
    e.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b3", "aother3"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, FreeHandlersAreRemovedByTheirKey) {
    std::vector<int> seen;
    Event<int> e;
    HandlerKey k1 = e.Add([&](int v) { seen.push_back(v); });
    HandlerKey k2 = e.Add([&](int v) { seen.push_back(v * 10); });
    EXPECT_NE(k1, k2);
    e.Remove(k1);
    e.Invoke(4);
    EXPECT_EQ(seen, (std::vector<int>{40}));
    e.Remove(k2);
    EXPECT_TRUE(e.Empty());
}

struct SnapshotCase {
    const char* name;
    // What the first handler does to the list while it is being raised.
    enum Action { AddNew, RemoveSelf, RemoveLater, ClearAll } action;
    std::vector<std::string> firstRaise;
    std::vector<std::string> secondRaise;
    friend void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.name; }
};

class EventSnapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(EventSnapshot, HandlersChangingTheListShowFromTheNextRaise) {
    const SnapshotCase& c = GetParam();
    std::vector<std::string> log;
    Event<> e;
    HandlerKey first{}, later{};
    bool acted = false;
    first = e.Add([&] {
        log.push_back("first");
        if (acted) return;
        acted = true;
        switch (c.action) {
        case SnapshotCase::AddNew: e.Add([&] { log.push_back("new"); }); break;
        case SnapshotCase::RemoveSelf: e.Remove(first); break;
        case SnapshotCase::RemoveLater: e.Remove(later); break;
        case SnapshotCase::ClearAll: e.Clear(); break;
        }
    });
    later = e.Add([&] { log.push_back("later"); });
    e.Invoke();
    EXPECT_EQ(log, c.firstRaise);
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, c.secondRaise);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventSnapshot,
    ::testing::Values(SnapshotCase{"AddNew", SnapshotCase::AddNew, {"first", "later"}, {"first", "later", "new"}},
                      SnapshotCase{"RemoveSelf", SnapshotCase::RemoveSelf, {"first", "later"}, {"later"}},
                      SnapshotCase{"RemoveLater", SnapshotCase::RemoveLater, {"first", "later"}, {"first"}},
                      SnapshotCase{"ClearAll", SnapshotCase::ClearAll, {"first", "later"}, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Event, AHandlerThatDestroysTheEventsOwnerFinishesTheRaise) {
    // The raise walks its own snapshot, so the list may go away under it.
    std::vector<std::string> log;
    auto e = std::make_unique<Event<>>();
    e->Add([&] {
        log.push_back("first");
        e.reset();
    });
    e->Add([&] { log.push_back("second"); });
    Event<>* raw = e.get();
    raw->Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

} // namespace

#include "support/AllocationCounter.h"

namespace {
// Pooled objects add and drop their handlers all through play: once the list has grown, that
// must not touch the heap, nor may a member handler (object and member pointer).
TEST(Event, AddingAndRemovingOutsideARaiseDoesNotAllocateOnceGrown) {
    if (!testsupport::AllocationCounter::Available()) GTEST_SKIP() << testsupport::AllocationCounter::UnavailableReason;
    std::vector<std::string> log;
    log.reserve(16);
    Listener a{&log, "a"}, b{&log, "b"};
    engine::Event<int> e;
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Remove(&a, &Listener::On);
    e.Remove(&b, &Listener::On);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 3; ++i) {
        e.Add(&a, &Listener::On);
        e.Add(&b, &Listener::On);
        e.Invoke(i);
        e.Remove(&a, &Listener::On);
        e.Remove(&b, &Listener::On);
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2", "b2"}));
    EXPECT_TRUE(e.Empty());
}
} // namespace

namespace {
// A crowd's count handlers leave while the count is raised (a ring that stops listening when
// its crowd is gone): with room reserved that must not touch the heap, and the raise in which
// it happens still sees the list as it began.
TEST(Event, RemovingDuringARaiseDoesNotAllocateWithRoomReserved) {
    if (!testsupport::AllocationCounter::Available()) GTEST_SKIP() << testsupport::AllocationCounter::UnavailableReason;
    std::vector<std::string> log;
    log.reserve(16);
    engine::Event<> e;
    e.Reserve(4);
    HandlerKey self{};
    const auto addSelfRemoving = [&] {
        self = e.Add([&] {
            log.push_back("leaves");
            e.Remove(self);
        });
    };
    const HandlerKey stays = e.Add([&] { log.push_back("stays"); });
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 3; ++i) {
        addSelfRemoving();
        e.Invoke();
        e.Invoke();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"stays", "leaves", "stays", "stays", "leaves", "stays", "stays", "leaves",
                                             "stays"}));
    e.Remove(stays);
    EXPECT_TRUE(e.Empty());
}

// The list a raise walked is kept for the next change; what it held must not stay alive in it.
TEST(Event, AHandlerRemovedDuringARaiseIsReleasedWhenTheRaiseEnds) {
    Event<> e;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    HandlerKey key{};
    key = e.Add([&e, &key, held] { e.Remove(key); });
    held.reset();
    e.Invoke();
    EXPECT_TRUE(e.Empty());
    EXPECT_TRUE(watch.expired()) << "the removed handler's captures outlived the raise";
}

// Nested raises each walk the list as it was when they began, with changes made in between.
TEST(Event, ANestedRaiseSeesTheChangesMadeBeforeIt) {
    std::vector<std::string> log;
    Event<> e;
    HandlerKey later{};
    bool nested = false;
    e.Add([&] {
        log.push_back("first");
        if (nested) return;
        nested = true;
        e.Remove(later);
        e.Add([&] { log.push_back("added"); });
        e.Invoke();
    });
    later = e.Add([&] { log.push_back("later"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "added", "later"}));
}
} // namespace
