/*
 * Runs one subcommand against a preference store and returns 0 when done, 1 when the store fails
 * and 2 for wrong usage. run_prefs_on_file opens a store that lives only for the call and hands it
 * to run_prefs_command, which works on any PreferenceStore.
 */
#include "platform/prefs/prefs_command.h"

#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/prefs_text.h"

namespace lb {

int run_prefs_command(const std::vector<std::string>& args, PreferenceStore& store, std::ostream& out,
                      std::ostream& err) {
    // Both {"prefs", "show"} and {"show"} select "show"; no words at all leave the command empty,
    // which ends in the usage message.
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

int run_prefs_on_file(const std::string& path, const std::string& command, std::ostream& out, std::ostream& err) {
    Log log;
    log.keep_lines(false);
    // The sink has to be in place before the store is built, because the constructor loads the
    // file and logs what it finds.
    log.set_sink([&](const std::string& line) { err << line << '\n'; });
    FilePreferenceStore store(path, &log, {}, command == "show" ? StoreAccess::read_only : StoreAccess::read_write);
    // The reason has already reached `err` through the sink.
    if (!store.problem().empty()) return 1;
    return run_prefs_command({command}, store, out, err);
}

}  // namespace lb
