// Sound in the browser: the page's WebAudio graph pulls the engine's mixer.
//
// The page (platform/web/page/loader.js) owns the AudioContext: it is made and resumed by the
// first touch or key (browsers start sound only after a gesture), suspended while the page is
// hidden and resumed when it is back. Its ScriptProcessor asks for samples through the two
// functions exported below, on the main thread between frames, so the mixer's lock is never
// contended. Until a mixer is attached, or after it is detached, the page gets silence.
//
// While nothing pulls (before the first touch, or a context the browser keeps suspended) the
// shell's frames drain the mixer themselves, as the headless shell does, so voices still end on
// time and a tune does not burst out of a backlog when the sound starts.
// The web shell attaches the engine's mixer once and detaches it (null) before the engine goes.
#pragma once
#include "engine/mixer.h"

namespace lb {

void attach_web_audio(Mixer* mixer);
// Called once a frame with the frame's unscaled game time.
void advance_web_audio(double seconds);

}  // namespace lb

extern "C" {
// The mixer's output rate, which the page asks its AudioContext for (0 before a mixer is attached).
int lb_web_audio_rate();
// `frames` interleaved stereo frames rendered into a buffer of this module; its address, or null
// (silence) when there is no mixer or frames is out of range.
float* lb_web_audio_render(int frames);
}
