#!/usr/bin/env python3
"""Measures the converter against the plain tools doing the same I/O durably.

Builds the release preset and the floor program (bench/io_floor.cc) and
makes its own data: a VER1 cheat file of 1,000,000 records and one of ten
times as many, their work files and text lists, a folder of 10,000 cheat
files of 10 records and a folder of 10,000 work files, each beside the cheat
file it replaces and that file's backup.  Each case is run in rounds with
its baselines, one after the other, after one warm-up round; a row gives
the medians of the times and the median of the rounds' ratios, with the
converter's peak memory.

Every run, of the converter and of its baselines alike, works over the files
of the run before, as a user's second run does, and starts after a flush of
the folder (`sync -f`), so no side pays for another's unwritten data.

Baselines:
- export: cp of the work file and of the text list, each synced;
- import of a work file or a text list over an existing cheat file: cat of
  the source, cp and sync of the old cheat file (what the backup costs), cp
  and sync of a file of the result's size (the new cheat file);
- a pattern over 10,000 cheat files (export), or over 10,000 work files each
  over an existing cheat file and its backup:
  - rsync -a -I -W of the converter's outputs over their copies of the run
    before, then `sync -f`: the standard tool, replacing each file
    atomically as the converter does;
  - the floor: bench/io_floor.cc doing only the I/O of the pattern, in a
    copy of the folder, on as many threads as the converter's batch (read
    each source, write outputs of the same sizes to temporary names with
    write-back started, one flush of the data, the renames, the folder's
    flush);
  - the same floor flushing as the converter must beside other programs'
    data, which one flush of the whole file system would write out too:
    each file flushed on its own on the batch's flushing threads, in groups
    of the batch's size, a backup's name flushed before its cheat file is
    replaced;
  - for information only, with no target: cp -r of the sources into a
    folder made anew for each run, then `sync -f`;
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
FLOOR = ROOT / "build" / "release" / "chtconv_io_floor"
GNU_TIME = "/usr/bin/time"
HAVE_GNU_TIME = os.access(GNU_TIME, os.X_OK)
CONVERTER_THREADS = 8  # the most conversions that a batch runs side by side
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
class Baseline:
    title: str
    command: list
    max_ratio: float | None  # None: a line for information, no target
    prepare: list | None = None  # run before each of its runs, not timed


@dataclass
class Row:
    title: str
    baseline: str
    seconds: float
    base_seconds: float
    ratio: float  # the median of the ratios of the pairs
    peak_kib: int | None  # None: not measured
    max_ratio: float | None
    max_kib: int | None  # None: no memory target

    def has_target(self):
        return self.max_ratio is not None

    def met(self):
        memory_met = self.max_kib is None or (self.peak_kib is not None and self.peak_kib <= self.max_kib)
        return self.ratio <= self.max_ratio and memory_met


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
    """Runs a command; returns (seconds, peak resident KiB of its largest process, or None).

    The peak is taken by GNU time, a small process: a child forked from this
    interpreter would count the interpreter's memory in its own peak."""
    if not HAVE_GNU_TIME:
        start = time.perf_counter()
        subprocess.run(list(map(str, command)), cwd=cwd, stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start, None
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run([GNU_TIME, "-f", "%M", "-o", report.name, *map(str, command)], cwd=cwd,
                       stdout=subprocess.DEVNULL, check=True)
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1])


def timed(command, cwd, prepare=None):
    """One run after its untimed preparation and a flush of the folder."""
    if prepare:
        subprocess.run(list(map(str, prepare)), cwd=cwd, check=True)
    flush(cwd)
    return run(command, cwd)


def paired(case, baselines, cwd, runs):
    """Runs the case and each baseline in turn, each after a flush, after one warm-up round.

    The warm-up leaves every side the files of a run before.  Returns the
    case's median seconds and peak KiB, and for each baseline its median
    seconds and the median of the ratios of case to baseline, round by round
    (a drift of the machine's speed then moves both sides of a ratio)."""
    case_times, peaks = [], []
    base_times = [[] for _ in baselines]
    for i in range(runs + 1):
        progress(".")
        seconds, kib = timed(case, cwd)
        rounds = [timed(baseline.command, cwd, baseline.prepare)[0] for baseline in baselines]
        if i > 0:
            case_times.append(seconds)
            peaks.append(kib)
            for times, base_seconds in zip(base_times, rounds):
                times.append(base_seconds)
    peak = None if None in peaks else max(peaks)
    ratios = [statistics.median(c / b for c, b in zip(case_times, times)) for times in base_times]
    return statistics.median(case_times), peak, [(statistics.median(t), r) for t, r in zip(base_times, ratios)]


def progress(text):
    print(text, end="", file=sys.stderr, flush=True)


def measure(title, case, baselines, cwd, runs, max_kib=None):
    """The rows of one case, one per baseline, measured in interleaved rounds."""
    progress(title + " ")
    seconds, peak, results = paired(case, baselines, cwd, runs)
    progress("\n")
    return [Row(title, baseline.title, seconds, base_seconds, ratio, peak, baseline.max_ratio,
                max_kib if baseline.max_ratio is not None else None)
            for baseline, (base_seconds, ratio) in zip(baselines, results)]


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


def fresh_copy_baseline(pristine, copy):
    """cp -r of the sources into a folder made anew for each run: for information."""
    return Baseline("cp -r of the sources into a new folder, then sync -f (for information)",
                    shell(f"cp -r -T {pristine} {copy} && sync -f {copy}"), None,
                    shell(f"rm -rf {copy} && mkdir -p {os.path.dirname(copy)}"))


def rsync_baseline(endings, copy):
    """rsync of the outputs over their copies of the run before: the standard tool replacing files atomically."""
    outputs = " ".join(f"*{ending}" for ending in endings)
    return Baseline(f"rsync -a -I -W of the outputs ({outputs}) over their old copies, then sync -f",
                    shell(f"mkdir -p {copy} && rsync -a -I -W {outputs} {copy}/ && sync -f {copy}"), 0.7)


def floor_baseline(outputs, floor_folder, plan_name, flush_each):
    """The floor program doing only the I/O of the pattern, in a copy of the folder, on the converter's threads.

    Each conversion reads its source (and, for an import, the old cheat file
    that its backup copies) and replaces each output with as many bytes as
    the converter's output of the run before holds.  Flushed as a program
    that owns the file system may (one flush of all its data), or, with
    flush_each, as the converter must beside other programs: each file on its
    own, a group at a time, a backup's name flushed before its target is
    replaced."""
    lines = []
    for source, reads, writes in outputs:
        fields = [f"r:{name}" for name in (source, *reads)]
        fields += [f"w:{(floor_folder / name).stat().st_size}:{name}" for name in writes]
        lines.append("\t".join(fields))
    (floor_folder / plan_name).write_text("\n".join(lines) + "\n")
    threads = min(CONVERTER_THREADS, usable_processors())
    if flush_each:
        return Baseline(f"the floor flushing as the converter must: this I/O on {threads} threads, each file "
                        "flushed, renames, folder flushes", ["sh", "-c", f"cd {floor_folder} && exec {FLOOR} "
                        f"{threads} {plan_name} --flush-each"], 1.25)
    return Baseline(f"the floor: only this I/O on {threads} threads, one data flush of the file system, renames, "
                    "folder flushes", ["sh", "-c", f"cd {floor_folder} && exec {FLOOR} {threads} {plan_name}"], 1.25)


def usable_processors():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()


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
    rows = measure(f"export of {count(n)} records to work file and text list", [BINARY, "big.cht"],
                   [Baseline("cp of both outputs, each synced", export_baseline("big"), 1.15)], work, runs, 8 * 1024)
    rows += measure(f"export of ten times the records ({count(10 * n)})", [BINARY, "huge.cht"],
                    [Baseline("the export of the case above", [BINARY, "big.cht"], 10)], work, runs)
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
        rows += measure(f"import of the {kind} ({count(n)} records) over an existing cheat file", [BINARY, source],
                        [Baseline("cat of the source; cp and sync of the old target and of a file of the result's size",
                                  import_baseline(source, target), 1.1)], work, runs, 8 * 1024)
        rows += measure(f"import of the {kind}, ten times the records", [BINARY, ten_times],
                        [Baseline("the import of the case above", [BINARY, source], 10)], work, runs)
    return rows


def pattern_cases(work, scale, runs):
    """A pattern over a folder of small cheat files, then one over their work files.

    Each works over the outputs of the run before.  Its baselines: rsync of
    the same outputs over their old copies, the floor program in a copy of
    the folder, and cp -r of the sources into a new folder."""
    files, n = count(scale.files), scale.file_records
    pristine, exports, imports = work / "pristine", work / "exports", work / "imports"
    (pristine / "cheat").mkdir(parents=True)
    names = [f"f{i:05}" for i in range(scale.files)]
    for i, name in enumerate(names):
        write_cheat_file(pristine / "cheat" / f"{name}.cht", n, 100 + i)
    shutil.copytree(pristine / "cheat", exports)
    convert("*.cht", exports)
    shutil.copytree(exports, work / "floor-exports")
    export_outputs = [(f"{name}.cht", (), (f"{name}__1.wrk", f"{name}__1.txt")) for name in names]
    rows = measure(f"pattern over {files} cheat files of {n} records (export)", [BINARY, "*.cht"],
                   [rsync_baseline((".wrk", ".txt"), "../copy/exports"),
                    floor_baseline(export_outputs, work / "floor-exports", "plan", False),
                    floor_baseline(export_outputs, work / "floor-exports", "plan", True),
                    fresh_copy_baseline("../pristine/cheat", "../cp/cheat")], exports, runs)
    # The exports' work files, each beside the cheat file and the backup
    # that two first imports give it, are the sources of the second pattern.
    imports.mkdir()
    for name in names:
        shutil.copy(exports / f"{name}__1.wrk", imports / f"{name}__1.wrk")
    shutil.copytree(imports, pristine / "work")
    convert("*.wrk", imports)
    convert("*.wrk", imports)
    shutil.copytree(imports, work / "floor-imports")
    import_outputs = [(f"{name}__1.wrk", (f"{name}__1.cht",), (f"{name}__1.cht.bak", f"{name}__1.cht"))
                      for name in names]
    rows += measure(f"pattern over {files} work files, each over an existing cheat file and its backup",
                    [BINARY, "*.wrk"],
                    [rsync_baseline((".cht", ".bak"), "../copy/imports"),
                     floor_baseline(import_outputs, work / "floor-imports", "plan", False),
                     floor_baseline(import_outputs, work / "floor-imports", "plan", True),
                     fresh_copy_baseline("../pristine/work", "../cp/work")], imports, runs)
    return rows


def target_text(row):
    if not row.has_target():
        return "none"
    memory = "" if row.max_kib is None else f", <= {row.max_kib // 1024} MiB"
    return f"<= {row.max_ratio:g}x{memory}"


def met_text(row):
    return "" if not row.has_target() else "yes" if row.met() else "no"


def memory_text(row):
    return "not measured" if row.peak_kib is None else f"{row.peak_kib / 1024:.1f} MiB"


def print_table(rows, work, runs):
    source, fstype = subprocess.run(["df", "--output=source,fstype", str(work)], check=True,
                                    capture_output=True, text=True).stdout.split()[-2:]
    print(f"\nchtconv benchmark: {os.cpu_count()} cores, {fstype} on {source}, "
          f"{runs} counted round{'s' if runs != 1 else ''} of runs; medians, and the median of the rounds' ratios\n")
    print("| case | baseline | chtconv | baseline time | ratio | target | met | peak memory |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        print(f"| {row.title} | {row.baseline} | {row.seconds:.3f} s | {row.base_seconds:.3f} s "
              f"| {row.ratio:.2f} | {target_text(row)} | {met_text(row)} | {memory_text(row)} |")
    if not HAVE_GNU_TIME:
        print(f"\nNo GNU time at {GNU_TIME} (Debian: apt-get install time): peak memory not measured, "
              "and every memory target counted as not met.")
    targets = [row for row in rows if row.has_target()]
    unmet = [row for row in targets if not row.met()]
    print("\nAll targets met." if not unmet else f"\nTargets not met: {len(unmet)} of {len(targets)}.")


def parse_options():
    parser = argparse.ArgumentParser(description="Measures chtconv against the standard tools doing the same "
                                     "I/O durably; builds the release preset and makes its own data.")
    parser.add_argument("--runs", type=int, default=None, help="counted rounds of runs (default 5, with --quick 1)")
    parser.add_argument("--dir", default=None, help="where to make the data (default: a temporary folder)")
    parser.add_argument("--quick", action="store_true",
                        help=f"a smoke run: {count(QUICK.records)} records and {QUICK.files} files, in seconds")
    options = parser.parse_args()
    options.runs = max(1, options.runs or (1 if options.quick else 5))
    return options


def main():
    options = parse_options()
    if not HAVE_GNU_TIME:
        print(f"No GNU time at {GNU_TIME} (Debian: apt-get install time): peak memory is not measured.",
              file=sys.stderr)
    if not shutil.which("rsync"):
        sys.exit("The patterns' baseline is rsync, which is not installed (Debian: apt-get install rsync).")
    scale = QUICK if options.quick else FULL
    subprocess.run(["cmake", "--workflow", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release", "--target", FLOOR.name], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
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
