#!/usr/bin/env python3
"""Every build rule writes files of its own.

Reads the build.ninja of each build folder given and lists every file that two rules write:
their declared outputs, and the files their commands write besides (the destination of a
`cmake -E copy`, an `--output=`, `--output-file=` or `-o` argument, a `>` redirect). Two rules
writing one file race each other in a parallel build and may leave it half written for a
third. Exit status 1 when there is any such file, 2 when a folder has no build.ninja.

usage: check_build_writes.py BUILD_DIR...
"""
import os
import re
import shlex
import sys

COPY_VERBS = {"copy", "copy_if_different"}
OUTPUT_FLAGS = ("--output=", "--output-file=")


def unescape(text):
    return re.sub(r"\$([$ :\n])", lambda m: m.group(1), text)


def split_paths(text):
    # Ninja paths are separated by unescaped spaces.
    parts = re.split(r"(?<!\$) ", text.strip())
    return [unescape(p) for p in parts if p]


def written_by_command(command, cwd):
    out = []
    for sub in re.split(r"\s&&\s", command):
        try:
            words = shlex.split(sub)
        except ValueError:
            continue
        here = cwd
        if len(words) >= 2 and words[0] == "cd":
            here = words[1]
            continue
        for i, w in enumerate(words):
            if w.startswith(OUTPUT_FLAGS):
                out.append(w.split("=", 1)[1])
            elif w == "-o" and i + 1 < len(words):
                out.append(words[i + 1])
            elif w in (">", ">>") and i + 1 < len(words):
                out.append(words[i + 1])
            elif w.startswith(">") and len(w) > 1 and not w.startswith(">&"):
                out.append(w.lstrip(">"))
        if "-E" in words:
            e = words.index("-E")
            if e + 2 < len(words) and words[e + 1] in COPY_VERBS:
                out.append(words[-1])
        yield from (os.path.abspath(os.path.join(here, p)) for p in out)
        out = []


def rules_of(build_dir):
    """(outputs, command) of every build edge that has a command of its own."""
    path = os.path.join(build_dir, "build.ninja")
    if not os.path.exists(path):
        raise FileNotFoundError(path)
    workdir = os.path.abspath(build_dir) + os.sep
    edges = []
    current = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().replace("$\n", " ").split("\n")
    for line in lines:
        line = line.replace("${cmake_ninja_workdir}", workdir)
        if line.startswith("build "):
            head = re.split(r"(?<!\$):", line[len("build "):], maxsplit=1)[0]
            explicit, _, implicit = head.partition(" | ")
            outs = [os.path.abspath(os.path.join(build_dir, p)) for p in split_paths(explicit) + split_paths(implicit)]
            rule = re.split(r"(?<!\$):", line, maxsplit=1)[1].split()
            current = {"outputs": outs, "rule": rule[0] if rule else "", "command": ""}
            edges.append(current)
        elif current is not None and line.startswith("  COMMAND = "):
            current["command"] = line[len("  COMMAND = "):]
        elif not line.startswith("  "):
            current = None
    return [e for e in edges if e["rule"] != "phony"]


def shared_writes(build_dir):
    writers = {}
    for n, edge in enumerate(rules_of(build_dir)):
        files = set(edge["outputs"])
        if edge["command"]:
            files.update(written_by_command(edge["command"], os.path.abspath(build_dir)))
        for p in files:
            writers.setdefault(p, []).append(edge["outputs"][0] if edge["outputs"] else str(n))
    return {p: w for p, w in writers.items() if len(w) > 1}


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for build_dir in argv:
        try:
            shared = shared_writes(build_dir)
        except FileNotFoundError as e:
            print(f"check_build_writes: no {e}", file=sys.stderr)
            return 2
        for path, writers in sorted(shared.items()):
            print(f"{path} is written by {len(writers)} rules: " + ", ".join(sorted(set(writers))))
            status = 1
        if not shared:
            print(f"{build_dir}: every rule writes files of its own")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
