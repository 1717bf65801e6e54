#!/usr/bin/env bash
# Whole-process throughput of mivo_render (the typical designed amplifier with
# its cabinet, stereo out) against lv2file running the open JCM800 preamp
# plugin of guitarix in mono, on the same 30 s 48 kHz DI file. Each side runs
# several times; the best user+system CPU time of each counts, and the script
# prints the ratio (audio seconds per CPU second of ours over the peer's).
#
# Needs lv2file and guitarix-lv2 (apt-get install lv2file guitarix-lv2); they
# are for this measurement only, not for the build. Pin it for steady figures:
#   taskset -c 3 bench/renderer-vs-lv2file.sh [build-dir] [runs]
# The build dir defaults to build-release (as scripts/bench.sh makes it);
# MIVO_RENDER=<program> measures another build of the renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-release}"
runs="${2:-5}"
render="${MIVO_RENDER:-$build/tools/renderer/mivo_render}"
peer="http://guitarix.sourceforge.net/plugins/gx_jcm800pre_#_jcm800pre_"
seconds=30

command -v lv2file >/dev/null || { echo "renderer-vs-lv2file: lv2file is missing (apt-get install lv2file guitarix-lv2)" >&2; exit 1; }
lv2ls 2>/dev/null | grep -qF "$peer" || { echo "renderer-vs-lv2file: the guitarix JCM800 preamp is missing (apt-get install guitarix-lv2)" >&2; exit 1; }
if [[ ! -x "$render" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIVO_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target mivo_render
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A guitar-like DI: plucked notes of decaying harmonics, a new one every half
# second, peaking near -6 dBFS, 24-bit mono.
python3 - "$work/di.wav" "$seconds" <<'EOF'
import math, random, struct, sys, wave
path, seconds, rate = sys.argv[1], int(sys.argv[2]), 48000
random.seed(1)
notes = [82.41, 110.0, 146.83, 196.0, 246.94, 329.63]
frames = bytearray()
n = seconds * rate
note_len = rate // 2
for start in range(0, n, note_len):
    f = random.choice(notes) * random.choice([1, 2])
    harmonics = [(k, 0.5 / k) for k in range(1, 9)]
    for i in range(min(note_len, n - start)):
        t = i / rate
        env = math.exp(-4.0 * t) * min(1.0, i / 48.0)
        s = sum(a * math.exp(-2.0 * k * t) * math.sin(2 * math.pi * f * k * t) for k, a in harmonics)
        v = max(-1.0, min(1.0, 0.5 * env * s))
        frames += struct.pack('<i', int(v * 8388607))[:3]
with wave.open(path, 'wb') as w:
    w.setnchannels(1)
    w.setsampwidth(3)
    w.setframerate(rate)
    w.writeframes(bytes(frames))
EOF

cat >"$work/chain.json" <<'EOF'
{"blocks": {"items": [
  {"id": "mivo.preamp", "name": "b", "isActive": true, "selected": "false", "params": []},
  {"id": "mivo.tonestack", "name": "b", "isActive": true, "selected": "false", "params": []},
  {"id": "mivo.poweramp", "name": "b", "isActive": true, "selected": "false", "params": []},
  {"id": "mivo.transformer", "name": "b", "isActive": true, "selected": "false", "params": []},
  {"id": "mivo.cab2", "name": "b", "isActive": true, "selected": "false", "params": []}]},
 "noisegate": {"id": "mivo.noisegate", "isActive": true, "name": "Untitled", "selected": "false",
   "params": [{"id": 0, "value": 0.06}, {"id": 1, "value": 0.16}, {"id": 2, "value": 1}]}}
EOF

# Best (smallest) CPU and wall seconds of a command over $runs runs.
best_of() {
  local best_cpu="" best_wall=""
  for ((r = 0; r < runs; r++)); do
    /usr/bin/time -f "%U %S %e" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    read -r user sys wall <"$work/time"
    local cpu
    cpu=$(python3 -c "print($user + $sys)")
    if [[ -z "$best_cpu" ]] || python3 -c "import sys; sys.exit(0 if $cpu < $best_cpu else 1)"; then best_cpu=$cpu; fi
    if [[ -z "$best_wall" ]] || python3 -c "import sys; sys.exit(0 if $wall < $best_wall else 1)"; then best_wall=$wall; fi
  done
  echo "$best_cpu $best_wall"
}

read -r peer_cpu peer_wall < <(best_of lv2file -b 512 --ignore-clipping -i "$work/di.wav" -o "$work/peer.wav" "$peer")
read -r ours_cpu ours_wall < <(best_of "$render" --block 512 "$work/chain.json" "$work/di.wav" "$work/ours.wav")

python3 - "$seconds" "$peer_cpu" "$peer_wall" "$ours_cpu" "$ours_wall" "$runs" <<'EOF'
import sys
seconds, peer_cpu, peer_wall, ours_cpu, ours_wall = (float(v) for v in sys.argv[1:6])
runs = sys.argv[6]
def x(t):
    return seconds / t if t > 0 else float('inf')
print(f"{seconds:.0f} s of 48 kHz audio, best of {runs} runs (whole process)")
print(f"{'':34s} {'cpu s':>7s} {'wall s':>7s} {'x rt (cpu)':>11s}")
print(f"{'lv2file JCM800 preamp, mono':34s} {peer_cpu:7.2f} {peer_wall:7.2f} {x(peer_cpu):11.1f}")
print(f"{'mivo_render designed amp, stereo':34s} {ours_cpu:7.2f} {ours_wall:7.2f} {x(ours_cpu):11.1f}")
ratio = peer_cpu / ours_cpu if ours_cpu > 0 else float('inf')
wall_ratio = peer_wall / ours_wall if ours_wall > 0 else float('inf')
print(f"throughput ratio (ours / peer): {ratio:.2f}x by CPU time, {wall_ratio:.2f}x by wall time (target 4x)")
EOF
