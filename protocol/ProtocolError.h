#pragma once

#include <stdexcept>

// What every protocol helper throws on bad input; the dispatcher's per-message
// isolation catches it, logs it and goes on with the next message.
class ProtocolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
