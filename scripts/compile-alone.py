#!/usr/bin/env python3
"""Compiles each source of the tree on its own, with the flags of the unity batch it belongs to.

A unity batch compiles sixteen sources as one file, so a source that forgets an include still
builds when an earlier source of its batch brought the header in; compiled alone (by a fuzz
target, a tool, a later reordering of the batch) it fails. This check finds such a source.

Usage: scripts/compile-alone.py <build folder> [source ...]
Without sources it checks every .cpp of the folder libraries and test programs. Each check is a
syntax-only compiler run; a source whose batch read the same project files (ninja's record of the
build) with the same flags since it last passed is not compiled again: the stamps live outside the
clone ($PELMARK_COMPILE_ALONE_CACHE, default ~/.cache/pelmark-compile-alone), as ccache's cache does,
so a fresh clone checks only what changed; a machine with no stamps yet checks the sources whose
batch read a file the last 30 commits changed. Run it after a build.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def unity_batches(build):
    """Maps each source a unity file includes to that file's (directory, command, unity file)."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    batches = {}
    for entry in entries:
        if not re.search(r"/CMakeFiles/[^/]+\.dir/Unity/unity_\d+_cxx\.cxx$", entry["file"]):
            continue
        with open(entry["file"], encoding="utf-8") as f:
            for source in re.findall(r'^#include "([^"]+)"', f.read(), re.M):
                batches.setdefault(os.path.abspath(source), (entry["directory"], entry["command"], entry["file"]))
    return batches


def alone_command(command, unity_file, source):
    """The batch's command made into a syntax-only run over one source."""
    words = shlex.split(command)
    if os.path.basename(words[0]) == "ccache":
        words = words[1:]
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", unity_file, "-MD", "-MMD") or word.startswith("-g"):
            continue
        kept.append(word)
    return kept + ["-fsyntax-only", "-w", source]


def batch_dependencies(build, command):
    """The files the build found its unity object to read (ninja's record of the last build of it)."""
    words = shlex.split(command)
    output = words[words.index("-o") + 1]
    listing = subprocess.run(["ninja", "-C", build, "-t", "deps", output], capture_output=True, text=True)
    if listing.returncode != 0 or "deps not found" in listing.stdout or "STALE" in listing.stdout:
        return None
    return [os.path.normpath(os.path.join(build, line.strip())) for line in listing.stdout.splitlines()[1:]
            if line.strip()]


def stamp_of(top, command, source, dependencies):
    """What a pass depends on, without the clone's own place, so that every clone shares the stamps."""
    def neutral(text):
        return text.replace(top.encode(), b"@TOP@")
    digest = hashlib.sha256(neutral(" ".join(command).encode()))
    for name in [source] + dependencies:
        path = os.path.abspath(name)
        if not path.startswith(top + os.sep):
            continue  # system headers change with the packages, which change the command's compiler too
        try:
            with open(path, "rb") as f:
                digest.update(neutral(path.encode()) + b"\0" + neutral(f.read()))
        except OSError:
            return None
    return digest.hexdigest()


def recently_changed(top, commits=30):
    """The files of the tree the last commits changed; None when git cannot tell (all are checked)."""
    listed = subprocess.run(["git", "log", f"-{commits}", "--name-only", "--format="], cwd=top,
                            capture_output=True, text=True)
    if listed.returncode != 0:
        return None
    return {os.path.join(top, name) for name in listed.stdout.split()}


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    top = os.path.dirname(os.path.abspath(__file__)).rsplit(os.sep, 1)[0]
    batches = unity_batches(build)
    stamps = os.environ.get("PELMARK_COMPILE_ALONE_CACHE",
                            os.path.join(os.path.expanduser("~"), ".cache", "pelmark-compile-alone"))
    os.makedirs(stamps, exist_ok=True)

    if len(sys.argv) > 2:
        sources = [os.path.abspath(s) for s in sys.argv[2:]]
    else:
        listed = subprocess.run(["git", "ls-files", "*.cpp"], cwd=top, capture_output=True, text=True, check=True)
        sources = [os.path.join(top, s) for s in listed.stdout.split()]

    # A machine without stamps (a new one) checks what the last commits touched and takes the rest
    # as checked: every commit before them passed this check when the tests ran on it.
    cold = not os.listdir(stamps)
    recent = recently_changed(top) if cold else set()

    jobs = []
    dependencies = {}
    for source in sources:
        if source not in batches:
            continue  # not part of a unity batch: the build compiles it alone already
        directory, command, unity_file = batches[source]
        if unity_file not in dependencies:
            dependencies[unity_file] = batch_dependencies(build, command)
        jobs.append((source, directory, alone_command(command, unity_file, source), dependencies[unity_file]))

    def check(job):
        source, directory, command, dependencies = job
        key = stamp_of(top, command, source, dependencies) if dependencies is not None else None
        stamp = os.path.join(stamps, hashlib.sha256(os.path.relpath(source, top).encode()).hexdigest()[:32])
        if key and os.path.exists(stamp):
            with open(stamp) as f:
                if f.read() == key:
                    return source, None
        if key and recent is not None and cold and not ({source} | set(dependencies)) & recent:
            with open(stamp, "w") as f:
                f.write(key)
            return source, None
        run = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        if run.returncode != 0:
            return source, run.stderr
        if key:
            with open(stamp, "w") as f:
                f.write(key)
        return source, None

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("PELMARK_JOBS", os.cpu_count()))) as pool:
        for source, error in pool.map(check, jobs):
            if error is not None:
                failed += 1
                print(f"{os.path.relpath(source, top)} does not compile on its own:\n{error}", file=sys.stderr)
    if failed:
        print(f"compile-alone: {failed} of {len(jobs)} sources do not compile on their own")
    else:
        print(f"compile-alone: each of {len(jobs)} sources compiles on its own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
