#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TypeName.h"
#include "framework/core/InvokeOnAppLaunch.h"

namespace Corvel::Scripts::Core {

/// The framework's single entry point: run once per launch before the first scene. Creates the
/// holder of the services' components, the developer overlays, then runs every launch
/// initialiser of the program in dependency order.
class CorvelCore {
public:
    static constexpr const char* ManagersBehavioursParentName = "Systems Managers Behaviours";

    /// `program` lists the program's launch initialisers in the order their classes are declared.
    static void Initialize(std::vector<LaunchInitialiser> program);
    static void CreateManagersBehavioursHolder();
    /// Hands over to DebuggingManager: the developer overlays, only while the logger is on.
    static void CreateDebuggingOverlays();
    static void InitializeManagers(std::vector<LaunchInitialiser> initialisers);
    /// Orders in place so each entry follows the classes it depends on (the framework's exchange scan).
    static void OrderByDependencies(std::vector<LaunchInitialiser>& initialisers);

    /// Creates a new object named after T under the holder and adds a fresh T to it.
    template <class T>
    static T* InitializeManagerBehaviour() {
        auto* object = engine::SceneObject::Create(ObjectNameFor(engine::ShortTypeName(typeid(T))), behavioursHolder);
        return object->AddComponent<T>();
    }
    /// Copies a template object whose root carries a T under the holder, named after T.
    template <class T>
    static T* InitializeManagerBehaviour(const engine::Template& managerBehaviour) {
        engine::SceneObject* copy = managerBehaviour.Instantiate(behavioursHolder);
        if (!copy) return nullptr;
        copy->SetName(ObjectNameFor(engine::ShortTypeName(typeid(T))));
        T* behaviour = copy->GetComponent<T>();
        // A copy without the component would linger under the holder doing nothing.
        if (!behaviour) DiscardCopyWithout(copy, engine::ShortTypeName(typeid(T)));
        return behaviour;
    }

    /// A class name with a space before each inner capital: "PubSubManagerBehaviour" gives
    /// "Pub Sub Manager Behaviour".
    static std::string ObjectNameFor(const std::string& className);

    /// Reports a template copy whose root lacks the expected component and destroys the copy.
    static void DiscardCopyWithout(engine::SceneObject* copy, const std::string& className);

    static engine::Transform* BehavioursHolder() { return behavioursHolder; }
    /// The order the last Initialize ran (for tools and tests).
    static const std::vector<std::string>& LastRunOrder();

private:
    static inline engine::Transform* behavioursHolder = nullptr;
};

} // namespace Corvel::Scripts::Core
