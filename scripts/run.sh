#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application. Arguments are
# passed on (the word "config" starts it in configuration mode).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target mivo-amp2

exec "build/src/AudioProcessor/App/MIVO AMP 2" "$@"
