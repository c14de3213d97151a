/*
 * Registers handlers by command code, dispatches packages to them, and checks what reaches the
 * handlers, the failure callback and the log. A handler that throws must not disturb the caller or
 * later packages: the exception becomes one line of text, handed to the failure callback, or
 * logged as an error when no callback was given. The remaining tests fix the registration rules:
 * one handler per code, silent drops for codes without one, and removal that is allowed even from
 * inside a running handler.
 */
#include "net/CmdNotify.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/platform/LogCapture.h"

namespace {

// The callback captures `this`, so an instance has to stay where it was built; a copy would still
// report into the first one's `failures`. `failures` is declared first, so it exists before
// `notify` and is destroyed after it.
struct Dispatcher {
    std::vector<std::string> failures;
    CmdNotify notify{[this](const std::string& text) { failures.push_back(text); }};
};

TEST(CmdNotify, FailingHandlerSpoilsOnlyItsOwnPackage) {
    Dispatcher d;
    std::vector<std::int16_t> handled;
    d.notify.RegisterCallBack(protoPB::GameEvent, [&](const Package&) {
        // Recorded before the throw, so `handled` proves that the handler ran.
        handled.push_back(protoPB::GameEvent);
        throw std::runtime_error("bad event");
    });
    d.notify.RegisterCallBack(protoPB::ReqOperate, [&](const Package& p) { handled.push_back(p.GetCmd()); });
    d.notify.DoCallBack(Package(protoPB::GameEvent, {}));
    d.notify.DoCallBack(Package(protoPB::ReqOperate, {}));
    EXPECT_EQ(handled, (std::vector<std::int16_t>{protoPB::GameEvent, protoPB::ReqOperate}));
    ASSERT_EQ(d.failures.size(), 1u);
    EXPECT_EQ(d.failures[0], "GameEvent: std::runtime_error: bad event");
}

// Has no what() to quote, so the report falls back to "unknown error". Its unnamed namespace shows
// up in the expected type name.
struct NotAnException {
    int code;
};

TEST(CmdNotify, AHandlerThrowingWhatIsNoStdExceptionIsReportedToo) {
    const struct {
        std::function<void()> raise;
        const char* text;
    } cases[] = {
        {[] { throw 42; }, "GameEvent: int: unknown error"},
        {[] { throw NotAnException{7}; }, "GameEvent: (anonymous namespace)::NotAnException: unknown error"},
        {[] { throw "bad"; }, "GameEvent: char const*: unknown error"},
    };
    // A fresh Dispatcher per case keeps `failures` to that case's single entry. The thrown literal
    // "bad" decays to a pointer, hence `char const*` in its text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Dispatcher d;
        int next = 0;
        d.notify.RegisterCallBack(protoPB::GameEvent, [&](const Package&) { c.raise(); });
        d.notify.RegisterCallBack(protoPB::ReqOperate, [&](const Package&) { ++next; });
        EXPECT_NO_THROW(d.notify.DoCallBack(Package(protoPB::GameEvent, {})));
        d.notify.DoCallBack(Package(protoPB::ReqOperate, {}));
        EXPECT_EQ(d.failures, std::vector<std::string>{c.text});
        EXPECT_EQ(next, 1);
    }
}

TEST(CmdNotify, FailureTextNamesTheCodeOrItsNumber) {
    // Codes 4 and -5 are expected as plain numbers, sign included, where ReqLogin gives its name.
    const struct {
        std::int16_t cmd;
        std::exception_ptr error;
        const char* text;
    } cases[] = {
        {protoPB::ReqLogin, std::make_exception_ptr(std::out_of_range("idx")),
         "ReqLogin: std::out_of_range: idx"},
        {4, std::make_exception_ptr(std::logic_error("x")), "4: std::logic_error: x"},
        {-5, std::make_exception_ptr(42), "-5: int: unknown error"},
    };
    for (const auto& c : cases) EXPECT_EQ(CmdNotify::FailureText(c.cmd, c.error), c.text);
}

TEST(CmdNotify, UnhandledCodeIsDroppedSilently) {
    Dispatcher d;
    // Capturing starts before the dispatches, so a log line written by any of the four would be
    // seen.
    engine::LogCapture log;
    for (std::int16_t cmd : {0, 6, 201, -1}) d.notify.DoCallBack(Package(cmd, {}));
    EXPECT_TRUE(d.failures.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(CmdNotify, SecondRegistrationFailsAndFirstHandlerStays) {
    Dispatcher d;
    int first = 0;
    int second = 0;
    d.notify.RegisterCallBack(protoPB::ReqLogin, [&](const Package&) { ++first; });
    // The refused handler must not replace the first one: the dispatch below raises `first` to 1
    // and leaves `second` at 0.
    EXPECT_THROW(d.notify.RegisterCallBack(protoPB::ReqLogin, [&](const Package&) { ++second; }),
                 std::invalid_argument);
    d.notify.DoCallBack(Package(protoPB::ReqLogin, {}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(CmdNotify, RemovalInsideAHandlerTakesEffectForTheNextPackage) {
    Dispatcher d;
    int lobby = 0;
    int self = 0;
    d.notify.RegisterCallBack(protoPB::ReqRoomInfos, [&](const Package&) { ++lobby; });
    // `self` is incremented through the lambda's capture after the lambda has unregistered itself,
    // so the dispatcher must keep the running handler alive until it returns.
    d.notify.RegisterCallBack(protoPB::IntoRoomByID, [&](const Package&) {
        d.notify.UnRegisterCallBack(protoPB::ReqRoomInfos);
        d.notify.UnRegisterCallBack(protoPB::IntoRoomByID);  // itself, while running
        ++self;
    });
    d.notify.DoCallBack(Package(protoPB::ReqRoomInfos, {}));
    d.notify.DoCallBack(Package(protoPB::IntoRoomByID, {}));
    d.notify.DoCallBack(Package(protoPB::ReqRoomInfos, {}));  // late reply: dropped
    d.notify.DoCallBack(Package(protoPB::IntoRoomByID, {}));
    // Still 1, from the package sent before the removal; the one sent after it found no handler.
    EXPECT_EQ(lobby, 1);
    EXPECT_EQ(self, 1);
    d.notify.UnRegisterCallBack(protoPB::ReqRoomInfos);  // nothing there: no effect
    // A removed code is free again, so this does not throw as a duplicate would.
    d.notify.RegisterCallBack(protoPB::ReqRoomInfos, [&](const Package&) { ++lobby; });
    d.notify.DoCallBack(Package(protoPB::ReqRoomInfos, {}));
    EXPECT_EQ(lobby, 2);
}

TEST(CmdNotify, WithoutAFailureReportTheFailureIsLogged) {
    CmdNotify notify;
    notify.RegisterCallBack(protoPB::MakeProp, [](const Package&) { throw std::runtime_error("boom"); });
    engine::LogCapture log;
    notify.DoCallBack(Package(protoPB::MakeProp, {}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MakeProp: std::runtime_error: boom"));
}

}  // namespace
