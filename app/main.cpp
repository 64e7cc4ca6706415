// The `loadingbay` program: parses the command line and hands over to the headless shell or
// the preference store's command (app/command_line.h), or starts the window program in its
// place (app/program_parts.h): this program links no window, sound or network library, so a
// headless run loads none of them.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>

#include "app/command_line.h"
#include "app/headless_run.h"
#include "app/program_parts.h"
#include "platform/prefs/prefs_command.h"
#include "platform/prefs/prefs_path.h"

namespace {

int run_prefs(const lb::CommandLine& cl) {
    // A path given on the command line wins over the per-user default.
    std::string path = cl.prefs_path.empty() ? lb::default_prefs_path() : cl.prefs_path;
    if (path.empty()) {
        std::cerr << "loadingbay: this system has no per-user folder for the preferences; use --prefs FILE\n";
        return 1;
    }
    // main() comes here for two modes only, so whatever is not PrefsShow is PrefsReset.
    const char* command = cl.mode == lb::CommandLine::Mode::PrefsShow ? "show" : "reset";
    return lb::run_prefs_on_file(path, command, std::cout, std::cerr);
}

// The window program takes over this process with the same arguments; it returns only when
// it cannot.
int run_window_program(char** argv) {
    const std::string path = lb::program_part(lb::kWindowProgram).string();
    execv(path.c_str(), argv);
    std::cerr << "loadingbay: cannot start the window program " << path << ": " << std::strerror(errno) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        int exit_code = 0;
        auto cl = lb::parse_command_line(argc, argv, std::cout, std::cerr, exit_code);
        if (!cl) return exit_code;
        switch (cl->mode) {
            case lb::CommandLine::Mode::Headless: {
                lb::HeadlessReport report;
                const int code = lb::run_headless(cl->headless, std::cerr, &report);
                if (code == 0 && !cl->headless.replay_path.empty())
                    std::cout << "final score " << report.final_score << '\n';
                return code;
            }
            case lb::CommandLine::Mode::Desktop: return run_window_program(argv);
            case lb::CommandLine::Mode::PrefsShow:
            case lb::CommandLine::Mode::PrefsReset: return run_prefs(*cl);
        }
    } catch (const std::exception& e) {
        std::cerr << "loadingbay: " << e.what() << '\n';
    }
    return 1;
}
