// The wallet's routes (wallet_service.h), beside the board's (http_api.h):
//   GET  /v1/players/{id}/wallet                        -> 200 {"coins","costumes":[N],"colours",
//                                                          "items":{"truck_slow","fever_more","clear_bomb"},
//                                                          "best","day","day_best"}: what a device syncs to
//   POST /v1/players/{id}/purchases {"request","good"}  -> 200 {"coins","repeated"}; 422 {"error"} when
//                                                          the wallet cannot pay or the good is owned,
//                                                          409 when the request id named another good
//   POST /v1/players/{id}/rewards   {"game"}            -> 200 {"added","coins"}; 404, 409 when claimed
// each with Authorization: Bearer TOKEN. A purchase's price is the game's: a body that sends one
// is refused (400), so that no client can believe it set it.
#pragma once

#include "server/http_server.h"
#include "server/wallet_service.h"

namespace lb::server {

void add_wallet_routes(http::Server& http, WalletService& wallets);

}  // namespace lb::server
