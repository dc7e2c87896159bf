/*
 * Checks how the core names manager objects, orders and runs launch initialisers, and builds
 * manager behaviours from templates. The ordering cases turn short letter-named declarations into
 * initialisers whose functions append their letter to one shared list, so the run sequence can be
 * compared with the expected one and with the order the core reports. That list outlives a test,
 * so a test clears it first. The program's twenty initialisers are written once and used twice: as
 * bare data for the ordering and against the real table. The template tests create the behaviours
 * holder before asking for a behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/LaunchTable.h"
#include "content/Program.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PubSubManager.h"
#include "support/HeadlessFixture.h"
#include "support/TestComponents.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Core::LaunchInitialiser;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManagerBehaviour;
using Names = std::vector<std::string>;

// A space goes in front of each capital except one that opens the name, also after an underscore
// or a digit: X2Y becomes "X2 Y". A capital that already follows a space gets no second one, and
// an empty name stays empty.
TEST(CorvelCore, ObjectNameInsertsSpaceBeforeInnerCapitals) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"AudioManagerBehaviour", "Audio Manager Behaviour"},
        {"PubSubManagerBehaviour", "Pub Sub Manager Behaviour"},
        {"A", "A"},
        {"ABC", "A B C"},
        {"My_Class", "My_ Class"},
        {"X2Y", "X2 Y"},
        {"a B", "a B"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(CorvelCore::ObjectNameFor(c.in), c.out) << c.in;
}

// Launch initialisers are plain functions; each test one records into this.
Names& Ran() {
    // Built at the first call and kept for the whole process, so entries from one test stay until
    // another clears them.
    static Names ran;
    return ran;
}
template <int N>
void Mark() {
    // The index becomes a letter, 0 giving "A" and 5 giving "F", so a record reads the same as the
    // name in the declaration.
    Ran().push_back(std::string(1, static_cast<char>('A' + N)));
}
void Throws() {
    // Recorded before the throw, so a test can see that the function was entered.
    Ran().push_back("Thrower");
    throw std::runtime_error("settings missing");
}
using Fn = void (*)();
// A plain function pointer carries no state, so each letter needs its own instantiation; slot i
// must hold Mark<i> for Declare() to pair names and functions correctly.
const Fn kMarks[] = {&Mark<0>, &Mark<1>, &Mark<2>, &Mark<3>, &Mark<4>, &Mark<5>};

struct Decl {
    const char* name; // "A" .. "F"
    Names deps;
};

std::vector<LaunchInitialiser> Declare(const std::vector<Decl>& decls) {
    std::vector<LaunchInitialiser> out;
    // The first letter of the name picks the function: "C" gives 'C' - 'A' = 2 and so &Mark<2>.
    // Names must therefore start with A to F, and a seventh letter needs a seventh entry in
    // kMarks.
    for (auto& d : decls) out.push_back({d.name, kMarks[d.name[0] - 'A'], {d.deps}});
    return out;
}

struct OrderCase {
    const char* name;
    std::vector<Decl> declared;
    Names runs;
    Names errors;
    bool anyOrder = false; // only that each runs once
    // googletest finds this by argument-dependent lookup and shows the case name in a failure
    // instead of the bytes of the struct.
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class CorvelCoreOrder : public testsupport::EngineFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CorvelCoreOrder, RunsEveryInitialiserAfterItsDependencies) {
    const OrderCase& c = GetParam();
    Ran().clear();
    engine::LogCapture capture;
    CorvelCore::InitializeManagers(Declare(c.declared));
    // Copies, because the any-order case sorts them. LastRunOrder() is compared with the unsorted
    // record, so it has to match the true sequence even for a cycle.
    Names ran = Ran(), expected = c.runs;
    if (c.anyOrder) {
        std::sort(ran.begin(), ran.end());
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(CorvelCore::LastRunOrder(), Ran());
    // The whole list is compared, so a case that expects no errors also fails when anything at all
    // is logged.
    EXPECT_EQ(capture.Messages(), c.errors);
}

// Chain shows repeated exchanges: A needs B, so the list becomes B A C; B, now in front, needs C,
// which gives C A B; A in second place still needs B, which gives C B A. The generator at the end
// names each instance after its case, so case names must be unique and usable as test names,
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorvelCoreOrder,
    ::testing::Values(
        OrderCase{"None", {}, {}, {}}, OrderCase{"SingleRuns", {{"A", {"B"}}}, {"A"}, {}},
        OrderCase{"SelfDependencyChangesNothing", {{"A", {"A"}}, {"B", {}}}, {"A", "B"}, {}},
        OrderCase{"UnknownDependencyChangesNothing", {{"A", {"Nobody"}}, {"B", {}}}, {"A", "B"}, {}},
        OrderCase{"EarlierDependencyChangesNothing", {{"A", {}}, {"B", {"A"}}, {"C", {"A"}}}, {"A", "B", "C"}, {}},
        // The dependency takes the dependent's place; the dependent goes where it was.
        OrderCase{"LaterDependencyMovesInFront", {{"A", {"C"}}, {"B", {}}, {"C", {}}}, {"C", "B", "A"}, {}},
        OrderCase{"Chain", {{"A", {"B"}}, {"B", {"C"}}, {"C", {}}}, {"C", "B", "A"}, {}},
        OrderCase{"Reciprocal",
                  {{"A", {"B"}}, {"B", {"A"}}, {"C", {}}},
                  {"A", "B", "C"},
                  {"Reciprocal Interdependence between A and B"}},
        // A cycle of three would exchange for ever; it is reported and the run still happens.
        OrderCase{"ThreeCycleEnds",
                  {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}},
                  {"A", "B", "C"},
                  {"Launch initialisers contain a dependency cycle; running them in the order reached"},
                  true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The program's launch initialisers in declaration order, with their dependencies, and the order
// they run in once ordered: written once, for the ordering and for the program's own table.
const std::vector<std::pair<std::string, Names>> kDeclared = {
    {"GameData", {}},
    {"VibrationManager", {"PubSubManager"}},
    {"UpgradesManager", {}},
    {"StoreReviewManager", {}},
    {"ScoreManager", {}},
    {"PubSubManager", {}},
    {"PoolingManager", {}},
    {"OfflineManager", {}},
    {"InputManager", {}},
    {"GraphicsManager", {}},
    {"FadeGameManager", {"PubSubManager"}},
    {"CurrencyManager", {}},
    {"GameCurrencyManager", {"PubSubManager", "OfflineManager"}},
    {"CreativeManager", {"InputManager"}},
    {"ConsoleDefaultActionsAndVariables", {"InputManager"}},
    {"AudioManager", {"PubSubManager"}},
    {"AnalyticsManager", {}},
    {"AppMetricaManager", {"AnalyticsManager"}},
    {"AppsFlyerManager", {}},
    {"FacebookManager", {}},
};
// Only one exchange separates this from the declaration order: VibrationManager, second, needs
// PubSubManager, sixth, and the two trade places. The other dependencies already stand in front of
// their dependents once that is done.
const Names kRunOrder = {"GameData",
                         "PubSubManager",
                         "UpgradesManager",
                         "StoreReviewManager",
                         "ScoreManager",
                         "VibrationManager",
                         "PoolingManager",
                         "OfflineManager",
                         "InputManager",
                         "GraphicsManager",
                         "FadeGameManager",
                         "CurrencyManager",
                         "GameCurrencyManager",
                         "CreativeManager",
                         "ConsoleDefaultActionsAndVariables",
                         "AudioManager",
                         "AnalyticsManager",
                         "AppMetricaManager",
                         "AppsFlyerManager",
                         "FacebookManager"};

TEST(CorvelCore, ProgramsDeclaredSetRunsInTheDocumentedOrder) {
    std::vector<LaunchInitialiser> m;
    // The functions may be null here because the list is only ordered and not run.
    for (auto& [name, deps] : kDeclared) m.push_back({name, nullptr, {deps}});
    engine::LogCapture capture;
    // Reorders the vector in place; the names are read back from it afterwards.
    CorvelCore::OrderByDependencies(m);
    Names order;
    for (auto& e : m) order.push_back(e.className);
    EXPECT_EQ(order, kRunOrder);
    EXPECT_TRUE(capture.Messages().empty());
}

using CorvelCoreBoot = testsupport::EngineFixture;

TEST_F(CorvelCoreBoot, ThrowingInitialiserEndsThePassAndIsLogged) {
    Ran().clear();
    std::vector<LaunchInitialiser> m = Declare({{"A", {}}});
    // Added by hand, since Declare() can only pair names with the letter functions.
    m.push_back({"Thrower", &Throws, {}});
    // C stands after the thrower and must be missing from the record: the exception ends the pass
    // instead of skipping one entry.
    for (auto& e : Declare({{"C", {}}})) m.push_back(e);
    engine::LogCapture capture;
    CorvelCore::InitializeManagers(m);
    EXPECT_EQ(Ran(), (Names{"A", "Thrower"}));
    // Fatal on a wrong count, because the lines below index the first message.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("Thrower"), std::string::npos) << capture.Messages()[0];
    EXPECT_NE(capture.Messages()[0].find("settings missing"), std::string::npos) << capture.Messages()[0];
}

// The program's own table: exactly the twenty, in declaration order with their dependencies, and
// they run in the documented order.
TEST_F(CorvelCoreBoot, LaunchTableRunsInTheDocumentedOrder) {
    const auto table = Kestrun::Content::LaunchInitialisers();
    // Fatal on a mismatch, because the loop indexes kDeclared by the table's positions.
    ASSERT_EQ(table.size(), kDeclared.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].className, kDeclared[i].first) << "entry " << i;
        EXPECT_EQ(table[i].mark.Dependencies, kDeclared[i].second) << table[i].className;
        EXPECT_NE(table[i].function, nullptr) << table[i].className;
    }
    // The reported order is read only after booting, so this checks a real launch and not just the
    // table.
    Boot();
    EXPECT_EQ(CorvelCore::LastRunOrder(), kRunOrder);
}

TEST_F(CorvelCoreBoot, ManagerBehaviourFromATemplateIsACopyUnderTheHolder) {
    CorvelCore::CreateManagersBehavioursHolder();
    testsupport::HookLog log;
    engine::Template fade("Fade Template", [&log](engine::Transform* parent) {
        auto* root = engine::SceneObject::Create("Fade Template", parent);
        // The mask asks for the created and enabled hooks only, which keeps the log down to two
        // entries per copy.
        root->AddComponent<testsupport::Recorder>("fade", &log, testsupport::kCreated | testsupport::kEnabled);
        engine::SceneObject::Create("Panel", &root->GetTransform());
        return root;
    });
    auto* first = CorvelCore::InitializeManagerBehaviour<testsupport::Recorder>(fade);
    auto* second = CorvelCore::InitializeManagerBehaviour<testsupport::Recorder>(fade);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    // The object is named after the component type and not after the template.
    EXPECT_EQ(first->Owner().Name(), "Recorder");
    EXPECT_EQ(first->GetTransform().Parent(), CorvelCore::BehavioursHolder());
    // The Panel child came along, so the whole hierarchy was built and not just the root.
    EXPECT_EQ(first->GetTransform().ChildCount(), 1u);
    // Two pairs in sequence: each call builds a copy of its own, and the first is created and
    // enabled before the second is begun.
    EXPECT_EQ(log, (testsupport::HookLog{"fade:created", "fade:enabled", "fade:created", "fade:enabled"}));
}

TEST_F(CorvelCoreBoot, ManagerBehaviourFromATemplateWithoutTheComponentIsReportedAndDiscarded) {
    CorvelCore::CreateManagersBehavioursHolder();
    engine::Template bare("Bare Template", [](engine::Transform* parent) {
        auto* root = engine::SceneObject::Create("Bare Template", parent);
        engine::SceneObject::Create("Panel", &root->GetTransform());
        return root;
    });
    engine::LogCapture capture;
    EXPECT_EQ(CorvelCore::InitializeManagerBehaviour<testsupport::Recorder>(bare), nullptr);
    // Checked straight after the call, so the rejected copy has to leave the holder at once and
    // not at some later frame.
    EXPECT_EQ(CorvelCore::BehavioursHolder()->ChildCount(), 0u) << "no stray copy under the holder";
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("Recorder"), std::string::npos);
}

} // namespace
