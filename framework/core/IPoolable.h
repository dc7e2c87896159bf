#pragma once

namespace engine {
class Template;
}

namespace Corvel::Scripts::Systems::PoolingSystem {

class PoolingManager;

/// The role of every pooled component: it remembers the template it was cloned from, so that
/// PoolingManager::ReturnObject can file it back under the right pool.
class IPoolable {
public:
    virtual const engine::Template* OriginalTemplate() const = 0;
    virtual void SetOriginalTemplate(const engine::Template* original) = 0;

protected:
    IPoolable() = default;
    IPoolable(const IPoolable&) = default;
    IPoolable& operator=(const IPoolable&) = default;
    virtual ~IPoolable() = default;

private:
    friend class PoolingManager;
    // Set while the object waits on a pool's stack, so a second hand-back cannot file it twice.
    bool idleInPool = false;
};

} // namespace Corvel::Scripts::Systems::PoolingSystem
