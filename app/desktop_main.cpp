// The window program, `loadingbay-desktop`: what `loadingbay` starts in its place when no
// --headless or prefs is given (app/program_parts.h), with the same arguments. It takes the
// same command line and runs the desktop shell; the rest is `loadingbay`'s.
#include <exception>
#include <iostream>

#include "app/command_line.h"
#include "app/desktop_run.h"

int main(int argc, char** argv) {
    try {
        int exit_code = 0;
        auto cl = lb::parse_command_line(argc, argv, std::cout, std::cerr, exit_code);
        if (!cl) return exit_code;
        if (cl->mode == lb::CommandLine::Mode::Desktop) return lb::run_desktop(cl->desktop);
        std::cerr << "loadingbay: the window program runs the window only; use loadingbay for --headless and prefs\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "loadingbay: " << e.what() << '\n';
    }
    return 1;
}
