#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {

constexpr double kTimeSlack = 1e-7;

std::int64_t CurrentFrame() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->frameCount() : 0;
}

double CurrentTime() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->frameTime() : 0.0;
}

void Rethrow(Routine::HandleType h) {
    if (auto err = h.promise().error) {
        h.promise().error = nullptr;
        std::rethrow_exception(err);
    }
}

bool WaitOver(Routine::Wait& w) {
    switch (w.kind) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::NextFrame:
            return CurrentFrame() > w.frame;
        case Routine::WaitKind::Seconds:
            return CurrentFrame() > w.frame && CurrentTime() + kTimeSlack >= w.until;
        case Routine::WaitKind::Until:
            return CurrentFrame() > w.frame && (!w.predicate || w.predicate());
        case Routine::WaitKind::Child:
            return false;  // handled by the caller
    }
    return true;
}

// Advances a suspended routine by at most one step of its own; a parent
// waiting on a child steps the child and goes on in the same frame once the
// child has ended. Returns true when h has finished.
bool AdvanceHandle(Routine::HandleType h) {
    if (h.done()) return true;
    auto& w = h.promise().wait;
    if (w.kind == Routine::WaitKind::Child) {
        Routine::HandleType child = w.child;
        if (!AdvanceHandle(child)) return false;
        Rethrow(child);
    } else if (!WaitOver(w)) {
        return false;
    }
    w = Routine::Wait{};
    h.resume();
    Rethrow(h);
    return h.done();
}

void Suspend(Routine::HandleType h, Routine::WaitKind kind) {
    auto& w = h.promise().wait;
    w = Routine::Wait{};
    w.kind = kind;
    w.frame = CurrentFrame();
}

}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::StartNow() {
    if (done()) return true;
    h_.resume();
    Rethrow(h_);
    return h_.done();
}

bool Routine::Advance() {
    return !h_ || AdvanceHandle(h_);
}

bool Routine::await_suspend(HandleType parent) {
    // The child's first step runs at once; an exception here reaches the parent's body.
    if (StartNow()) return false;
    Suspend(parent, WaitKind::Child);
    parent.promise().wait.child = h_;
    return true;
}

void WaitForSeconds::await_suspend(Routine::HandleType h) const {
    Suspend(h, Routine::WaitKind::Seconds);
    h.promise().wait.until = CurrentTime() + seconds;
}

void NextFrame::await_suspend(Routine::HandleType h) const {
    Suspend(h, Routine::WaitKind::NextFrame);
}

void WaitUntil::await_suspend(Routine::HandleType h) const {
    Suspend(h, Routine::WaitKind::Until);
    h.promise().wait.predicate = predicate;
}

}  // namespace engine
