// Linked into every fuzz program: the protobuf library's own log stays
// silent. Random bodies are mostly text fields that are not UTF-8, one
// library line each and thousands a run, and no finding needs them.
#include <google/protobuf/stubs/logging.h>

namespace {

[[maybe_unused]] const bool quiet = [] {
    google::protobuf::SetLogHandler(nullptr);
    return true;
}();

}  // namespace
