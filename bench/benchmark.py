#!/usr/bin/env python3
"""Measures the converter against the plain tools moving the same bytes.

Builds the release preset and makes its own data: a VER1 cheat file of
1,000,000 records (and one of 100,000, to see that time grows linearly), its
work file and text list, and a folder of 10,000 small cheat files.  Each case
is run in pairs with its baseline, the two in turn, and the ratio of the
medians is reported with the peak memory of the converter.

Baselines:
- export: cp of the two files that the export writes;
- imports: the same I/O done as durably by the standard tools: the source
  read (cat), the old cheat file copied and synced (the backup), a cheat file
  of the result's size copied and synced (the new file); the copies go to an
  emptied folder, and once more over the copies of the run before, as the
  import's files replace the old backup and the old target;
- pattern: cp -r of the folder.

    python3 bench/benchmark.py [--runs N] [--dir DIR]
"""
import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BINARY = ROOT / "build" / "release" / "chtconv"
MIB = 1024 * 1024


def record(rng):
    name = bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -")
                 for _ in range(rng.randint(5, 20))).strip() or b"x"
    width = rng.randint(0, 3)
    value = rng.getrandbits(8 * (1, 2, 4, 3)[width])
    return (name.ljust(34, b"\0") + b"\0\0"
            + struct.pack("<iIbbbB", rng.getrandbits(31), value, rng.randint(0, 1), rng.randint(0, 1), width, 0))


def write_cheat_file(path, count, seed):
    rng = random.Random(seed)
    with open(path, "wb") as out:
        out.write(struct.pack("<iiII", 1, count, 0, 0))
        out.write(b"".join(record(rng) for _ in range(count)))


def run(command, cwd):
    """Runs a command; returns (seconds, peak resident KiB of its largest process).

    The peak is taken by GNU time, a small process: a child forked from this
    interpreter would count the interpreter's memory in its own peak."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *map(str, command)], cwd=cwd,
                       stdout=subprocess.DEVNULL, check=True)
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1])


def paired(case, baseline, cwd, runs, before_case=None, before_baseline=None):
    """Runs the case and its baseline in turn, after one warm-up of each.

    Returns the medians (case seconds, baseline seconds, case peak KiB)."""
    case_times, base_times, peaks = [], [], []
    for i in range(runs + 1):
        if before_case:
            before_case()
        seconds, kib = run(case, cwd)
        if before_baseline:
            before_baseline()
        base_seconds, _ = run(baseline, cwd)
        if i > 0:
            case_times.append(seconds)
            base_times.append(base_seconds)
            peaks.append(kib)
    return statistics.median(case_times), statistics.median(base_times), max(peaks)


def remove(*paths):
    for path in paths:
        if path.is_dir():
            shutil.rmtree(path)
        elif path.exists():
            path.unlink()


def durable_import_baseline(source, target):
    # Read the source, copy and sync the old target (the backup), write and
    # sync a cheat file of the result's size (the new one).
    return ["sh", "-c", f"cat {source} >/dev/null && cp {target} copy/bak && sync copy/bak"
                        f" && cp {target} copy/new && sync copy/new"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7, help="counted pairs of runs (at least 5)")
    parser.add_argument("--dir", default=None, help="where to make the data (default: a temporary folder)")
    options = parser.parse_args()
    runs = max(5, options.runs)
    subprocess.run(["cmake", "--workflow", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)

    if options.dir:
        Path(options.dir).mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="chtconv-bench-", dir=options.dir))
    try:
        b = lambda name: work / name  # noqa: E731
        copy = b("copy")
        copy.mkdir()
        clear_copy = lambda: [remove(p) for p in copy.iterdir()]  # noqa: E731
        write_cheat_file(b("big.cht"), 1_000_000, 1)
        write_cheat_file(b("small.cht"), 100_000, 2)
        rows = []

        # Export of 1,000,000 records to both text forms.
        clear_exports = lambda: remove(b("big__1.wrk"), b("big__1.txt"))  # noqa: E731
        export = paired([BINARY, "big.cht"], ["cp", "big__1.wrk", "big__1.txt", "copy/"], work, runs,
                        clear_exports, clear_copy)
        rows.append(("export to work file and text list", "cp of the two outputs", export, 2.0))

        # Imports over an existing cheat file (the result of a first import).
        shutil.copy(b("big__1.wrk"), b("w.wrk"))
        shutil.copy(b("big__1.txt"), b("t.txt"))
        subprocess.run([BINARY, "w.wrk"], cwd=work, check=True, stdout=subprocess.DEVNULL)
        subprocess.run([BINARY, "t.txt"], cwd=work, check=True, stdout=subprocess.DEVNULL)
        work_import = paired([BINARY, "w.wrk"], durable_import_baseline("w.wrk", "w.cht"), work, runs,
                             None, clear_copy)
        rows.append(("import of the work file over an existing cheat file", "cat, cp and sync of the same I/O",
                     work_import, 1.5))
        text_import = paired([BINARY, "t.txt"], durable_import_baseline("t.txt", "t.cht"), work, runs,
                             None, clear_copy)
        rows.append(("import of the text list over an existing cheat file", "cat, cp and sync of the same I/O",
                     text_import, 1.5))
        # The same baselines with their copies replacing the copies of the
        # run before, as the import replaces the old target and the old
        # backup: freeing the replaced files is then in both times.
        clear_copy()
        replacing = [paired([BINARY, source], durable_import_baseline(source, target), work, runs)
                     for source, target in (("w.wrk", "w.cht"), ("t.txt", "t.cht"))]

        # A pattern over a folder of 10,000 small cheat files.
        many = b("many")
        many.mkdir()
        for i in range(10_000):
            write_cheat_file(many / f"f{i:05}.cht", 10, 100 + i)
        originals = set(os.listdir(many))
        clear_many = lambda: [remove(many / n) for n in os.listdir(many) if n not in originals]  # noqa: E731
        pattern = paired([BINARY, "*.cht"], ["cp", "-r", ".", "../copy/many"], many, runs, clear_many,
                         lambda: remove(copy / "many"))
        rows.append(("pattern over 10,000 files of 10 records ('*.cht')", "cp -r of the folder", pattern, 2.0))

        # Linear growth: a tenth of the records, against the runs above.
        small_export = paired([BINARY, "small.cht"], ["true"], work, runs,
                              lambda: remove(b("small__1.wrk"), b("small__1.txt")))
        shutil.copy(b("small__1.wrk"), b("s.wrk"))
        subprocess.run([BINARY, "s.wrk"], cwd=work, check=True, stdout=subprocess.DEVNULL)
        small_import = paired([BINARY, "s.wrk"], ["true"], work, runs)

        print(f"chtconv benchmark: {os.cpu_count()} cores, {runs} pairs of runs, medians\n")
        print("| case (1,000,000 VER1 records) | baseline | chtconv | baseline time | ratio | target "
              "| met | peak memory |")
        print("|---|---|---|---|---|---|---|---|")
        for title, baseline, (seconds, base, kib), target in rows:
            met = "yes" if seconds / base <= target and kib <= 8 * 1024 else "no"
            print(f"| {title} | {baseline} | {seconds:.3f} s | {base:.3f} s | {seconds / base:.2f} "
                  f"| at most {target} | {met} | {kib / 1024:.1f} MiB |")
        print("\nAgainst baselines whose copies replace files, as the import's do: "
              f"work file import {replacing[0][0] / replacing[0][1]:.2f}, "
              f"text list import {replacing[1][0] / replacing[1][1]:.2f}.")
        export_growth = export[0] / small_export[0]
        import_growth = work_import[0] / small_import[0]
        met = "met" if max(export_growth, import_growth) <= 11 else "not met"
        print(f"\nTen times the records take {export_growth:.1f} x as long to export and "
              f"{import_growth:.1f} x as long to import (target: at most 11 x, {met}); "
              f"memory target: at most 8 MiB.")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
