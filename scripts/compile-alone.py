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
batch read a file the last 30 commits changed. Run it after a build. PELMARK_JOBS runs that many
compilers at once (default: one per core).

Parsing Qt's headers anew for every source was most of the pass's time. So each set of flags gets
a precompiled header (in <build folder>/compile-alone/, made with the same flags) of the Qt headers
its sources and our headers include, and every source of that set is checked after it. What this
check is for still fails: a source that forgets one of our headers (the precompiled header holds
none of them) or any header that is not Qt's. The price: a source that forgets a Qt header another
source of its set includes passes here; the unity build and the fuzz targets, which compile such
sources in other company, are where that shows. PELMARK_COMPILE_ALONE_PCH=0 checks without it.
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


# A Qt header by its module or class name: <QString>, <QtTest>, <QtSql/QSqlQuery>, <qtestcase.h>.
QT_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*<((?:Q\w*|q\w+\.h)(?:/\w+(?:\.h)?)?)>', re.M)
OWN_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


class QtHeaders:
    """The Qt headers a source reads, through our own headers too (each file scanned once)."""

    def __init__(self, top):
        self.top = top
        self.scanned = {}

    def of(self, path, seen=None):
        seen = set() if seen is None else seen
        if path in seen:
            return set()
        seen.add(path)
        if path not in self.scanned:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            own = []
            for name in OWN_INCLUDE.findall(text):
                for folder in (os.path.dirname(path), self.top):
                    candidate = os.path.normpath(os.path.join(folder, name))
                    if os.path.isfile(candidate):
                        own.append(candidate)
                        break
            self.scanned[path] = (set(QT_INCLUDE.findall(text)), own)
        headers, own = self.scanned[path]
        found = set(headers)
        for name in own:
            found |= self.of(name, seen)
        return found


def split_forced_includes(command):
    """The command without its forced includes (-include x), and those includes in order."""
    kept, forced = [], []
    words = iter(command)
    for word in words:
        if word == "-include":
            forced += [word, next(words)]
        else:
            kept.append(word)
    return kept, forced


def precompiled_header(build, command, headers):
    """The compile step of the precompiled header of these Qt headers for the command's flags, and
    the -include that uses it; no step when it is there already."""
    flags, _ = split_forced_includes(command[:-3])  # less "-fsyntax-only -w <source>"
    text = "".join(f"#include <{name}>\n" for name in sorted(headers))
    key = hashlib.sha256((" ".join(flags) + "\0" + text).encode()).hexdigest()[:24]
    folder = os.path.join(build, "compile-alone", key)
    header = os.path.join(folder, "qt-headers.h")
    compiled = header + ".gch"
    step = None
    if not os.path.exists(compiled):
        os.makedirs(folder, exist_ok=True)
        with open(header, "w", encoding="utf-8") as f:
            f.write("// The Qt headers of one set of flags, precompiled for scripts/compile-alone.py.\n" + text)
        step = flags + ["-w", "-x", "c++-header", header, "-o", compiled + ".part"]
    return step, compiled, ["-include", header]


def with_precompiled_header(command, include):
    """The syntax-only command reading the precompiled header first: a precompiled header is used
    only before anything else is read, the forced includes of the command too."""
    flags, forced = split_forced_includes(command[:-3])
    return flags + include + forced + command[-3:]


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

    standing = {}

    def stamp_state(job):
        """The job's stamp key and file, and whether it passes without a run: its stamp holds the
        key, or (on a new machine) nothing it reads changed lately."""
        source, _, command, dependencies = job
        if source not in standing:
            key = stamp_of(top, command, source, dependencies) if dependencies is not None else None
            stamp = os.path.join(stamps, hashlib.sha256(os.path.relpath(source, top).encode()).hexdigest()[:32])
            passes = False
            if key and os.path.exists(stamp):
                with open(stamp) as f:
                    passes = f.read() == key
            if key and not passes:
                passes = bool(recent is not None and cold and not ({source} | set(dependencies)) & recent)
            standing[source] = (key, stamp, passes)
        return standing[source]

    workers = int(os.environ.get("PELMARK_JOBS", os.cpu_count()))
    # One precompiled header per set of flags, of the Qt headers the sources to check read.
    precompiled = {}
    if os.environ.get("PELMARK_COMPILE_ALONE_PCH", "1") != "0":
        qt = QtHeaders(top)
        flag_sets = {}
        for job in jobs:
            if stamp_state(job)[2]:
                continue
            flags, forced = split_forced_includes(job[2][:-3])
            headers = flag_sets.setdefault(tuple(flags), (job[1], job[2], set()))[2]
            for name in [job[0]] + forced[1::2]:
                headers.update(qt.of(os.path.join(job[1], name)))
        steps = []
        for flags, (directory, command, headers) in flag_sets.items():
            if headers:
                step, compiled, include = precompiled_header(build, command, headers)
                precompiled[flags] = (compiled, include)
                if step:
                    steps.append((directory, step, compiled))

        def make(step):
            directory, command, compiled = step
            run = subprocess.run(command, cwd=directory, capture_output=True, text=True)
            if run.returncode == 0:
                os.replace(compiled + ".part", compiled)
            return run.returncode == 0

        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            list(pool.map(make, steps))

    def check(job):
        source, directory, command, _ = job
        key, stamp, passes = stamp_state(job)
        if passes:
            with open(stamp, "w") as f:
                f.write(key)
            return source, None
        compiled, include = precompiled.get(tuple(split_forced_includes(command[:-3])[0]), (None, None))
        # Without its precompiled header (it failed to build) the source is checked the slow way.
        checked = with_precompiled_header(command, include) if compiled and os.path.exists(compiled) else command
        run = subprocess.run(checked, cwd=directory, capture_output=True, text=True)
        if run.returncode != 0:
            return source, run.stderr
        if key:
            with open(stamp, "w") as f:
                f.write(key)
        return source, None

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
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
