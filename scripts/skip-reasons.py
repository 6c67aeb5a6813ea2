#!/usr/bin/python3
"""Prints each skipped test of a ctest JUnit file with the reason it gave: QtTest's SKIP lines and
their locations, or the last lines of its output when it printed none."""
import sys
import xml.etree.ElementTree as ElementTree


def reasons(output):
    lines = output.splitlines()
    told = []
    for i, line in enumerate(lines):
        if line.startswith("SKIP"):
            told.append(line)
            if i + 1 < len(lines) and lines[i + 1].strip().startswith("Loc:"):
                told.append(lines[i + 1])
    return told or lines[-5:] or ["(no output)"]


def main():
    try:
        cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError):
        return
    skipped = [case for case in cases if case.find("skipped") is not None]
    if not skipped:
        return
    print("\nWhy the skipped tests skipped:")
    for case in skipped:
        print(case.get("name") + ":")
        for line in reasons(case.findtext("system-out") or ""):
            print("    " + line)


if __name__ == "__main__":
    main()
