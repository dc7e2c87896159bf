/*
 * Records the order in which a StateManager runs state hooks and change notices. The states write
 * into one journal owned by the machine, the fixture's listener adds a "changed" entry to it, and
 * most tests compare the whole journal with an expected sequence. Registered states are requested
 * by class, while Fight objects are handed over as shared pointers.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/flow/StateManager.h"
#include "support/HeadlessFixture.h"

namespace {
using Kestrun::Scripts::Systems::StateMachine::State;
using Kestrun::Scripts::Systems::StateMachine::StateManager;
using Journal = std::vector<std::string>;

// Base of the states that can become current here. The fixture casts states to this type without a
// check, so a new test state that gets entered must derive from it.
class Logged : public State {
public:
    Logged(StateManager& m, Journal& log, std::string stateName) : State(m), journal(log), name(std::move(stateName)) {}
    void OnStateEnter() override { journal.push_back("enter " + name); }
    void Tick() override { journal.push_back("tick " + name); }
    void OnStateExit() override { journal.push_back("exit " + name); }
    const std::string& Name() const { return name; }

protected:
    // Refers to the machine's journal, so the entries of different states fall into one sequence.
    // Derived states may add their own lines.
    Journal& journal;

private:
    std::string name;
};

class Idle : public Logged {
public:
    Idle(StateManager& m, Journal& j) : Logged(m, j, "Idle") {}
};
class Running : public Logged {
public:
    Running(StateManager& m, Journal& j) : Logged(m, j, "Running") {}
};
// Requests another state from inside its own entry.
class Bounce : public Logged {
public:
    Bounce(StateManager& m, Journal& j) : Logged(m, j, "Bounce") {}
    void OnStateEnter() override {
        Logged::OnStateEnter();
        // The nested change runs to its end inside this call: Bounce exits, Idle enters and Idle
        // is announced before control returns here.
        Manager()->SetState<Idle>();
    }
};
// Left out of InitializeStates, so asking for it takes the path where the lookup fails. It is
// never entered and so does not need Logged as its base.
class Unregistered : public State {
public:
    using State::State;
};
// Carries per-use data and is handed over directly; its Tick ends it.
class Fight : public Logged {
public:
    // The number becomes part of the name, which lets the journal tell one fight from another.
    Fight(StateManager& m, Journal& j, int opponent) : Logged(m, j, "Fight " + std::to_string(opponent)) {}
    void Tick() override {
        Logged::Tick();
        Manager()->SetState<Running>();
        journal.push_back("after change"); // still running on a state that is no longer current
    }
};

class Machine : public StateManager {
public:
    Journal journal;

protected:
    void InitializeStates() override {
        // Only the journal is passed. The manager reference that the constructor takes first is
        // supplied by AddState.
        AddState<Idle>(journal);
        AddState<Running>(journal);
        AddState<Bounce>(journal);
    }
};

class StateManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        machine = engine::SceneObject::Create("Machine")->AddComponent<Machine>();
        // The entry names the state passed to the listener, not the current one. The two differ
        // when a state requests another during its entry.
        machine->OnStateChanged.Add([this](const std::shared_ptr<State>& s) {
            machine->journal.push_back("changed " + static_cast<Logged&>(*s).Name());
        });
    }
    Journal& J() { return machine->journal; }
    std::string Current() const { return static_cast<Logged&>(*machine->CurrentState()).Name(); }
    Machine* machine = nullptr;
};

TEST_F(StateManagerTest, MachineWithoutStateIgnoresFrames) {
    Frames(3);
    // Registering states does not enter one of them, so the machine starts with no current state.
    EXPECT_EQ(machine->CurrentState(), nullptr);
    EXPECT_TRUE(J().empty());
}

TEST_F(StateManagerTest, ChangeExitsOldEntersNewThenNotifiesAndTicksCurrent) {
    machine->SetState<Idle>();
    // The form with a type index finds the registered state just as the template form does.
    machine->SetState(std::type_index(typeid(Running)));
    Frames(2);
    EXPECT_EQ(J(), (Journal{"enter Idle", "changed Idle", "exit Idle", "enter Running", "changed Running",
                            "tick Running", "tick Running"}));
}

TEST_F(StateManagerTest, RequestingCurrentClassReentersSameInstance) {
    machine->SetState<Idle>();
    State* first = machine->CurrentState().get();
    machine->SetState<Idle>();
    // The same pointer shows that no new instance was made, although exit and enter both ran
    // again.
    EXPECT_EQ(machine->CurrentState().get(), first);
    EXPECT_EQ(J(), (Journal{"enter Idle", "changed Idle", "exit Idle", "enter Idle", "changed Idle"}));
}

TEST_F(StateManagerTest, ChangeRequestedDuringEntryCompletesBeforeOuterNotification) {
    machine->SetState<Running>();
    J().clear();
    machine->SetState<Bounce>();
    EXPECT_EQ(J(),
              (Journal{"exit Running", "enter Bounce", "exit Bounce", "enter Idle", "changed Idle", "changed Bounce"}));
    // Idle is current although the last notice named Bounce, so a listener cannot take the last
    // notice as the current state.
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(StateManagerTest, UnregisteredClassIsReportedAndCurrentStateKeepsTicking) {
    machine->SetState<Running>();
    J().clear();
    engine::LogCapture log;
    machine->SetState<Unregistered>();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"State of type: Unregistered not found in state dictionary!"}));
    Frames(1);
    EXPECT_EQ(J(), (Journal{"tick Running"}));
}

TEST_F(StateManagerTest, UnregisteredStateIsDroppedOnceNoLongerCurrentUnlessHeld) {
    auto fight = std::make_shared<Fight>(*machine, J(), 1);
    std::weak_ptr<State> watch = fight;
    // Moving gives away the test's only strong reference. The weak pointer can then expire only
    // once the machine has let go of the state too.
    machine->SetState(std::move(fight));
    EXPECT_EQ(Current(), "Fight 1");
    machine->SetState<Idle>();
    EXPECT_TRUE(watch.expired());

    std::shared_ptr<State> held;
    auto key = machine->OnStateChanged.Add([&held](const std::shared_ptr<State>& s) { held = s; });
    machine->SetState(std::make_shared<Fight>(*machine, J(), 2));
    // Without this removal the next change would overwrite the held pointer with Idle, and Fight 2
    // would be released.
    machine->OnStateChanged.Remove(key);
    machine->SetState<Idle>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(static_cast<Logged&>(*held).Name(), "Fight 2");
}

// The state ticking is the last owner of itself when it requests the next one.
TEST_F(StateManagerTest, StateEndingItselfDuringTickFinishesItsTick) {
    machine->SetState(std::make_shared<Fight>(*machine, J(), 3));
    J().clear();
    Frames(2);
    // The first frame holds the fight's whole tick, including the line after the change. Running
    // gets its first tick in the second frame.
    EXPECT_EQ(J(), (Journal{"tick Fight 3", "exit Fight 3", "enter Running", "changed Running", "after change",
                            "tick Running"}));
}

} // namespace
