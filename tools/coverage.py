#!/usr/bin/env python3
"""The coverage report of ./tesvo coverage: line and branch coverage of each product folder of
cmake/Layers.txt, from the .gcda files a --coverage build's test run left, and the functions
the run never entered. A report to read: it sets no threshold and fails only when gcovr does.

    tools/coverage.py SOURCE_DIR BUILD_DIR

Branches that only exceptions take and branches the compiler marks unreachable are left out,
so that a branch counted here is a decision in the source. gcovr's whole report is kept in
BUILD_DIR/coverage.json.
"""
import json
import os
import re
import subprocess
import sys
from collections import defaultdict


def product_folders(root):
    """The folders of the layer list that hold the product (not the programs above it)."""
    folders = []
    with open(os.path.join(root, "cmake", "Layers.txt"), encoding="utf-8") as layers:
        for line in layers:
            match = re.match(r"^([a-z]+):(.*)$", line)
            if match and match.group(2).strip() != "*":
                folders.append(match.group(1))
    return [f for f in folders if os.path.isdir(os.path.join(root, f))]


def run_gcovr(root, build, folders, out):
    pattern = re.escape(root.rstrip("/")) + "/(" + "|".join(folders) + ")/"
    subprocess.run(
        ["gcovr", "--root", root, "--object-directory", build, "--filter", pattern,
         "--exclude-throw-branches", "--exclude-unreachable-branches",
         "-j", os.environ.get("TESVO_JOBS", "4"), "--json", out],
        check=True)


# Library spellings that make a signature long without saying more.
SHORTER = [
    ("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"),
    ("std::__cxx11::", "std::"),
]


def shorter(name):
    for long_form, short_form in SHORTER:
        name = name.replace(long_form, short_form)
    return name


def percent(part, whole):
    return f"{100.0 * part / whole:5.1f} %" if whole else "    -  "


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: tools/coverage.py SOURCE_DIR BUILD_DIR")
    root, build = (os.path.abspath(p) for p in sys.argv[1:])
    folders = product_folders(root)
    out = os.path.join(build, "coverage.json")
    run_gcovr(root, build, folders, out)
    with open(out, encoding="utf-8") as report:
        files = json.load(report)["files"]

    totals = {f: defaultdict(int) for f in folders}
    never = defaultdict(list)
    branches_missed = []
    for entry in files:
        path = entry["file"]
        folder = path.split("/", 1)[0]
        if folder not in totals:
            continue
        t = totals[folder]
        t["files"] += 1
        missed = 0
        for line in entry["lines"]:
            if line.get("gcovr/noncode"):
                continue
            t["lines"] += 1
            t["lines_hit"] += line["count"] > 0
            for branch in line["branches"]:
                t["branches"] += 1
                t["branches_hit"] += branch["count"] > 0
                missed += branch["count"] == 0
        branches_missed.append((missed, path))
        for function in entry.get("functions", []):
            t["functions"] += 1
            if function["execution_count"] > 0:
                t["functions_hit"] += 1
            else:
                never[folder].append((path, function["lineno"], shorter(function["name"])))

    header = f"{'folder':<10} {'files':>5} {'lines':>7} {'covered':>8} {'branches':>9} {'covered':>8} {'functions':>9} {'entered':>8}"
    print(header)
    print("-" * len(header))
    grand = defaultdict(int)
    for folder in folders:
        t = totals[folder]
        for key, value in t.items():
            grand[key] += value
        print(f"{folder + '/':<10} {t['files']:>5} {t['lines']:>7} {percent(t['lines_hit'], t['lines']):>8}"
              f" {t['branches']:>9} {percent(t['branches_hit'], t['branches']):>8}"
              f" {t['functions']:>9} {percent(t['functions_hit'], t['functions']):>8}")
    print("-" * len(header))
    print(f"{'all':<10} {grand['files']:>5} {grand['lines']:>7} {percent(grand['lines_hit'], grand['lines']):>8}"
          f" {grand['branches']:>9} {percent(grand['branches_hit'], grand['branches']):>8}"
          f" {grand['functions']:>9} {percent(grand['functions_hit'], grand['functions']):>8}")

    print("\nThe files with the most branches the suite never took:")
    for missed, path in sorted(branches_missed, reverse=True)[:20]:
        print(f"  {missed:>5}  {path}")

    print("\nFunctions the suite never entered:")
    for folder in folders:
        if not never[folder]:
            continue
        print(f"\n{folder}/ ({len(never[folder])})")
        for path, lineno, name in sorted(never[folder]):
            print(f"  {path}:{lineno}  {name}")
    print(f"\ngcovr's whole report: {out}")


if __name__ == "__main__":
    main()
