#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A frame-stepped routine: a C++20 coroutine started on a component with
// Component::StartCoroutine. It runs at once up to its first co_await, then
// is resumed in the engine's routine phase when its wait is over:
//
//   engine::Routine Fade() {
//       co_await engine::WaitForSeconds{1.0f};
//       while (alpha > 0) { alpha -= speed; co_await engine::NextFrame{}; }
//   }
//
// Awaiting another Routine runs it as a child: the parent goes on in the
// same frame in which the child ends. A routine ends with its owner component
// (destroyed, or its object deactivated); disabling the component alone does
// not stop it. An exception inside a routine is logged and ends it.
class Routine {
  public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, Seconds, Until, Child };
    struct Wait {
        WaitKind kind = WaitKind::None;
        double until = 0.0;               // game time, for Seconds
        std::int64_t frame = 0;           // frame in which the routine suspended
        std::function<bool()> predicate;  // for Until
        HandleType child;                 // not owned; lives in the parent's frame
    };

    struct promise_type {
        Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        Wait wait;
        std::exception_ptr error;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    HandleType handle() const { return h_; }

    // Runs the routine until its next suspension if its wait is over (or a
    // child's step completes). Returns true once it has finished. Exceptions
    // from the body are rethrown here.
    bool Advance();
    // First step: run at once up to the first wait.
    bool StartNow();

    // Awaiting a routine from a routine.
    bool await_ready() const noexcept { return done(); }
    bool await_suspend(HandleType parent);
    void await_resume() const noexcept {}

  private:
    explicit Routine(HandleType h) : h_(h) {}
    HandleType h_;
};

// Resumes in the routine phase of the first later frame whose game time has
// reached the suspension time plus seconds (0 or less: the next frame).
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first later routine phase in which the predicate is true.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

using RoutineId = std::uint64_t;

}  // namespace engine
