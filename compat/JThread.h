#pragma once
// A thread that is joined when it is destroyed and may be asked to stop, as
// std::jthread does it (request_stop, get_stop_token, join), for a standard
// library without it.

#include <thread>
#include <type_traits>
#include <utility>

#include "compat/StopToken.h"

namespace varenko::compat {

class JThread {
public:
    JThread() noexcept = default;
    template <class F, class... Args>
    explicit JThread(F&& f, Args&&... args) {
        if constexpr (std::is_invocable_v<std::decay_t<F>, StopToken, std::decay_t<Args>...>)
            thread_ = std::thread(std::forward<F>(f), stop_.get_token(), std::forward<Args>(args)...);
        else
            thread_ = std::thread(std::forward<F>(f), std::forward<Args>(args)...);
    }
    JThread(JThread&&) noexcept = default;
    JThread& operator=(JThread&& other) noexcept {
        if (this != &other) {
            stopAndJoin();
            thread_ = std::move(other.thread_);
            stop_ = std::move(other.stop_);
        }
        return *this;
    }
    ~JThread() { stopAndJoin(); }

    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }
    bool request_stop() noexcept { return stop_.request_stop(); }
    StopToken get_stop_token() const noexcept { return stop_.get_token(); }

private:
    void stopAndJoin() {
        if (thread_.joinable()) {
            stop_.request_stop();
            thread_.join();
        }
    }
    StopSource stop_;
    std::thread thread_;
};

}  // namespace varenko::compat
