"""The registry's parameters as the library answers them: the JSON that the
build target block_parameter_dump (tools/bundle/dump) prints.

load(where) builds that target in the build folder `where` (the repository's
build/ when not given) and runs it; a path ending in .json is read as a dump
saved before, the path of a built dump program is run as it is."""
import json
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
TARGET = "block_parameter_dump"


def load(where=None):
    if where is not None and where.endswith(".json"):
        with open(where) as f:
            return json.load(f)
    if where is not None and os.path.isfile(where) and os.access(where, os.X_OK):
        return run(where)
    build = os.path.abspath(where or os.path.join(REPOSITORY, "build"))
    if not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        raise SystemExit(f"{build} is not a configured build folder (configure it with cmake first)")
    subprocess.run(["cmake", "--build", build, "--target", TARGET], check=True, stdout=subprocess.DEVNULL)
    return run(os.path.join(build, "tools", "bundle", TARGET))


def run(program):
    return json.loads(subprocess.run([program], check=True, capture_output=True, text=True).stdout)
