// ALSA's library reports every failure on standard error by itself ("ALSA lib pcm.c:..."): on a
// machine without a sound card that is eight lines while SDL looks for a device, before the game
// says in one line of its own that it plays without sound.
//
// quiet_alsa_errors() gives the library a handler that says nothing. SDL loads ALSA at run time,
// so we load the same library ourselves and keep it loaded: the handler stays in place however
// often SDL lets the library go. Without ALSA on the machine there is nothing to quieten.
#pragma once

namespace lb {

void quiet_alsa_errors();

}  // namespace lb
