#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"

namespace engine {

/// A loaded scene: it owns the root objects created while it was active.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

/// Loads and unloads scenes. Loading destroys every object of the current scene except those
/// marked persistent, then runs the new scene's builder.
class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder builder);
    /// Loads at once outside a frame; inside a frame the load happens at the end of it.
    static void Load(const std::string& name);
    static Scene* Active();
    static Scene* Persistent();
    /// Raised with the scene's name after a load has destroyed the previous scene's objects.
    static Event<const std::string&>& OnSceneUnloaded();

private:
    friend class Engine;
    /// Unloads the active scene and builds the named one, whether or not a frame is running.
    static void LoadNow(const std::string& name);
};

} // namespace engine
