#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/core/IPoolable.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

/// Makes a template poolable that has no pooled component of its own: it carries a reference to
/// the component callers actually want.
class PoolableComponentContainer : public engine::Component, public IPoolable {
public:
    /// The component this holder carries; set by the template's builder.
    engine::Ref<engine::Component> component;

    /// The stored component as a T, or nullptr when it is gone or is not a T.
    template <class T>
    T* GetStoredComponent() const {
        return dynamic_cast<T*>(component.Get());
    }

    const engine::Template* OriginalTemplate() const override { return originalTemplate; }
    void SetOriginalTemplate(const engine::Template* original) override { originalTemplate = original; }

private:
    const engine::Template* originalTemplate = nullptr;
};

} // namespace Corvel::Scripts::Systems::PoolingSystem
