#pragma once
// A stop source and its tokens, as std::stop_source and std::stop_token do
// it for the program (request, ask, no callbacks), for a standard library
// that has no <stop_token>.

#include <atomic>
#include <memory>

namespace varenko::compat {

class StopToken {
public:
    StopToken() noexcept = default;
    bool stop_requested() const noexcept {
        if (onAsk) onAsk();
        return state_ && state_->load(std::memory_order_acquire);
    }
    // Called at every ask of a token, where set: a long step asks between its
    // blocks, so a program on one thread can serve its page there
    // (ui/LongSteps.cpp). Never set where the standard stop_token is used.
    using Hook = void (*)() noexcept;
    static inline Hook onAsk = nullptr;
    bool stop_possible() const noexcept { return state_ != nullptr; }
    friend bool operator==(const StopToken& a, const StopToken& b) noexcept { return a.state_ == b.state_; }
    void swap(StopToken& other) noexcept { state_.swap(other.state_); }

private:
    friend class StopSource;
    explicit StopToken(std::shared_ptr<std::atomic<bool>> state) noexcept : state_(std::move(state)) {}
    std::shared_ptr<std::atomic<bool>> state_;
};

class StopSource {
public:
    StopSource() : state_(std::make_shared<std::atomic<bool>>(false)) {}
    StopToken get_token() const noexcept { return StopToken(state_); }
    bool stop_possible() const noexcept { return state_ != nullptr; }
    bool stop_requested() const noexcept { return state_ && state_->load(std::memory_order_acquire); }
    // True for the one call that made the request.
    bool request_stop() noexcept { return state_ && !state_->exchange(true, std::memory_order_acq_rel); }
    friend bool operator==(const StopSource& a, const StopSource& b) noexcept { return a.state_ == b.state_; }
    void swap(StopSource& other) noexcept { state_.swap(other.state_); }

private:
    std::shared_ptr<std::atomic<bool>> state_;
};

}  // namespace varenko::compat
