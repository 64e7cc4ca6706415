// The event log: one JSON object per line for what happened in a game, each stamped with its
// frame number. Bots, determinism tests and the headless `--events` flag read it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lb {

using EventValue = std::variant<int64_t, double, bool, std::string>;
using EventField = std::pair<std::string, EventValue>;

class EventLog {
public:
    using Sink = std::function<void(const std::string&)>;
    void set_sink(Sink sink) { sink_ = std::move(sink); }
    void keep_lines(bool keep) { keep_ = keep; }
    void emit(long long frame, const std::string& type, const std::vector<EventField>& fields);
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines whose "type" is `type`.
    std::vector<std::string> of_type(const std::string& type) const;
    void clear() { lines_.clear(); }

private:
    Sink sink_;
    std::vector<std::string> lines_;
    bool keep_ = true;
};

std::string json_escape(const std::string& s);

}  // namespace lb
