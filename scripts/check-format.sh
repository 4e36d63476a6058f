#!/usr/bin/env bash
# Fails when a tracked C++ file (.cpp, .hpp, .inc) is not as clang-format
# writes it under .clang-format, and lists those files. The formatter is
# Debian 12's clang-format 14 (scripts/install-deps.sh --test installs it);
# other versions lay out some code differently, so the check names its own.
# To format a file: clang-format-14 -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter not found (scripts/install-deps.sh --test installs it)" >&2
  exit 2
fi
# A style file the formatter cannot read would make every file "formatted".
if ! "$formatter" --style=file --dump-config >/dev/null; then
  echo "check-format: $formatter cannot read .clang-format" >&2
  exit 2
fi

# Files in batches, side by side; each batch prints the files it found
# unformatted in one write, so that batches do not mix their lines. A batch the
# formatter fails on without naming a file is listed whole.
batch='
  report=$("$0" --style=file --dry-run --Werror "$@" 2>&1 >/dev/null) && exit 0
  names=$(printf "%s\n" "$report" | sed -n "s/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p" | sort -u)
  if [ -n "$names" ]; then printf "%s\n" "$names"; else printf "%s\n" "$@"; fi'
mapfile -t unformatted < <(git ls-files -z -- '*.cpp' '*.hpp' '*.inc' |
  xargs -0 -r -n 32 -P "$(nproc)" sh -c "$batch" "$formatter" | sort -u)
if ((${#unformatted[@]} > 0)); then
  echo "check-format: ${#unformatted[@]} file(s) not as $formatter writes them:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: every tracked C++ file is formatted"
