#include "platform/sdl2/alsa_quiet.h"

#include <dlfcn.h>

namespace lb {
namespace {

// The shape of ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_alsa_errors() {
    static const bool quiet = [] {
        // The name SDL itself loads; never closed, so the handler outlives SDL's own handle.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        auto set_handler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set_handler && set_handler(&say_nothing) == 0;
    }();
    (void)quiet;
}

}  // namespace lb
