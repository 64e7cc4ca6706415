// Every bound the server puts on what a client may send or ask for. The defaults are for a
// board on the open internet; the command line can change the rates and the timeouts.
#pragma once
#include <cstddef>
#include <string>

#include "replay/replay.h"

namespace lb::server {

struct ServerLimits {
    size_t max_body_bytes = 400 * 1024;  // the replay in base64url and a little more
    // Half an hour of play, at most 120 frames a second on average, in at most 256 KiB.
    ReplayLimits replay{
        .max_bytes = 256 * 1024, .max_frames = 30 * 60 * 120, .max_seconds = 30 * 60, .max_touches = 10};
    int max_top = 100;       // rows of one top read
    int max_each_side = 25;  // rows above and below in one read around a player
    // Requests of one address: a bucket of burst, refilled at per_second.
    double address_per_second = 20, address_burst = 60;
    // Score submissions of one player, and registrations of one address.
    double submit_per_second = 0.2, submit_burst = 5;
    double register_per_second = 1.0 / 60, register_burst = 5;
    double share_per_second = 0.1, share_burst = 5;  // replays shared from one address
    // A request's headers and body must have come within read_timeout_seconds of its first
    // byte, and its answer gone within write_timeout_seconds; a kept-alive connection may wait
    // idle_timeout_seconds for its next request.
    int read_timeout_seconds = 5, write_timeout_seconds = 5, idle_timeout_seconds = 10;
    int connections_per_address = 64;  // open at once from one address
    int max_connections = 10000;       // open at once in all
    int threads = 4;                   // serving threads; a connection holds none while it waits
    int verifiers = 0;                 // replays verified at once, on threads of their own; 0: one per core
    int verify_queue = 64;             // replays waiting for a verifier; past that a submission gets 503
    // What one address may have verified: a bucket of game time and one of frames, refilled at
    // about ten players' worth of play; a replay is taken while both buckets are above empty.
    double verify_seconds_per_second = 10, verify_seconds_burst = 4 * 30 * 60;
    double verify_frames_per_second = 600, verify_frames_burst = 4 * 30 * 60 * 60;
    // The one web origin ("https://game.example") whose pages may call the board from a
    // browser; empty: none, only pages served from the board's own origin.
    std::string allowed_origin;
};

}  // namespace lb::server
