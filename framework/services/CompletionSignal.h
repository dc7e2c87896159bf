#pragma once
#include <memory>

namespace Corvel::Scripts::Systems::FadeGameSystem {

/// A one-shot signal carrying a bool: the first SetResult fixes it, later ones are ignored.
/// Copies share the signal, so the one who fires it and the one who waits hold the same thing.
class CompletionSignal {
public:
    CompletionSignal() : state_(std::make_shared<State>()) {}

    /// Fires the signal; false when it had already fired.
    bool SetResult(bool result) {
        if (state_->set) return false;
        state_->set = true;
        state_->result = result;
        return true;
    }
    bool IsSet() const { return state_->set; }
    /// The value it fired with (false until it fires).
    bool Result() const { return state_->result; }

private:
    struct State {
        bool set = false;
        bool result = false;
    };
    std::shared_ptr<State> state_;
};

} // namespace Corvel::Scripts::Systems::FadeGameSystem
