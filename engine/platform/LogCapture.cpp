/*
 * Collects log lines in memory: the constructor hands the object to the log, the log feeds lines
 * in through Record, and the queries read them back. mutex_ guards lines_ in each of these, so
 * writing threads and a reading test may overlap.
 */
#include "engine/platform/LogCapture.h"

#include <algorithm>

namespace engine {
namespace detail {
void AddCapture(LogCapture* c);
void RemoveCapture(LogCapture* c);
}  // namespace detail

LogCapture::LogCapture() {
    detail::AddCapture(this);
}
LogCapture::~LogCapture() {
    // The destructor body runs before the members go, so the capture is withdrawn while mutex_ and
    // lines_ still exist.
    detail::RemoveCapture(this);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

bool LogCapture::ContainsFragment(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void LogCapture::Record(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // Copied, as the view need not outlive the call.
    lines_.push_back({level, std::string(text)});
}

}  // namespace engine
