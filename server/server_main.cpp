// loadingbay-server: the online leaderboard.
//   loadingbay-server [--db FILE]                  one process, the board in a SQLite file
//   loadingbay-server --redis HOST:PORT            the board in Redis; scores are queued ...
//   loadingbay-server --redis HOST:PORT --worker   ... and verified by any number of workers
// The daily challenge's seeds are keyed by a secret (server/daily_key.h): --daily-secret-file
// or LB_DAILY_SECRET, else one the server makes and keeps beside its data.
// Ends cleanly on SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

#include "gameplay/rules_version.h"
#include "server/board_service.h"
#include "server/daily_key.h"
#include "server/http_api.h"
#include "server/redis_board_store.h"
#include "server/server_log.h"
#include "server/store_backoff.h"
#include "server/sqlite_board_store.h"

namespace {

// Shared by the wait for Redis, the worker loop and the HTTP watcher, so one signal ends whichever
// is running. It is also set by main itself once listening is over.
std::atomic<bool> g_stop{false};
lb::server::HttpApi* g_api = nullptr;

// The handler only sets a flag; a watcher thread does the rest outside the signal.
void on_signal(int) { g_stop = true; }

}  // namespace

int main(int argc, char** argv) {
    using namespace lb::server;
    std::string db = "loadingbay-board.db", redis, host = "127.0.0.1", worker_name, daily_secret_file;
    int port = 8080;
    // Kept in seconds for the command line and multiplied back to milliseconds when the Redis
    // store is built.
    int claim_after_seconds = lb::server::RedisBoardStore::kDefaultClaimAfterMs / 1000;
    int top_cache_ms = 1000;
    bool worker = false;
    ServerLimits limits;

    CLI::App app{"The Loading Bay leaderboard: every score is verified by playing its replay.", "loadingbay-server"};
    // Must come before the options are added, since an option takes these defaults when it is
    // created. It makes the help text show the initial values of the variables above.
    app.option_defaults()->always_capture_default();
    auto* db_opt = app.add_option("--db", db, "The board's SQLite file (created if missing)")->type_name("FILE");
    auto* redis_opt = app.add_option("--redis", redis, "Keep the board in Redis instead")
                          ->type_name("HOST:PORT")
                          ->check([](const std::string& v) {
                              // Checks the form and not the port's range: "localhost:6379" passes,
                              // while ":6379" and "localhost:" fail. CLI11 takes an empty string
                              // as valid and other text as the error to show.
                              const auto colon = v.rfind(':');
                              const bool ok = colon != std::string::npos && colon > 0 && colon + 1 < v.size() &&
                                              v.find_first_not_of("0123456789", colon + 1) == std::string::npos;
                              return ok ? std::string() : std::string("--redis wants HOST:PORT");
                          });
    // Counts options actually given, so the default value of db does not clash with --redis.
    redis_opt->excludes(db_opt);
    auto* worker_flag = app.add_flag("--worker", worker, "Verify queued scores (no HTTP); with --redis");
    // A worker takes its scores from the queue in Redis, so the flag without --redis is a parse
    // error.
    worker_flag->needs(redis_opt);
    app.add_option("--claim-after", claim_after_seconds,
                   "Seconds a submission a worker took may stay unfinished before another worker takes it over")
        ->check(CLI::Range(1, 3600))
        ->needs(redis_opt);
    app.add_option("--top-cache", top_cache_ms,
                   "Milliseconds a top page read from Redis is given again to every player asking it (0: never)")
        ->check(CLI::Range(0, 60000))
        ->needs(redis_opt);
    app.add_option("--name", worker_name, "This worker's name in the group (default: host and pid)");
    app.add_option("--daily-secret-file", daily_secret_file,
                   "The file holding the secret that keys the daily challenge's seeds (or set LB_DAILY_SECRET to the "
                   "secret itself); unset: one made at the first start and kept beside the board's data, readable by "
                   "this user only (the --db file's name and .daily-secret with SQLite, loadingbay-daily.secret in the "
                   "working folder with Redis). Every server of one board needs the same secret")
        ->type_name("FILE")
        ->envname("LB_DAILY_SECRET_FILE");
    app.add_option("--host", host, "Address to listen on (0.0.0.0 for every interface)");
    app.add_option("--port", port, "Port to listen on")->check(CLI::Range(1, 65535));
    app.add_option("--allow-origin", limits.allowed_origin,
                   "The web origin whose pages may call the board (default: none, same origin only)")
        ->type_name("ORIGIN");
    app.add_option("--threads", limits.threads, "Serving threads (a waiting connection holds none)")
        ->check(CLI::Range(1, 256));
    app.add_option("--verifiers", limits.verifiers, "Replays verified at once (0: one per core)")
        ->check(CLI::Range(0, 256));
    app.add_option("--timeout", limits.read_timeout_seconds,
                   "Seconds a client may take to send a whole request, or to read its answer")
        ->check(CLI::Range(1, 120));
    app.add_option("--idle-timeout", limits.idle_timeout_seconds, "Seconds a kept-alive connection may wait idle")
        ->check(CLI::Range(1, 600));
    app.add_option("--connections-per-address", limits.connections_per_address,
                   "Connections one address may hold open at once")
        ->check(CLI::Range(1, 100000));
    app.add_option("--max-connections", limits.max_connections, "Connections open at once in all")
        ->check(CLI::Range(1, 1000000));
    // Zero is accepted here, unlike for the connection limits, which must be at least 1.
    app.add_option("--verify-queue", limits.verify_queue, "Replays that may wait for a verifier (then 503)")
        ->check(CLI::Range(0, 100000));
    app.add_option("--verify-rate", limits.verify_seconds_per_second,
                   "Seconds of game one address may have verified a second (and 60 frames for each)")
        ->check(CLI::Range(0.001, 1e6));
    app.add_option("--address-rate", limits.address_per_second, "Requests a second from one address")
        ->check(CLI::Range(0.01, 1e6));
    app.add_option("--submit-rate", limits.submit_per_second, "Scores a second from one player")
        ->check(CLI::Range(0.0001, 1e6));
    app.add_option("--share-rate", limits.share_per_second, "Replays a second one address may share")
        ->check(CLI::Range(0.0001, 1e6));
    // Returns from main on a parse error and also after --help, so nothing below runs in those
    // cases.
    CLI11_PARSE(app, argc, argv);
    // The --timeout option fills just the read limit; the write limit follows it here, after
    // parsing, when the final value is known.
    limits.write_timeout_seconds = limits.read_timeout_seconds;
    // Keeps the two verification buckets in proportion at 60 frames a second of game: the default
    // rate of 10 gives 600, and --verify-rate 20 gives 1200. The burst sizes keep their defaults.
    limits.verify_frames_per_second = limits.verify_seconds_per_second * 60;

    // A connection is a descriptor: take all the process may have.
    rlimit files{};
    // Raises the soft limit to the hard one, which needs no privilege. A failure is ignored and
    // the server goes on with the limit it had.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    // Installed before the store is opened, so that a signal can also end the wait for Redis.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // Writing to a connection the client has closed would otherwise kill the process; with the
    // signal ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Declared outside the branches and ahead of the services built on it, so it is destroyed
        // after them.
        std::unique_ptr<BoardStore> store;
        std::string where;
        if (!redis.empty()) {
            // Redis may come up after us (a machine starting): wait for it, saying so.
            store = open_with_backoff(
                [&]() -> std::unique_ptr<BoardStore> {
                    // The option's upper bound of 3600 seconds becomes 3,600,000 milliseconds,
                    // which fits an int.
                    auto in_redis = std::make_unique<RedisBoardStore>(redis, "lb", claim_after_seconds * 1000);
                    in_redis->keep_top_for(std::chrono::milliseconds(top_cache_ms));
                    std::cerr << "loadingbay-server: " << in_redis->durability() << std::endl;
                    return in_redis;
                },
                g_stop);
            if (!store) return 1;  // stopped while waiting
            where = "redis " + redis;
        } else {
            // A local file gets a single attempt: an exception here goes to the handler at the end
            // and the process exits with 1.
            store = std::make_unique<SqliteBoardStore>(db);
            where = "sqlite " + db;
        }
        // A worker needs no daily key, HTTP listener or watcher thread: run_worker is given the
        // stop flag directly, and main returns 0 when it comes back.
        if (worker) {
            BoardService service(*store, limits);
            if (worker_name.empty()) {
                // The buffer starts zeroed and its last byte is held back, so a host name cut
                // short is still terminated. Host "box" with process 412 becomes "box-412", which
                // keeps workers on one machine apart.
                char h[256] = {};
                ::gethostname(h, sizeof h - 1);
                worker_name = std::string(h) + "-" + std::to_string(::getpid());
            }
            std::cerr << "loadingbay-server: worker " << worker_name << " verifying scores from " << where
                      << " (rules version " << lb::kRulesVersion << ")" << std::endl;
            service.run_worker(worker_name, g_stop);
            return 0;
        }

        // Said at start without the secret: which one applies.
        const char* secret_env = std::getenv("LB_DAILY_SECRET");
        // An unset variable is passed as an empty string, since getenv then returns null. With the
        // default database the kept file is "loadingbay-board.db.daily-secret"; with Redis it has
        // a fixed name relative to the working folder.
        auto daily = load_daily_key(
            {.file = daily_secret_file,
             .value = secret_env ? secret_env : "",
             .kept_beside = redis.empty() ? db + ".daily-secret" : std::string("loadingbay-daily.secret")});
        std::cerr << "loadingbay-server: " << daily.said << std::endl;
        BoardService service(*store, limits, {}, std::move(daily.key));
        HttpApi api(service);
        g_api = &api;
        // Polls every 100 milliseconds, so a signal takes up to about that long to reach
        // api.stop(). The call is made from an ordinary thread because little may be done inside a
        // signal handler.
        std::thread watcher([&] {
            while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            api.stop();
        });
        std::cerr << "loadingbay-server: listening on " << host << ":" << port << ", board in " << where
                  << " (rules version " << lb::kRulesVersion << ")" << std::endl;
        std::string error;
        const bool served = api.listen(host, port, error);
        // Listening may also end without a signal, for instance when it fails; without setting the
        // flag the watcher would loop on and join would never return. The join has to come before
        // api goes out of scope, because the watcher holds a reference to it.
        g_stop = true;
        watcher.join();
        // Exit code 1 needs both a failed listen and a reason; a listen that returns false with no
        // error text counts as a normal end.
        if (!served && !error.empty()) {
            std::cerr << "loadingbay-server: " << error << std::endl;
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        // Errors thrown during setup or while a worker runs arrive here and become one log line,
        // "stopped: " and the cause, with exit code 1.
        lb::server::log_failure("stopped", e.what());
        return 1;
    }
}
