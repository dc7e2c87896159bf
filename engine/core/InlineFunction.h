/*
 * Wraps a callable of any suitable type behind one signature. The buffer holds either the callable
 * itself or a pointer to it on the heap, and a table of functions made for the callable's type
 * knows which. Construction fills both; calls, copies, moves and destruction then go through the
 * table. A null table pointer marks the empty state, in which the buffer's bytes mean nothing.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 64>
class InlineFunction;

/// A copyable callable wrapper like std::function, with room for `Capacity` bytes of captures
/// inline: callbacks made during play (a fight's references, a member handler) fit, so keeping
/// one never touches the heap. A larger callable still works; it is kept on the heap.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    // Excluding InlineFunction itself keeps a non-const wrapper going to the copy constructor
    // instead of being wrapped inside another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        // A null pointer or an empty std::function leaves the wrapper empty, so testing it gives
        // false.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;
        }
        Emplace<D>(std::forward<F>(f));
    }
    InlineFunction(const InlineFunction& other) {
        if (other.ops_) {
            other.ops_->copy(buffer_, other.buffer_);
            ops_ = other.ops_;
        }
    }
    InlineFunction(InlineFunction&& other) noexcept {
        if (other.ops_) {
            other.ops_->move(buffer_, other.buffer_);
            ops_ = other.ops_;
            // Destroys the moved-from callable and leaves the source empty; for a heap callable
            // the move already nulled the pointer, so the delete does nothing.
            other.Reset();
        }
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            // Copying into a temporary first means that a copy that throws leaves this wrapper
            // unchanged.
            InlineFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_) {
                other.ops_->move(buffer_, other.buffer_);
                ops_ = other.ops_;
                other.Reset();
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    friend bool operator==(const InlineFunction& f, std::nullptr_t) { return !f; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        // The const_cast lets a const wrapper run a mutable lambda, whose changed captures last
        // until the next call.
        return ops_->call(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    // `copy` and `move` construct into a buffer that must hold no callable; after `move` the
    // source still needs `destroy`.
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);
        void (*destroy)(void*);
    };

    // The nothrow move is required because the wrapper's own moves are noexcept. With a Capacity
    // of 48, such a callable of 48 bytes stays inline and one of 56 goes to the heap.
    template <class D>
    static constexpr bool kInline = sizeof(D) <= Capacity &&
                                    alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static const Ops* OpsFor() {
        if constexpr (kInline<D>) {
            // Static storage, one table for each D, so the pointer stays valid for every wrapper
            // that shares it.
            static constexpr Ops ops{
                [](void* p, Args&&... a) -> R { return std::invoke(*static_cast<D*>(p), std::forward<Args>(a)...); },
                [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
                [](void* to, void* from) { ::new (to) D(std::move(*static_cast<D*>(from))); },
                [](void* p) { static_cast<D*>(p)->~D(); }};
            return &ops;
        } else {
            // Here the buffer holds a D*: copying allocates a new D, while moving only hands the
            // pointer over.
            static constexpr Ops ops{
                [](void* p, Args&&... a) -> R { return std::invoke(**static_cast<D**>(p), std::forward<Args>(a)...); },
                [](void* to, const void* from) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); },
                [](void* to, void* from) {
                    *static_cast<D**>(to) = *static_cast<D**>(from);
                    *static_cast<D**>(from) = nullptr;
                },
                [](void* p) { delete *static_cast<D**>(p); }};
            return &ops;
        }
    }

    template <class D, class F>
    void Emplace(F&& f) {
        if constexpr (kInline<D>)
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
        else
            *reinterpret_cast<D**>(buffer_) = new D(std::forward<F>(f));
        ops_ = OpsFor<D>();
    }

    void Reset() {
        if (ops_) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }

    // The heap form needs room for its pointer even when Capacity is small.
    static_assert(Capacity >= sizeof(void*));
    alignas(std::max_align_t) unsigned char buffer_[Capacity];
    const Ops* ops_ = nullptr;
};

} // namespace engine
