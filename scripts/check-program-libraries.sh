#!/usr/bin/env bash
# Each part of the program loads only the libraries it uses (app/program_parts.h), as `ldd`
# shows them: the headless program and the server no window, sound, codec or network library;
# the window program no network library (the network module brings that, when a server is set).
#   scripts/check-program-libraries.sh LOADINGBAY LOADINGBAY_DESKTOP LOADINGBAY_SERVER
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 LOADINGBAY LOADINGBAY_DESKTOP LOADINGBAY_SERVER" >&2; exit 2; }
window_sound_codec='libSDL2|libpulse|libasound|libX11|libxcb|libwayland|libdecor|libxkbcommon|libsndfile|libFLAC|libvorbis|libopus|libogg|libmpg123|libmp3lame|libdbus'
network='libcpp-httplib|libssl|libcrypto|libbrotli|libz\.so'
status=0
check() {  # PROGRAM WHAT PATTERN: PROGRAM must load nothing matching PATTERN
  local found
  found=$(ldd "$1" | awk '{ print $1 }' | grep -E "$3" | tr '\n' ' ' || true)
  if [[ -n "$found" ]]; then
    echo "check-program-libraries: $(basename "$1") loads $2 libraries it does not use: $found" >&2
    status=1
  fi
}
check "$1" "window, sound or codec" "$window_sound_codec"
check "$1" network "$network"
check "$3" "window, sound or codec" "$window_sound_codec"
check "$3" network "$network"
check "$2" network "$network"
if ! grep -q libSDL2 <<<"$(ldd "$2")"; then
  echo "check-program-libraries: $(basename "$2") does not load SDL2: is it the window program?" >&2
  status=1
fi
exit $status
