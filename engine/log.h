// The runtime's diagnostic log. One per app. Lines go to an optional sink (a file or standard
// output, chosen by the shell) and are kept in memory so tests can read them line by line.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lb {

class Log {
public:
    using Sink = std::function<void(const std::string&)>;
    void set_sink(Sink sink) { sink_ = std::move(sink); }
    void line(const std::string& text) {
        if (keep_) lines_.push_back(text);
        if (sink_) sink_(text);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const {
        for (auto& l : lines_)
            if (l == text) return true;
        return false;
    }
    void clear() { lines_.clear(); }
    // Long headless runs switch off the in-memory copy to keep memory flat.
    void keep_lines(bool keep) { keep_ = keep; }

private:
    Sink sink_;
    std::vector<std::string> lines_;
    bool keep_ = true;
};

}  // namespace lb
