#!/usr/bin/env python3
"""Compiles each source of the tree on its own, with the flags of the unity batch it belongs to.

A unity batch compiles sixteen sources as one file, so a source that forgets an include still
builds when an earlier source of its batch brought the header in; compiled alone (by a fuzz
target, a tool, a later reordering of the batch) it fails. This check finds such a source.

Usage: scripts/compile-alone.py <build folder> [source ...]
Without sources it checks every .cpp of the folder libraries and test programs. Each check is a
syntax-only compiler run: clang with precompiled Qt headers where clang is installed (about a
quarter of the build compiler's time; PELMARK_COMPILE_ALONE_GCC=1 takes the build's compiler with
nothing precompiled, which also finds a forgotten Qt include). A source whose batch read the same
project files (ninja's record of the build) with the same flags since it last passed is not
compiled again: the stamps live outside the clone ($PELMARK_COMPILE_ALONE_CACHE, default
~/.cache/pelmark-compile-alone), as ccache's cache does, so a fresh clone checks only what
changed; a machine with no stamps yet checks the sources whose batch read a file the last 30
commits changed. Run it after a build.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading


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


class QtHeaders:
    """Clang's precompiled headers of the Qt modules a command reads, one per set of the flags they
    depend on, made once and kept beside the stamps. Parsing Qt's headers is most of a syntax-only
    run; clang loads a precompiled header lazily, so a run reads only what its source uses. The
    price: a source that forgets a Qt include is not found (one that forgets one of ours is)."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.building = {}
        # Another clang or other Qt headers make other precompiled headers.
        self.version = subprocess.run(["clang++", "--version"], capture_output=True, text=True).stdout

    @staticmethod
    def split(words):
        """The flags a precompiled header of Qt depends on, and the Qt modules the command reads."""
        flags, modules = [], []
        for i, word in enumerate(words):
            if word == "-isystem" and i + 1 < len(words):
                flags += [word, words[i + 1]]
                module = os.path.basename(words[i + 1])
                if module.startswith("Qt") and os.path.exists(os.path.join(words[i + 1], module)):
                    modules.append(module)
            elif (word.startswith(("-std=", "-O")) or word in ("-fPIC", "-fPIE", "-pthread")
                  or re.match(r"-D(QT_(?!TESTCASE_)\w+|NDEBUG|_LARGEFILE64_SOURCE)(=|$)", word)):
                flags.append(word)
        return flags, modules

    def header(self, words):
        """The precompiled header for the command; None when it cannot be made."""
        flags, modules = self.split(words)
        installed = [f"{m}:{os.stat(os.path.join(d, m)).st_mtime_ns}" for d, m in
                     ((flags[i + 1], os.path.basename(flags[i + 1])) for i, w in enumerate(flags) if w == "-isystem")
                     if m in modules]
        key = hashlib.sha256(" ".join([self.version] + flags + installed).encode()).hexdigest()[:24]
        path = os.path.join(self.folder, key + ".pch")
        with self.lock:
            gate = self.building.setdefault(key, threading.Lock())
        with gate:
            if not os.path.exists(path):
                os.makedirs(self.folder, exist_ok=True)
                umbrella = os.path.join(self.folder, key + ".h")
                with open(umbrella, "w") as f:
                    f.write("".join(f"#include <{m}/{m}>\n" for m in modules))
                part = f"{path}.{os.getpid()}.part"
                made = subprocess.run(["clang++"] + flags + ["-w", "-x", "c++-header", umbrella, "-o", part],
                                      capture_output=True, text=True)
                if made.returncode != 0:
                    return None
                os.replace(part, path)
        return path


def clang_command(command, headers):
    """The syntax-only run through clang with the precompiled Qt headers; None without them."""
    header = headers.header(command) if headers else None
    return ["clang++"] + command[1:-1] + ["-include-pch", header, command[-1]] if header else None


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
    # Clang with precompiled Qt headers where it is there; else the build's own compiler.
    headers = QtHeaders(os.path.join(stamps, "pch")) if shutil.which("clang++") and not os.environ.get(
        "PELMARK_COMPILE_ALONE_GCC") else None

    if len(sys.argv) > 2:
        sources = [os.path.abspath(s) for s in sys.argv[2:]]
    else:
        listed = subprocess.run(["git", "ls-files", "*.cpp"], cwd=top, capture_output=True, text=True, check=True)
        sources = [os.path.join(top, s) for s in listed.stdout.split()]

    # A machine without stamps (a new one) checks what the last commits touched and takes the rest
    # as checked: every commit before them passed this check when the tests ran on it.
    cold = not [name for name in os.listdir(stamps) if name != "pch"]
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
        # A pass through clang is another check than one through the build's compiler.
        key = (stamp_of(top, command + (["clang++ -include-pch"] if headers else []), source, dependencies)
               if dependencies is not None else None)
        stamp = os.path.join(stamps, hashlib.sha256(os.path.relpath(source, top).encode()).hexdigest()[:32])
        if key and os.path.exists(stamp):
            with open(stamp) as f:
                if f.read() == key:
                    return source, None
        if key and recent is not None and cold and not ({source} | set(dependencies)) & recent:
            with open(stamp, "w") as f:
                f.write(key)
            return source, None
        run = subprocess.run((clang_command(command, headers) if headers else None) or command, cwd=directory,
                             capture_output=True, text=True)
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
