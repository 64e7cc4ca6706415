// Browser-only game code.
#ifdef __EMSCRIPTEN__
#endif
