#!/usr/bin/env python3
"""Writes the block name files (*.json beside this script) from the tables below.

Run by hand after a change to the tables or to an effect's parameters:

    make_blocks.py [build folder | dump program | saved dump.json] [output folder]

The files go beside this script unless an output folder is given (the
build's test block_data_current writes them to one and compares). Given a
build folder (the repository's build/ when not given; see parameter_dump.py)
it builds and runs the build target block_parameter_dump (tools/bundle/dump)
there: one JSON object, for each registered id the list of its parameters as
the library answers them (index, name, law kind, the range its knob travels
where that is not 0..1, the distinct texts of the stored values 0, 0.001 ..
0.019, 0.02 .. 1 (the same steps over its own range for a value kept in its
physical unit) with the first value giving each, and for fixed amp models the
knob roles). The checked-in JSON files are the result the build uses, so
nothing here runs in the build.

Each parameter row in the tables is one of:
  "Name"                 a knob, or a switch/choice when the effect's texts say so
                         (always a knob for a value kept in its physical unit)
  None                   hidden (stored only, readout, meter, binary data)
  ("Name", "knob")       a knob whatever the texts say
  ("Name", "switch")     an on/off switch
  ("Name", [words])      a choice; the values come from the dump where the
                         effect shows these stops, else spread evenly
  ("Name", [words], [values])  a choice with its stored values given
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache folder beside the data files

from block_tables import CLASS_PARAMS, FACE_ROLES, FACES, IDS, FILES, ROLE_NAMES
import parameter_dump

HERE = os.path.dirname(os.path.abspath(__file__))

NUMERIC = re.compile(r"^[-+]?\d+(\.\d+)?\s*(dB|%|Hz|ms|kHz|KHz|s|:1|x|st|c|bpm)?$")
JUNK = {"error", "empty", "useless", ""}


WORDS = {"REDUC": "Reduce", "CHAM": "Chamber", "LO": "Low", "HI": "High", "ON": "On", "OFF": "Off", "MID": "Mid"}


def clean_word(text, prefix):
    w = text[len(prefix):] if prefix and text.startswith(prefix) else text
    w = re.sub(r"^\((SB|MG|MS|AC|CY|KD|PC)\)", "", w).strip()
    if w in WORDS:
        return WORDS[w]
    w = re.sub(r"(\d)\.0(?=\D|$)", r"\1", w)  # "2.0 sec" -> "2 sec"
    w = re.sub(r"(\d)(Hz|kHz|KHz|dB|ms)\b", r"\1 \2", w).replace("KHz", "kHz")
    if len(w) > 3 and w.isalpha() and w.isupper():
        return w.capitalize()
    return w


def is_on(word):
    w = word.strip().lower()
    return w == "on" or w.endswith(" on") or w.startswith("mute")


def is_off(word):
    w = word.strip().lower()
    return w == "off" or w.endswith(" off") or w.startswith("unmute")


def common_prefix(texts):
    if len(texts) < 2:
        return ""
    p = os.path.commonprefix(texts)
    # only a label prefix such as "Tube Type: " or "Topology: "
    i = p.rfind(": ")
    return p[: i + 2] if i >= 0 else ""


def stops_of(param):
    """(words, values) of the distinct non-numeric texts the effect shows, in value order."""
    texts = [(v, t) for v, t in param["texts"] if t.strip().lower() not in JUNK and "?" not in t]
    words = [(v, t) for v, t in texts if not NUMERIC.match(t.strip())]
    return texts, words


def infer(param, name):
    law = param.get("law")
    if law == "choices":
        words = param["words"]
        n = len(words)
        return {"name": name, "kind": "choice", "choices": words,
                "values": [round(i / (n - 1), 6) if n > 1 else 0 for i in range(n)]}
    if param.get("range", {}).get("inUnit"):
        # Hz, ms, dB, Q: the page turns it over its range and shows the effect's text
        return {"name": name}
    texts, words = stops_of(param)
    if law == "switch":
        on, off = param["on"].strip(), param["off"].strip()
        if is_on(on) and is_off(off):
            return {"name": name, "kind": "switch"}
        pre = common_prefix([off, on])
        return {"name": name, "kind": "choice", "choices": [clean_word(off, pre), clean_word(on, pre)],
                "values": [0, 1]}
    nd = param["ndistinct"]
    if 2 <= nd <= 12 and len(texts) >= 2:
        vals = [v for v, _ in texts]
        ts = [t for _, t in texts]
        pre = common_prefix(ts)
        ws = [clean_word(t, pre) for t in ts]
        if len(ws) == 2 and is_off(ts[0]) and is_on(ts[1]):
            return {"name": name, "kind": "switch"}
        return {"name": name, "kind": "choice", "choices": ws, "values": vals}
    if nd > 12 and 2 <= len(words) <= 40 and all(v < 0.05 for v, _ in words):
        ts = [t for _, t in words]
        pre = common_prefix(ts)
        return {"name": name, "kind": "choice", "choices": [clean_word(t, pre) for t in ts],
                "values": [v for v, _ in words]}
    return {"name": name}


def explicit(row, param):
    name, kind = row[0], row[1]
    if kind == "knob":
        return {"name": name}
    if kind == "switch":
        return {"name": name, "kind": "switch"}
    words = list(kind)
    if len(row) > 2:
        values = list(row[2])
    else:
        got = infer(param, name) if param else {}
        if got.get("kind") == "choice" and len(got["choices"]) == len(words):
            values = got["values"]
        elif got.get("kind") == "switch" and len(words) == 2:
            values = [0, 1]
        else:
            n = len(words)
            values = [round(i / (n - 1), 6) if n > 1 else 0 for i in range(n)]
    return {"name": name, "kind": "choice", "choices": words, "values": values}


def entry_params(fxid, cls, dump):
    params = dump[fxid]
    rows = CLASS_PARAMS.get(cls)
    if callable(rows):
        rows = rows(params)
    if rows is None and params and "role" in params[0]:
        rows = [ROLE_NAMES(fxid, p) for p in params]
    if rows is None:
        raise SystemExit(f"{fxid}: no parameter table for {cls}")
    if len(rows) != len(params):
        raise SystemExit(f"{fxid}: {len(rows)} rows for {len(params)} parameters")
    out = {}
    for p, row in zip(params, rows):
        i = str(p["i"])
        if row is None:
            out[i] = {"hidden": True}
        elif isinstance(row, str):
            out[i] = infer(p, row)
        else:
            out[i] = explicit(row, p)
        v = out[i]
        role = FACE_ROLES.get(cls, {}).get(p["i"])
        if role:
            v["role"] = role
        # evenly spread stops need no values
        if v.get("kind") == "choice":
            n = len(v["choices"])
            even = [round(k / (n - 1), 6) if n > 1 else 0 for k in range(n)]
            if [round(x, 6) for x in v["values"]] == even:
                del v["values"]
    return out


def format_entries(entries):
    """One entry's head on a line, then one parameter a line."""
    def js(v):
        return json.dumps(v, ensure_ascii=False)
    out = []
    for e in entries:
        head = ", ".join(f"{js(k)}: {js(v)}" for k, v in e.items() if k != "params")
        params = ",\n".join(f"    {js(k)}: {js(v)}" for k, v in e["params"].items())
        body = "{\n" + params + "\n  }" if params else "{}"
        out.append("  {" + head + ",\n   \"params\": " + body + "}")
    return "[\n" + ",\n".join(out) + "\n]\n"


def registered_classes():
    """Effect id to class, from the registration list."""
    path = os.path.join(HERE, "..", "..", "..", "..", "dsp", "src", "Lib", "FxRegistrations.cpp")
    return {fxid: cls for cls, fxid in re.findall(r'reg<(\w+)>\("([^"]+)"\)', open(path).read())}


def main():
    dump = parameter_dump.load(sys.argv[1] if len(sys.argv) > 1 else None)
    folder = sys.argv[2] if len(sys.argv) > 2 else HERE
    os.makedirs(folder, exist_ok=True)
    classes = registered_classes()
    ids_seen = set()
    for fname, members in FILES.items():
        entries = []
        for fxid in sorted(members):
            info = IDS[fxid]
            e = {"id": fxid, "name": info["name"], "category": info["category"],
                 "offered": info.get("offered", True), "placeholder": info.get("placeholder", False)}
            if "note" in info:
                e["note"] = info["note"]
            if "sameAs" in info:
                if classes[info["sameAs"]] != classes[fxid] and not info.get("sameSound"):
                    raise SystemExit(f"{fxid} is not the same effect as {info['sameAs']}")
                e["sameAs"] = info["sameAs"]
            if fxid in FACES:
                e["face"] = FACES[fxid]
            e["params"] = entry_params(fxid, classes[fxid], dump)
            entries.append(e)
            ids_seen.add(fxid)
        with open(os.path.join(folder, fname), "w") as f:
            f.write(format_entries(entries))
    missing = set(dump) - ids_seen
    if missing:
        raise SystemExit(f"ids without a file: {sorted(missing)}")


if __name__ == "__main__":
    main()
