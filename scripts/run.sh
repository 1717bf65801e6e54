#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

app=$(find build -type f -name "MIVO AMP 2" -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$app" ]; then
  echo "run: the application is not part of the build yet; everything else was built."
  exit 0
fi
exec "$app" "$@"
