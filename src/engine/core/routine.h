#pragma once
// Stepped routines: C++20 coroutines that wait for scaled or real time, the next frame or a scene
// load step, and resume on the main thread. This is the only header that includes <coroutine>.
#include <coroutine>
#include <exception>

class AsyncOperation;

/// What a suspended routine waits for.
enum class WaitKind { None, Scaled, Realtime, NextFrame };

/// A routine: the return type of a coroutine member such as `Routine Blink()`.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;     ///< Time::time or Time::unscaledTime to reach
        long long frame = 0;  ///< frame to wait past for NextFrame
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    /// Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    /// True when this holds a coroutine.
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

namespace rr::detail {
/// Fills in the wait of the suspending routine.
void SetWait(Routine::promise_type& p, WaitKind kind, double seconds);
template <WaitKind K>
struct TimedWait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { SetWait(h.promise(), K, seconds); }
    void await_resume() const noexcept {}
};
}  // namespace rr::detail

/// Waits for this many seconds of scaled time (stands still while timeScale is 0).
inline rr::detail::TimedWait<WaitKind::Scaled> WaitForSeconds(double s) { return {s}; }
/// Waits for this many seconds of real time.
inline rr::detail::TimedWait<WaitKind::Realtime> WaitForSecondsRealtime(double s) { return {s}; }
/// Waits until the next frame.
inline rr::detail::TimedWait<WaitKind::NextFrame> NextFrame() { return {0}; }
