/*
 * Runs the one handler registered for a package's code and turns whatever it throws into a line of
 * text. Registration stores the handler behind a shared pointer, and DoCallBack looks it up by the
 * package's code and calls it under a catch-all. The text goes to the report given at
 * construction, or to the log when there is none.
 */
#include "net/CmdNotify.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <typeinfo>

#include "engine/platform/Log.h"

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the deleter has to be std::free.
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

std::string CodeName(std::int16_t cmd) {
    // The code may have no enum name, and EClientMsg_Name would then give an empty string; the
    // number is shown instead.
    if (protoPB::EClientMsg_IsValid(cmd))
        return protoPB::EClientMsg_Name(static_cast<protoPB::EClientMsg>(cmd));
    return std::to_string(cmd);
}

}  // namespace

CmdNotify::CmdNotify(FailureReport onFailure) : onFailure_(std::move(onFailure)) {}

void CmdNotify::RegisterCallBack(protoPB::EClientMsg crt, CmdNotifyCallBack callBack) {
    if (callBackMap_.contains(crt)) {
        throw std::invalid_argument("a handler is already registered for " +
                                    CodeName(static_cast<std::int16_t>(crt)));
    }
    callBackMap_.emplace(crt, std::make_shared<const CmdNotifyCallBack>(std::move(callBack)));
}

void CmdNotify::UnRegisterCallBack(protoPB::EClientMsg crt) {
    callBackMap_.erase(crt);
}

bool CmdNotify::HasCallBack(protoPB::EClientMsg crt) const {
    return callBackMap_.contains(crt);
}

void CmdNotify::DoCallBack(const Package& pkg) {
    const auto it = callBackMap_.find(pkg.GetCmd());
    // A package nobody handles is dropped silently. An empty std::function can be registered too,
    // and calling it would throw bad_function_call, so it counts as no handler.
    if (it == callBackMap_.end() || !it->second || !*it->second) return;
    const std::shared_ptr<const CmdNotifyCallBack> callBack = it->second;
    try {
        (*callBack)(pkg);
    } catch (...) {
        const std::string text = FailureText(pkg.GetCmd(), std::current_exception());
        if (onFailure_) {
            onFailure_(text);
        } else {
            engine::Log::Error(text);
        }
    }
}

std::string CmdNotify::FailureText(std::int16_t cmd, std::exception_ptr error) {
    std::string description;
    try {
        // Throwing it again lets the catch clauses below sort the exception by type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        description = Demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        // This covers what does not derive from std::exception: a thrown int reads "int: unknown
        // error".
        const std::type_info* kind = abi::__cxa_current_exception_type();
        description = kind ? Demangle(kind->name()) + ": unknown error" : std::string("unknown error");
    }
    return CodeName(cmd) + ": " + description;
}
