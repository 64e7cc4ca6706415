// libFuzzer target: the program's command line (app/command_line.h). The input is split into
// arguments at NUL bytes. Every refusal is exactly one line on the error stream and a non-zero
// exit code; only --help ends without an error.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"loadingbay"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (!word.empty() && words.size() < 64) words.push_back(word);
    std::vector<const char*> argv;
    for (auto& w : words) argv.push_back(w.c_str());

    std::ostringstream out, err;
    int exit_code = -1;
    auto parsed = lb::parse_command_line(int(argv.size()), argv.data(), out, err, exit_code);
    const std::string e = err.str();
    if (parsed) {
        if (exit_code != 0 || !e.empty()) std::abort();
    } else if (exit_code != 0) {
        if (std::count(e.begin(), e.end(), '\n') != 1 || e.back() != '\n') std::abort();
    } else if (!e.empty() || out.str().empty()) {
        std::abort();  // help: printed, no error
    }
    return 0;
}
