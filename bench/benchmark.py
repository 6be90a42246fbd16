#!/usr/bin/env python3
"""Measures the converter against the plain tools doing the same I/O durably.

Builds the release preset and makes its own data: a VER1 cheat file of
1,000,000 records and one of ten times as many, their work files and text
lists, a folder of 10,000 cheat files of 10 records and a folder of 10,000
work files, each beside the cheat file it replaces.  Each case is run in
pairs with its baseline, the two in turn, after one warm-up pair; the ratio of
the medians is reported with the converter's peak memory.

Every run, of the converter and of its baseline alike, works over the files
of the run before, as a user's second run does, and starts after a flush of
the folder (`sync -f`), so neither side pays for the other's unwritten data.

Baselines:
- export: cp of the work file and of the text list, each synced;
- import of a work file or a text list over an existing cheat file: cat of
  the source, cp and sync of the old cheat file (what the backup costs), cp
  and sync of a file of the result's size (the new cheat file);
- pattern over 10,000 cheat files (export): cp -r of the folder as it was
  before any conversion (the sources only), then `sync -f` of the copy;
- pattern over 10,000 work files, each over an existing cheat file: the
  same, of the folder of work files and cheat files before any conversion;
- ten times the records: the same conversion of the 1,000,000 records.

    python3 bench/benchmark.py [--runs N] [--dir DIR] [--quick]
"""
import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BINARY = ROOT / "build" / "release" / "chtconv"
GNU_TIME = "/usr/bin/time"
MIB = 1024 * 1024
NAME_BYTES = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -"


@dataclass
class Scale:
    records: int  # in the large cheat file
    files: int  # in each folder of the pattern cases
    file_records: int  # in each of those files


FULL = Scale(records=1_000_000, files=10_000, file_records=10)
QUICK = Scale(records=10_000, files=100, file_records=10)


@dataclass
class Row:
    title: str
    baseline: str
    seconds: float
    base_seconds: float
    peak_kib: int
    max_ratio: float
    max_kib: int | None  # None: no memory target

    def ratio(self):
        return self.seconds / self.base_seconds

    def met(self):
        memory_met = self.max_kib is None or self.peak_kib <= self.max_kib
        return self.ratio() <= self.max_ratio and memory_met


def record(rng):
    name = bytes(rng.choice(NAME_BYTES) for _ in range(rng.randint(5, 20))).strip() or b"x"
    width = rng.randint(0, 3)
    value = rng.getrandbits(8 * (1, 2, 4, 3)[width])
    return (name.ljust(34, b"\0") + b"\0\0"
            + struct.pack("<iIbbbB", rng.getrandbits(31), value, rng.randint(0, 1), rng.randint(0, 1), width, 0))


def write_cheat_file(path, count, seed, repeat=1):
    """Writes a VER1 cheat file of count random records, repeated `repeat` times.

    Repeating keeps a file of ten million records quick to make; the converter
    does the same work whatever the records hold."""
    rng = random.Random(seed)
    records = b"".join(record(rng) for _ in range(count))
    with open(path, "wb") as out:
        out.write(struct.pack("<iiII", 1, count * repeat, 0, 0))
        for _ in range(repeat):
            out.write(records)


def flush(folder):
    subprocess.run(["sync", "-f", str(folder)], check=True)


def run(command, cwd):
    """Runs a command; returns (seconds, peak resident KiB of its largest process).

    The peak is taken by GNU time, a small process: a child forked from this
    interpreter would count the interpreter's memory in its own peak."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run([GNU_TIME, "-f", "%M", "-o", report.name, *map(str, command)], cwd=cwd,
                       stdout=subprocess.DEVNULL, check=True)
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1])


def paired(case, baseline, cwd, runs):
    """Runs the case and its baseline in turn, each after a flush, after one warm-up pair.

    The warm-up leaves both sides the files of a run before.  Returns the
    medians (case seconds, baseline seconds) and the case's peak KiB."""
    case_times, base_times, peaks = [], [], []
    for i in range(runs + 1):
        progress(".")
        flush(cwd)
        seconds, kib = run(case, cwd)
        flush(cwd)
        base_seconds, _ = run(baseline, cwd)
        if i > 0:
            case_times.append(seconds)
            base_times.append(base_seconds)
            peaks.append(kib)
    return statistics.median(case_times), statistics.median(base_times), max(peaks)


def progress(text):
    print(text, end="", file=sys.stderr, flush=True)


def measure(title, baseline_title, case, baseline, cwd, runs, max_ratio, max_kib=None):
    """One row of the table: the case and its baseline measured in pairs."""
    progress(title + " ")
    row = Row(title, baseline_title, *paired(case, baseline, cwd, runs), max_ratio, max_kib)
    progress("\n")
    return row


def shell(script):
    return ["sh", "-c", script]


def durable_copies(*pairs):
    """The cp and sync, one file after the other, of each (source, copy)."""
    return " && ".join(f"cp {source} {copy} && sync {copy}" for source, copy in pairs)


def export_baseline(stem):
    return shell(durable_copies((f"{stem}__1.wrk", f"copy/{stem}__1.wrk"), (f"{stem}__1.txt", f"copy/{stem}__1.txt")))


def import_baseline(source, target):
    # The import reads its source, copies the old target to its backup and
    # writes a new target of the result's size: the new target, written by
    # the run before, has that size.
    return shell(f"cat {source} >/dev/null && "
                 + durable_copies((target, f"copy/{target}.bak"), (target, f"copy/{target}")))


def tree_baseline(pristine, copy):
    return shell(f"cp -r -T {pristine} {copy} && sync -f {copy}")


def convert(argument, cwd):
    subprocess.run([BINARY, argument], cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def count(n):
    return f"{n:,}"


def large_cases(work, scale, runs):
    """The export and both imports of one large cheat file, and of ten times its records."""
    n = scale.records
    write_cheat_file(work / "big.cht", n, 1)
    write_cheat_file(work / "huge.cht", n, 1, repeat=10)
    (work / "copy").mkdir()
    rows = [measure(f"export of {count(n)} records to work file and text list", "cp of both outputs, each synced",
                    [BINARY, "big.cht"], export_baseline("big"), work, runs, 1.3, 8 * 1024),
            measure(f"export of ten times the records ({count(10 * n)})", "the export of the case above",
                    [BINARY, "huge.cht"], [BINARY, "big.cht"], work, runs, 11)]
    # The exports' outputs become the imports' sources (w: work file, t:
    # text list); a first import gives each its existing cheat file.
    sources = {}
    for ending, kind in (("wrk", "work file"), ("txt", "text list")):
        stem = ending[0]
        os.rename(work / f"big__1.{ending}", work / f"{stem}.{ending}")
        os.rename(work / f"huge__1.{ending}", work / f"{stem}10.{ending}")
        sources[kind] = (f"{stem}.{ending}", f"{stem}10.{ending}", f"{stem}.cht")
    for source, ten_times, _ in sources.values():
        convert(source, work)
        convert(ten_times, work)
    for kind, (source, ten_times, target) in sources.items():
        rows.append(measure(f"import of the {kind} ({count(n)} records) over an existing cheat file",
                            "cat of the source; cp and sync of the old target and of a file of the result's size",
                            [BINARY, source], import_baseline(source, target), work, runs, 1.1, 8 * 1024))
        rows.append(measure(f"import of the {kind}, ten times the records", "the import of the case above",
                            [BINARY, ten_times], [BINARY, source], work, runs, 11))
    return rows


def pattern_cases(work, scale, runs):
    """A pattern over a folder of small cheat files, then one over their work files."""
    files, n = count(scale.files), scale.file_records
    pristine, exports, imports = work / "pristine", work / "exports", work / "imports"
    (pristine / "cheat").mkdir(parents=True)
    for i in range(scale.files):
        write_cheat_file(pristine / "cheat" / f"f{i:05}.cht", n, 100 + i)
    shutil.copytree(pristine / "cheat", exports)
    (work / "copy").mkdir()
    rows = [measure(f"pattern over {files} cheat files of {n} records (export)",
                    "cp -r of the sources, then sync -f of the copy", [BINARY, "*.cht"],
                    tree_baseline("../pristine/cheat", "../copy/cheat"), exports, runs, 1.0)]
    # The exports' work files, each beside the cheat file that a first import
    # gives it, are the sources of the second pattern.
    imports.mkdir()
    for name in os.listdir(exports):
        if name.endswith(".wrk"):
            shutil.copy(exports / name, imports / name)
    convert("*.wrk", imports)
    shutil.copytree(imports, pristine / "work")
    rows.append(measure(f"pattern over {files} work files, each over an existing cheat file",
                        "cp -r of the work files and cheat files, then sync -f of the copy", [BINARY, "*.wrk"],
                        tree_baseline("../pristine/work", "../copy/work"), imports, runs, 1.0))
    return rows


def target_text(row):
    memory = "" if row.max_kib is None else f", <= {row.max_kib // 1024} MiB"
    return f"<= {row.max_ratio:g}x{memory}"


def print_table(rows, work, runs):
    source, fstype = subprocess.run(["df", "--output=source,fstype", str(work)], check=True,
                                    capture_output=True, text=True).stdout.split()[-2:]
    print(f"\nchtconv benchmark: {os.cpu_count()} cores, {fstype} on {source}, "
          f"{runs} counted pair{'s' if runs != 1 else ''} of runs, medians\n")
    print("| case | baseline | chtconv | baseline time | ratio | target | met | peak memory |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        print(f"| {row.title} | {row.baseline} | {row.seconds:.3f} s | {row.base_seconds:.3f} s "
              f"| {row.ratio():.2f} | {target_text(row)} | {'yes' if row.met() else 'no'} "
              f"| {row.peak_kib / 1024:.1f} MiB |")
    unmet = [row.title for row in rows if not row.met()]
    print("\nAll targets met." if not unmet else f"\nTargets not met: {len(unmet)} of {len(rows)}.")


def parse_options():
    parser = argparse.ArgumentParser(description="Measures chtconv against the standard tools doing the same "
                                     "I/O durably; builds the release preset and makes its own data.")
    parser.add_argument("--runs", type=int, default=None, help="counted pairs of runs (default 7, with --quick 1)")
    parser.add_argument("--dir", default=None, help="where to make the data (default: a temporary folder)")
    parser.add_argument("--quick", action="store_true",
                        help=f"a smoke run: {count(QUICK.records)} records and {QUICK.files} files, in seconds")
    options = parser.parse_args()
    options.runs = max(1, options.runs or (1 if options.quick else 7))
    return options


def main():
    options = parse_options()
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"The peak memory is taken by GNU time, which is not at {GNU_TIME} (Debian: apt-get install time).")
    scale = QUICK if options.quick else FULL
    subprocess.run(["cmake", "--workflow", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    if options.dir:
        Path(options.dir).mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="chtconv-bench-", dir=options.dir))
    try:
        (work / "large").mkdir()
        rows = large_cases(work / "large", scale, options.runs)
        shutil.rmtree(work / "large")  # gives its disk space back before the next cases
        rows += pattern_cases(work / "patterns", scale, options.runs)
        print_table(rows, work, options.runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
