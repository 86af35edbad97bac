#!/usr/bin/env bash
# Fails when a source file is named in no CMake file: the build lists its sources by
# name, so a file added without its line would go unbuilt, and a test unrun.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - <<'PY'
import os, re, subprocess, sys
files = subprocess.run(["git", "ls-files"], capture_output=True, text=True, check=True).stdout.split()
cmake = {f: open(f).read() for f in files if os.path.basename(f) == "CMakeLists.txt" or f.endswith(".cmake")}
def folders(file, text):
    # Its own folder, and any it names from the top of the project.
    yield os.path.dirname(file)
    for named in re.findall(r"\$\{(?:PROJECT|CMAKE)_SOURCE_DIR\}/([\w/]+)", text):
        yield named
def named(source):
    # By its path from a folder at or above it that a CMake file covers.
    for file, text in cmake.items():
        for folder in folders(file, text):
            if folder and not source.startswith(folder + "/"):
                continue
            relative = source[len(folder) + 1:] if folder else source
            if re.search(r"(^|[\s/({])" + re.escape(relative) + r"($|[\s)])", text):
                return True
    # A fuzz target is named by its stem in the list of targets.
    fuzz = re.fullmatch(r"fuzz/(\w+)_fuzzer\.cc", source)
    return bool(fuzz) and re.search(r"^\s+" + fuzz.group(1) + r"\)?$", cmake["fuzz/CMakeLists.txt"], re.M)
missing = [f for f in files if f.endswith((".cc", ".S")) and not named(f)]
if missing:
    print("sources no CMake file names:", *missing, sep="\n  ", file=sys.stderr)
    sys.exit(1)
print("every source file is named in the build")
PY
