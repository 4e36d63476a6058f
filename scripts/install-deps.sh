#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (with --package, also what
# making the Debian package needs; with --test, also what the tests and
# benchmarks need, packaging included). Idempotent: packages already present are skipped,
# and apt is not touched when nothing is missing. Run as root.
set -euo pipefail

build_packages=(
  cmake ninja-build g++ pkg-config ccache
  libfmt-dev libboost-json1.81-dev libicu-dev libpcre2-dev libbrotli-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev
  librsvg2-common
)
# CPack's Debian generator: dpkg-shlibdeps (dpkg-dev) and file; perl is essential.
package_packages=(dpkg-dev file)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libglib2.0-dev
  xvfb xauth openbox libxtst-dev openssl hyperfine python3
  webkit2gtk-driver dbus-daemon clang-format-14
  desktop-file-utils appstream x11-utils
  # The English dictionary for the spell-checking test.
  hunspell-en-us
)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--package" || "${1:-}" == "--test" ]]; then
  packages+=("${package_packages[@]}")
fi
if [[ "${1:-}" == "--test" ]]; then
  packages+=("${test_packages[@]}")
  # The WebDriver test's client runs on Node.js. A Node.js from elsewhere (it
  # brings its own npm) is kept: Debian's npm would conflict with it.
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
  fi
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
