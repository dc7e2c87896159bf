#pragma once
#include <memory>

namespace engine {

/// Base of everything a checked reference can point at (scene objects and components).
/// The life token expires when the object is destroyed, so references read as empty.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::shared_ptr<const void>& LifeToken() const { return life_; }
    /// True from creation until the object is destroyed.
    bool IsAlive() const { return life_ != nullptr; }

protected:
    void ExpireLifeToken() { life_.reset(); }

private:
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
};

/// A checked weak reference: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = target->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// True when a target was set and has been destroyed since.
    bool IsStale() const { return ptr_ && token_.expired(); }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
};

} // namespace engine
