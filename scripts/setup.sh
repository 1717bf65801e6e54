#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Safe to run again: only what is missing is installed.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git
  # the compiler cache (a second build of the same sources reuses the first's work)
  ccache
  # the linker (lld: links the sanitizer builds in a fraction of GNU ld's time)
  lld
  # the second compiler the DSP libraries must build with (scripts/clang-check.sh)
  clang-14
  libgtest-dev libgmock-dev libbenchmark-dev
  # the benchmark table
  python3
  # DSP
  libfftw3-dev libsoundtouch-dev
  # the generators' magnitude plots: PNG through JUCE, a font for their labels
  libpng-dev libjpeg-dev fonts-dejavu-core
  # documents, logging, network
  libjsoncpp-dev libssl-dev libcurl4-openssl-dev libb64-dev
  # JUCE and what its audio, MIDI and GUI modules link
  juce-modules-source libasound2-dev libjack-jackd2-dev libfreetype-dev
  libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
  libxcursor-dev
  libflac-dev libvorbis-dev libogg-dev
  # the page's web view: its host program (GTK 3) and the page bridge
  # (WebKitGTK's 4.0 API, whose web-process extensions give the page its
  # synchronous bridge)
  libgtk-3-dev libwebkit2gtk-4.0-dev
  # headless application tests, also those of the web view (virtual display)
  xvfb xauth
  # the live-audio test's JACK server (jackd's dummy backend stands in for a card)
  jackd2
  # the page's browser tests: node's test runner driving Chromium
  nodejs chromium
)
# npm comes with some builds of node (NodeSource's); Debian's node needs the package.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "setup: installing ${missing[*]}"
  # jackd2 asks whether JACK may run with real-time priority: no, without asking.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "setup: all packages present"

# The browser tests' one package (playwright-core, pinned in package-lock.json).
page_folder="$(cd "$(dirname "$0")/.." && pwd)/src/AudioProcessor/Page"
if [ ! -d "$page_folder/node_modules/playwright-core" ] \
   || [ "$page_folder/package-lock.json" -nt "$page_folder/node_modules/.package-lock.json" ]; then
  echo "setup: npm ci for the page's tests"
  (cd "$page_folder" && npm ci --no-audit --no-fund >/dev/null)
fi
echo "setup: page test packages present"
