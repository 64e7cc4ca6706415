#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers (warnings are errors)
# and runs the whole test suite (with a two-minute soak of bot games), a short run of every fuzz
# target, the board's HTTP description against a live server (scripts/test-api.sh), then the
# browser build's end-to-end tests. Extra arguments go
# to ctest (e.g. -R Prefs); LB_NATIVE_ONLY=1 leaves the browser out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

# Leak checking needs ptrace, which some containers forbid; probe it once with a leak-free program.
leak_check=0
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
echo 'int main() { return 0; }' >"$probe_dir/probe.cpp"
if g++ -fsanitize=address "$probe_dir/probe.cpp" -o "$probe_dir/probe" 2>/dev/null &&
   ASAN_OPTIONS=detect_leaks=1 "$probe_dir/probe" >/dev/null 2>&1; then
  leak_check=1
fi
# intercept_tls_get_addr=0: the leak checker misreads the dynamic TLS of the GL driver's threads
# on Debian 12's glibc and then crashes at exit ("Tracer caught signal 11") depending on layout.
export ASAN_OPTIONS="detect_leaks=$leak_check:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cd "$root"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"

# Headless tests draw through EGL surfaceless and need no display; give the few that want X one.
run=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
# A test that fails runs once more before it counts: the leak checker's own tracer now and then
# crashes at exit beside the GL driver's threads on a loaded machine ("LeakSanitizer has
# encountered a fatal error"), which says nothing about the game. A real fault fails both runs.
"${run[@]}" ctest --preset asan --output-on-failure -j"$jobs" --repeat until-pass:2 "$@"

# The tools around the code: tidy's chosen checks always; formatting once the tree has been
# formatted and the marker .format-enforced committed.
"$root/scripts/tidy.sh" build/asan
if [[ -f "$root/.format-enforced" ]]; then
  "$root/scripts/format.sh" --check
fi

# The desktop package: built, unpacked into a scratch root, started headless from there.
"$root/scripts/package-check.sh"

# The board's HTTP description (server/openapi.yaml) linted, and live servers checked against it:
# every route as described, then generated requests for LB_API_FUZZ_SECONDS a board (60 unless set).
"$root/scripts/test-api.sh"

# Each parser's fuzz target for a short while (scripts/fuzz.sh SECONDS for longer runs);
# LB_FUZZ_SECONDS=0 leaves them out.
fuzz_seconds=${LB_FUZZ_SECONDS:-20}
if ((fuzz_seconds > 0)); then
  "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi

# The browser build's end-to-end tests in headless chromium (LB_NATIVE_ONLY=1 skips them).
if [[ "${LB_NATIVE_ONLY:-0}" != 1 ]]; then
  "$root/scripts/test-web.sh"
fi
