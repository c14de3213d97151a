#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/Package.h"
#include "protocol/protoPB.pb.h"

using CmdNotifyCallBack = std::function<void(const Package&)>;

// The table from message code to handler. A handler that throws spoils only
// its own message: the failure goes to the failure report and dispatching goes
// on with the next package. Main thread only.
class CmdNotify {
  public:
    // Receives the failure text of a handler; the session hub passes its DoCallBackFail.
    using FailureReport = std::function<void(const std::string&)>;

    explicit CmdNotify(FailureReport onFailure = {});

    // Throws std::invalid_argument when `crt` already has a handler; that one stays.
    void RegisterCallBack(protoPB::EClientMsg crt, CmdNotifyCallBack callBack);
    void UnRegisterCallBack(protoPB::EClientMsg crt);
    bool HasCallBack(protoPB::EClientMsg crt) const;
    void DoCallBack(const Package& pkg);

    // "<code name>: <exception kind>: <message>", the number standing in for a code without a name.
    static std::string FailureText(std::int16_t cmd, std::exception_ptr error);

  private:
    FailureReport onFailure_;
    // Shared so a handler removed (even by itself) while it runs lives until it returns.
    std::map<int, std::shared_ptr<const CmdNotifyCallBack>> callBackMap_;
};
