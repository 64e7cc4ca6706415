// One backend reaching into another.
#include "platform/web/web_input.h"
#include "platform/gl/renderer.h"
#include <SDL.h>
