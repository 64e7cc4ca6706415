#!/usr/bin/env bash
# Formats the C++ sources with the committed .clang-format (clang-format 14, as Debian 12 ships
# it; includes are never reordered, so formatting never changes what the code means).
#   scripts/format.sh            format every tracked .cpp/.h in place
#   scripts/format.sh --check    change nothing; list what is not formatted and fail if any is
#   scripts/format.sh [--check] FILE...   only those files
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

check=0
if [[ "${1:-}" == --check ]]; then
  check=1
  shift
fi
tool=${CLANG_FORMAT:-}
if [[ -z "$tool" ]]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then tool=$candidate; break; fi
  done
fi
if [[ -z "$tool" ]]; then
  echo "format: no clang-format; scripts/install-deps.sh installs it" >&2
  exit 2
fi

files=("$@")
if (( ${#files[@]} == 0 )); then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
fi

if (( check == 0 )); then
  printf '%s\0' "${files[@]}" | xargs -0 -n 32 "$tool" -i --style=file
  exit 0
fi

unformatted=()
for f in "${files[@]}"; do
  if ! "$tool" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then unformatted+=("$f"); fi
done
if (( ${#unformatted[@]} > 0 )); then
  echo "format: ${#unformatted[@]} file(s) are not formatted (run scripts/format.sh):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files are formatted"
