// libFuzzer target: the headless shell's input scripts (app/input_script.h). A script that
// parses is in time order; one that does not gets a one-line error of a readable length.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lb::InputScript script;
    std::string error;
    if (lb::parse_input_script(text, script, error)) {
        for (size_t i = 1; i < script.events.size(); ++i)
            if (script.events[i].at < script.events[i - 1].at) std::abort();
        return 0;
    }
    if (error.empty() || error.find('\n') != std::string::npos || !script.events.empty()) std::abort();
    if (error.size() > 400) std::abort();  // quoted words are cut short
    return 0;
}
