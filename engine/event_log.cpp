/*
 * Writes each event as one line of JSON, then keeps it, hands it to the sink, or both. The JSON is
 * assembled by hand, with names and string values passed through json_escape. of_type searches the
 * finished text instead of parsing it, so its search string must match what emit writes, down to
 * the spacing.
 */
#include "engine/event_log.h"

#include <cmath>
#include <cstdio>

namespace lb {

std::string json_escape(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    // Bytes are read as unsigned so that UTF-8 bytes above 0x7f are copied as they are; as
    // negative values they would pass the control character test below.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

void EventLog::emit(long long frame, const std::string& type, const std::vector<EventField>& fields) {
    std::string line = "{\"frame\":" + std::to_string(frame) + ",\"type\":\"" + json_escape(type) + "\"";
    for (auto& [key, value] : fields) {
        line += ",\"" + json_escape(key) + "\":";
        if (auto* i = std::get_if<int64_t>(&value)) {
            line += std::to_string(*i);
        } else if (auto* d = std::get_if<double>(&value)) {
            if (std::isfinite(*d)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.4f", *d);
                line += buf;
            } else {
                line += "null";  // JSON has no NaN or infinity
            }
        } else if (auto* b = std::get_if<bool>(&value)) {
            line += *b ? "true" : "false";
        } else {
            line.append("\"").append(json_escape(std::get<std::string>(value))).append("\"");
        }
    }
    line += "}";
    if (keep_) lines_.push_back(line);
    if (sink_) sink_(line);
}

std::vector<std::string> EventLog::of_type(const std::string& type) const {
    std::vector<std::string> out;
    // The closing quote is part of the search, so "hit" does not match a type "hit_wall".
    std::string needle = "\"type\":\"" + json_escape(type) + "\"";
    for (auto& l : lines_)
        if (l.find(needle) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace lb
