#!/usr/bin/env python3
"""Checks the block name files: every registered id once, every parameter index
of each effect exactly once, known categories, short distinct names, faces of
visible knobs and switches, second ids ("sameAs") of an offered id and named like it.

    check_blocks.py [build folder | saved dump.json]

With a build folder (or a dump saved before; see parameter_dump.py) the
parameter counts are checked against the library, and a value the effect keeps
in its physical unit (Hz, ms, dB, Q) must be a knob or hidden; without one,
only that the indices run from 0 without a gap."""
import glob
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache folder beside the data files

import parameter_dump

HERE = os.path.dirname(os.path.abspath(__file__))
CATEGORIES = {"drive", "fuzz", "boost", "distortion-designer", "dynamics", "gate", "eq", "wah", "pitch", "chorus",
              "flanger-phaser", "tremolo-rotary", "modulation-designer", "delay", "delay-designer", "reverb", "amp",
              "cabinet", "utility"}
KINDS = {"knob", "switch", "choice"}
ROLES = {"gain", "level", "presence", "master"}
SMALL = {"to", "and", "of", "x", "on"}
UNITS = {"kHz", "dB", "ms", "pF", "uF"}


def registered_ids():
    path = os.path.join(HERE, "..", "..", "..", "..", "dsp", "src", "Lib", "FxRegistrations.cpp")
    return re.findall(r'reg<\w+>\("([^"]+)"\)', open(path).read())


def check_name(where, name, errors, most_words=3):
    if not isinstance(name, str) or not name.strip():
        errors.append(f"{where}: empty name")
        return
    words = name.split()
    if len(words) > most_words:
        errors.append(f"{where}: '{name}' has more than {most_words} words")
    if re.fullmatch(r"[-+]?[\d.]+", name) or re.fullmatch(r"(Parameter|Knob|Param)\s*\d+", name, re.I):
        errors.append(f"{where}: '{name}' is a bare number")
    for w in words:
        if w[0].isalpha() and w[0].islower() and w not in SMALL and w not in UNITS:
            errors.append(f"{where}: '{name}' is not in Title Case")
            break


def main():
    errors = []
    counts = None
    physical = {}
    if len(sys.argv) > 1:
        dump = parameter_dump.load(sys.argv[1])
        counts = {k: len(v) for k, v in dump.items()}
        physical = {k: {str(p["i"]) for p in v if p.get("range", {}).get("inUnit")} for k, v in dump.items()}
    ids = registered_ids()
    if len(ids) != len(set(ids)):
        errors.append("the registry lists an id twice")
    seen = {}
    offered = set()
    display = {}
    twins = []
    for path in sorted(glob.glob(os.path.join(HERE, "*.json"))):
        fname = os.path.basename(path)
        entries = json.load(open(path))
        if not isinstance(entries, list):
            errors.append(f"{fname}: not an array")
            continue
        order = [e.get("id") for e in entries]
        if order != sorted(order):
            errors.append(f"{fname}: ids not sorted")
        for e in entries:
            fxid = e.get("id")
            where = f"{fname}: {fxid}"
            if fxid in seen:
                errors.append(f"{where}: also in {seen[fxid]}")
            seen[fxid] = fname
            display[fxid] = e.get("name")
            if e.get("offered"):
                offered.add(fxid)
            if "sameAs" in e:
                twins.append(e)
            check_name(where, e.get("name"), errors, most_words=5)
            if e.get("category") not in CATEGORIES:
                errors.append(f"{where}: category {e.get('category')!r}")
            if not isinstance(e.get("offered"), bool) or not isinstance(e.get("placeholder"), bool):
                errors.append(f"{where}: offered and placeholder must be true or false")
            if (not e.get("offered") or e.get("placeholder")) and not e.get("note"):
                errors.append(f"{where}: a block not offered needs a note")
            if e.get("placeholder") and e.get("offered"):
                errors.append(f"{where}: a placeholder is not offered")
            params = e.get("params", {})
            indices = sorted(int(k) for k in params)
            if indices != list(range(len(indices))):
                errors.append(f"{where}: indices {indices} leave a gap")
            if counts is not None and fxid in counts and len(indices) != counts[fxid]:
                errors.append(f"{where}: {len(indices)} parameters listed, the effect has {counts[fxid]}")
            names = []
            roles = []
            for k, p in params.items():
                pw = f"{where} #{k}"
                if p.get("hidden"):
                    if set(p) != {"hidden"}:
                        errors.append(f"{pw}: a hidden parameter has nothing else")
                    continue
                check_name(pw, p.get("name"), errors)
                names.append(p.get("name"))
                if "role" in p:
                    if p["role"] not in ROLES:
                        errors.append(f"{pw}: role {p['role']!r}")
                    roles.append(p["role"])
                kind = p.get("kind", "knob")
                if kind != "knob" and k in physical.get(fxid, ()):
                    errors.append(f"{pw}: a value kept in its physical unit is a knob, not a {kind}")
                if kind not in KINDS:
                    errors.append(f"{pw}: kind {kind!r}")
                if kind == "choice":
                    ch = p.get("choices")
                    if not isinstance(ch, list) or len(ch) < 2 or not all(isinstance(c, str) and c for c in ch):
                        errors.append(f"{pw}: a choice needs two or more words")
                    elif len(set(ch)) != len(ch):
                        errors.append(f"{pw}: repeated choice words")
                    vals = p.get("values")
                    if vals is not None and (len(vals) != len(ch) or vals != sorted(vals)):
                        errors.append(f"{pw}: values must be one per choice, rising")
                elif "choices" in p or "values" in p:
                    errors.append(f"{pw}: choices on a {kind}")
            face = e.get("face", [])
            if not isinstance(face, list) or len(face) > 3:
                errors.append(f"{where}: a face lists up to three controls")
            else:
                for k in face:
                    p = params.get(str(k), {"hidden": True})
                    if p.get("hidden") or p.get("kind", "knob") not in ("knob", "switch"):
                        errors.append(f"{where}: face entry {k} is no visible knob or switch")
            dup = {n for n in names if names.count(n) > 1}
            if dup:
                errors.append(f"{where}: names used twice: {sorted(dup)}")
            if len(set(roles)) != len(roles):
                errors.append(f"{where}: a role given twice")
    for e in twins:
        twin = e["sameAs"]
        if e.get("offered") or twin not in offered or e.get("name") != display.get(twin):
            errors.append(f"{e.get('id')}: sameAs {twin!r} must name an offered id of the same name, itself not offered")
    missing = [i for i in ids if i not in seen]
    extra = [i for i in seen if i not in ids]
    if missing:
        errors.append(f"ids without an entry: {missing}")
    if extra:
        errors.append(f"entries without a registered id: {extra}")
    for e in errors:
        print(e)
    print(f"{len(seen)} ids checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
