#include "platform/prefs/prefs_command.h"

#include "platform/prefs/prefs_text.h"

namespace lb {

int run_prefs_command(const std::vector<std::string>& args, PreferenceStore& store, std::ostream& out,
                      std::ostream& err) {
    size_t first = !args.empty() && args[0] == "prefs" ? 1 : 0;
    const std::string command = args.size() > first ? args[first] : "";
    if (args.size() > first + 1) {
        err << "prefs " << command << ": takes no arguments\n";
        return 2;
    }
    if (command == "show") {
        for (auto& [key, value] : store.entries()) out << prefs_text::format_entry(key, value) << '\n';
        return 0;
    }
    if (command == "reset") {
        if (!store.remove_all()) {
            err << "prefs reset: could not empty the store (see the log)\n";
            return 1;
        }
        out << "prefs reset: the store is empty\n";
        return 0;
    }
    err << (command.empty() ? "prefs: missing subcommand" : "prefs: unknown subcommand \"" + command + "\"")
        << "; use: prefs show | prefs reset\n";
    return 2;
}

}  // namespace lb
