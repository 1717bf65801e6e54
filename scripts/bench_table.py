#!/usr/bin/env python3
"""Prints the short table of a Google Benchmark JSON file from mivo_bench.

Every row shows the CPU time per iteration and the real-time factor ("rtf", audio
seconds per second of one core). Effects ("Effect/<id>", and further rows of
one effect as "Effect/<id>/<case>") must reach 100 times real time, the two-microphone cabinets and the impulse-response loader with a
2048-tap response 100 times, and the typical designed amplifier ("AmpChain/...")
150 times in 512-sample blocks and 100 times otherwise; rows that fall short are
marked and listed again at the end, so a slow effect is seen without reading the
whole table.
"""
import json
import sys

# (name or prefix, whole name?, target, group): the first that matches counts.
TARGETS = [
    ("Effect/mivo.cab2", True, 100.0, "cabinets and loader"),
    ("Effect/mivo.cab2celestion", True, 100.0, "cabinets and loader"),
    ("IRLoader2048Taps", True, 100.0, "cabinets and loader"),
    ("AmpChain/Typical/block:512", True, 150.0, "typical amplifier"),
    ("Effect/", False, 100.0, "effects"),
    ("AmpChain/", False, 100.0, "typical amplifier"),
]
GROUPS = ["effects", "cabinets and loader", "typical amplifier"]


def target_of(name):
    for pattern, whole, target, group in TARGETS:
        if name == pattern if whole else name.startswith(pattern):
            prefix = pattern[: pattern.index("/") + 1] if "/" in pattern else ""
            return prefix, target, group
    return None, None, None


def measured_rows(data):
    # Repetitions add aggregates; only the mean stands for a speed.
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "mean":
            continue
        yield b


def main(path):
    with open(path) as f:
        data = json.load(f)
    rows = list(measured_rows(data))
    print(f"{'benchmark':58s} {'cpu/iter':>13s} {'real-time x':>12s} {'target':>7s}")
    misses = {}
    counts = {}
    labels = {}
    for b in rows:
        name = b["name"]
        rtf = b.get("rtf")
        # A repeated row's mean is named "<row>_mean"; its target is the row's.
        prefix, target, group = target_of(b.get("run_name", name))
        verdict = ""
        if target is not None and rtf is not None:
            counts[group] = counts.get(group, 0) + 1
            if rtf < target:
                verdict = "  BELOW TARGET"
                misses.setdefault(group, []).append((name[len(prefix):], rtf, target))
        if b.get("label") and prefix == "AmpChain/":
            labels[b["label"]] = True
        rtf_text = f"{rtf:12.1f}" if rtf is not None else f"{'-':>12s}"
        target_text = f"{target:6.0f}x" if target is not None else f"{'':7s}"
        print(f"{name[:58]:58s} {b['cpu_time']:10.2f} {b['time_unit']:2s} {rtf_text} {target_text}{verdict}")

    print()
    for group in GROUPS:
        n = counts.get(group, 0)
        if n == 0:
            print(f"{group}: not measured in this run")
            continue
        missed = misses.get(group, [])
        if not missed:
            print(f"{group}: all {n} at their targets")
            continue
        print(f"{group}: {len(missed)} of {n} below target:")
        for name, rtf, target in sorted(missed, key=lambda m: m[1]):
            print(f"  {name:50s} {rtf:10.1f}x (target {target:.0f}x)")
    for label in labels:
        print(f"typical amplifier chain: {label}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "out/bench.json")
