// Game code on a backend.
#include <SDL.h>
#include <GLES2/gl2.h>
#include "platform/gl/renderer.h"
