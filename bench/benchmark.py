#!/usr/bin/env python3
"""Measures the converter against the plain tools and a floor doing the same I/O durably.

Builds the release preset of this tree, with the floor program
(bench/io_floor.cc) and the serial reader (bench/serial_import.cc), and
makes its own data: a VER1 cheat file of 1,000,000 records and one of ten
times as many, their work files and text lists, a folder of 10,000 cheat
files of 10 records and a folder of 10,000 work files, each beside the cheat
file it replaces and that file's backup.  The program under test is this
tree's build, or the one given with --program; the baseline program (a build
of main, say), given with --baseline-program, is what "as today" means; without
it the program is its own baseline (the ratio then says how noisy the
machine is, and its times are to be compared with those of an earlier run).

Each case is run in rounds with its baselines, one after the other
(interleaved: case, baseline, baseline, ..., case, ...), after one warm-up
round; a row gives the medians of the times and the median of the rounds'
ratios, with the program's peak memory.  Every run, of the program and of
its baselines alike, works over the files of the run before, as a user's
second run does, and starts after a flush of the folder (`sync -f`), so no
side pays for another's unwritten data.

Cases and baselines:
- export of 1,000,000 records; import of its work file and of its text list
  over an existing cheat file: the baseline program (<= 1.05x, <= 8 MiB),
  and for information the plain tools doing the same I/O (cp, cat, sync);
- ten times the records: the same conversion of 1,000,000 records (<= 10x);
- the import of one large work file, by CPU time (user + system): the
  library's serial reader writing the same cheat file (<= 1.1x);
- a pattern over 10,000 cheat files (export), or over 10,000 work files each
  over an existing cheat file and its backup:
  - the honest floor: io_floor --own-flushes, only the pattern's I/O under
    the batch's constraints, in a copy of the folder (<= 1.25x);
  - rsync -a -I -W of the outputs over their copies of the run before, then
    `sync -f` (<= 0.6x);
  - for information: the same floor with one syncfs in place of each file's
    own flush, cp -r of the sources into a folder made anew, and the
    baseline program doing the same pattern.

    python3 bench/benchmark.py [--runs N] [--dir DIR] [--quick] [--only TEXT ...]
                               [--program PATH] [--baseline-program PATH]

--only measures only the cases whose title holds one of the texts given
("CPU", "ten times", "pattern"), after making the data they need.
"""
import argparse
import os
import random
import resource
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
SERIAL_IMPORT = ROOT / "build" / "release" / "chtconv_serial_import"
GNU_TIME = "/usr/bin/time"
HAVE_GNU_TIME = os.access(GNU_TIME, os.X_OK)
FLOOR_THREADS = 32  # as many as the batch flushes its files on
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
    metric: str = "wall"  # or "cpu": user + system seconds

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


@dataclass
class Measured:
    seconds: float  # wall
    cpu: float  # user + system seconds of the command and its children
    peak_kib: int | None  # of its largest process; None: not measured


def run(command, cwd):
    """Runs a command once.

    The peak is taken by GNU time, a small process: a child forked from this
    interpreter would count the interpreter's memory in its own peak."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    if not HAVE_GNU_TIME:
        start = time.perf_counter()
        subprocess.run(list(map(str, command)), cwd=cwd, stdout=subprocess.DEVNULL, check=True)
        seconds = time.perf_counter() - start
        peak = None
    else:
        with tempfile.NamedTemporaryFile("r") as report:
            start = time.perf_counter()
            subprocess.run([GNU_TIME, "-f", "%M", "-o", report.name, *map(str, command)], cwd=cwd,
                           stdout=subprocess.DEVNULL, check=True)
            seconds = time.perf_counter() - start
            peak = int(report.read().split()[-1])
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return Measured(seconds, cpu, peak)


def timed(command, cwd, prepare=None):
    """One run after its untimed preparation and a flush of the folder."""
    if prepare:
        subprocess.run(list(map(str, prepare)), cwd=cwd, check=True)
    flush(cwd)
    return run(command, cwd)


def paired(case, baselines, cwd, runs, metric="wall", prepare=None):
    """Runs the case and each baseline in turn, each after a flush, after one warm-up round.

    The warm-up leaves every side the files of a run before.  Returns the
    case's median figure (wall or CPU seconds) and peak KiB, and for each
    baseline its median figure and the median of the ratios of case to
    baseline, round by round (a drift of the machine's speed then moves both
    sides of a ratio)."""
    def figure(measured):
        return measured.cpu if metric == "cpu" else measured.seconds

    case_times, peaks = [], []
    base_times = [[] for _ in baselines]
    for i in range(runs + 1):
        progress(".")
        measured = timed(case, cwd, prepare)
        rounds = [figure(timed(baseline.command, cwd, baseline.prepare)) for baseline in baselines]
        if i > 0:
            case_times.append(figure(measured))
            peaks.append(measured.peak_kib)
            for times, base_seconds in zip(base_times, rounds):
                times.append(base_seconds)
    peak = None if None in peaks else max(peaks)
    ratios = [statistics.median(c / max(b, 1e-6) for c, b in zip(case_times, times)) for times in base_times]
    return statistics.median(case_times), peak, [(statistics.median(t), r) for t, r in zip(base_times, ratios)]


def progress(text):
    print(text, end="", file=sys.stderr, flush=True)


# The texts of --only: a case is measured when its title holds one of them;
# None measures every case.
ONLY = None


def chosen(title):
    return ONLY is None or any(text in title for text in ONLY)


def measure(title, case, baselines, cwd, runs, max_kib=None, metric="wall", prepare=None):
    """The rows of one case, one per baseline, measured in interleaved rounds; none when not chosen."""
    if not chosen(title):
        return []
    progress(title + " ")
    seconds, peak, results = paired(case, baselines, cwd, runs, metric, prepare)
    progress("\n")
    return [Row(title, baseline.title, seconds, base_seconds, ratio, peak, baseline.max_ratio,
                max_kib if baseline.max_ratio is not None else None, metric)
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


def today_baseline(baseline_program, program, pattern):
    """The baseline program's run of the same pattern over the same files, which it writes again byte for byte."""
    return Baseline(f"{as_today(baseline_program, program)} (for information)", [baseline_program, pattern], None)


def rsync_baseline(endings, copy):
    """rsync of the outputs over their copies of the run before: the standard tool replacing files atomically."""
    outputs = " ".join(f"*{ending}" for ending in endings)
    return Baseline(f"rsync -a -I -W of the outputs ({outputs}) over their old copies, then sync -f",
                    shell(f"mkdir -p {copy} && rsync -a -I -W {outputs} {copy}/ && sync -f {copy}"), 0.6)


def write_floor_plan(conversions, floor_folder, plan_name):
    """The floor's plan and its bytes file, from the converter's outputs of a run before.

    Each conversion is (source, reads, phases): it reads its source (and,
    for an import, the old cheat file that its backup copies) and gives its
    outputs' names phase by phase.  The bytes each output gets are those
    the file of that name holds now: the converter's output of the run
    before, which its next run writes again byte for byte (a backup's bytes
    are those of the old cheat file, which the import rewrites unchanged).
    So the floor writes exactly what the converter writes, and the disk
    does the same work for both."""
    lines = []
    with open(floor_folder / f"{plan_name}.bytes", "wb") as planned:
        for source, reads, phases in conversions:
            fields = [f"r:{name}" for name in (source, *reads)]
            for i, phase in enumerate(phases):
                if i > 0:
                    fields.append("then")
                for name, reference in phase:
                    data = (floor_folder / reference).read_bytes()
                    planned.write(data)
                    fields.append(f"w:{len(data)}:{name}")
            lines.append("\t".join(fields))
    (floor_folder / plan_name).write_text("\n".join(lines) + "\n")


def floor_baselines(conversions, floor_folder, plan_name):
    """The floor program doing only the I/O of the pattern, in a copy of the folder.

    The honest floor flushes each file with its own fsync, as the converter
    must beside other programs' data; beside it, for information, the same
    I/O with one syncfs of the whole file system instead."""
    write_floor_plan(conversions, floor_folder, plan_name)
    command = f"cd {floor_folder} && exec {FLOOR} {FLOOR_THREADS} {plan_name} --bytes {plan_name}.bytes"
    return [Baseline(f"the honest floor: this I/O on {FLOOR_THREADS} threads, write-back at each write, each file "
                     "its own fsync, renames in parallel, one folder flush per phase",
                     shell(command + " --own-flushes"), 1.25),
            Baseline(f"the same floor with one syncfs for all files (for information)", shell(command), None)]


def usable_processors():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()


def convert(program, argument, cwd):
    subprocess.run([program, argument], cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def count(n):
    return f"{n:,}"


def as_today(baseline_program, program):
    who = "the baseline program" if baseline_program != program else "the same program (no baseline program given)"
    return f"{who}, the same conversion"


def large_cases(work, scale, runs, program, baseline_program):
    """The export and both imports of one large cheat file, and of ten times its records; one import's CPU."""
    n = scale.records
    write_cheat_file(work / "big.cht", n, 1)
    write_cheat_file(work / "huge.cht", n, 1, repeat=10)
    (work / "copy").mkdir()
    today = as_today(baseline_program, program)
    rows = measure(f"export of {count(n)} records to work file and text list", [program, "big.cht"],
                   [Baseline(today, [baseline_program, "big.cht"], 1.05),
                    Baseline("cp of both outputs, each synced (for information)", export_baseline("big"), None)],
                   work, runs, 8 * 1024)
    rows += measure(f"export of ten times the records ({count(10 * n)})", [program, "huge.cht"],
                    [Baseline("the export of the case above", [program, "big.cht"], 10)], work, runs)
    # The exports' outputs become the imports' sources (w: work file, t:
    # text list), made here when the exports were not measured; a first
    # import gives each its existing cheat file.
    for stem in ("big", "huge"):
        if not (work / f"{stem}__1.wrk").exists():
            convert(program, f"{stem}.cht", work)
    sources = {}
    for ending, kind in (("wrk", "work file"), ("txt", "text list")):
        stem = ending[0]
        os.rename(work / f"big__1.{ending}", work / f"{stem}.{ending}")
        os.rename(work / f"huge__1.{ending}", work / f"{stem}10.{ending}")
        sources[kind] = (f"{stem}.{ending}", f"{stem}10.{ending}", f"{stem}.cht")
    for source, ten_times, _ in sources.values():
        convert(program, source, work)
        convert(program, ten_times, work)
    for kind, (source, ten_times, target) in sources.items():
        rows += measure(f"import of the {kind} ({count(n)} records) over an existing cheat file", [program, source],
                        [Baseline(today, [baseline_program, source], 1.05),
                         Baseline("cat of the source; cp and sync of the old target and of a file of the result's "
                                  "size (for information)", import_baseline(source, target), None)],
                        work, runs, 8 * 1024)
        rows += measure(f"import of the {kind}, ten times the records", [program, ten_times],
                        [Baseline("the import of the case above", [program, source], 10)], work, runs)
    # The CPU of one large work file's import, with no old cheat file (so no
    # backup), against the serial reader writing the same cheat file.
    cpu = work / "cpu"
    cpu.mkdir()
    os.link(work / "w.wrk", cpu / "w.wrk")
    rows += measure(f"import of one large work file ({count(n)} records), CPU (user + system)", [program, "w.wrk"],
                    [Baseline("the library's serial reader writing the same cheat file",
                              [SERIAL_IMPORT, "w.wrk", "serial.cht"], 1.1)],
                    cpu, runs, metric="cpu", prepare=["rm", "-f", "w.cht", "w.cht.bak"])
    return rows


def pattern_cases(work, scale, runs, program, baseline_program):
    """A pattern over a folder of small cheat files, then one over their work files.

    Each works over the outputs of the run before.  Its baselines: the
    honest floor in a copy of the folder, rsync of the same outputs over
    their old copies, and for information the one-syncfs floor, cp -r of
    the sources into a new folder and the baseline program's run of the
    same pattern over the same files."""
    files, n = count(scale.files), scale.file_records
    export_title = f"pattern over {files} cheat files of {n} records (export)"
    import_title = f"pattern over {files} work files, each over an existing cheat file and its backup"
    if not chosen(export_title) and not chosen(import_title):
        return []
    pristine, exports, imports = work / "pristine", work / "exports", work / "imports"
    (pristine / "cheat").mkdir(parents=True)
    names = [f"f{i:05}" for i in range(scale.files)]
    for i, name in enumerate(names):
        write_cheat_file(pristine / "cheat" / f"{name}.cht", n, 100 + i)
    shutil.copytree(pristine / "cheat", exports)
    convert(program, "*.cht", exports)
    shutil.copytree(exports, work / "floor-exports")
    export_plan = [(f"{name}.cht", (), [[(f"{name}__1.wrk",) * 2, (f"{name}__1.txt",) * 2]]) for name in names]
    rows = measure(export_title, [program, "*.cht"],
                   [*floor_baselines(export_plan, work / "floor-exports", "plan"),
                    rsync_baseline((".wrk", ".txt"), "../copy/exports"),
                    fresh_copy_baseline("../pristine/cheat", "../cp/cheat"),
                    today_baseline(baseline_program, program, "*.cht")], exports, runs)
    # The exports' work files, each beside the cheat file and the backup
    # that two first imports give it, are the sources of the second pattern.
    imports.mkdir()
    for name in names:
        shutil.copy(exports / f"{name}__1.wrk", imports / f"{name}__1.wrk")
    shutil.copytree(imports, pristine / "work")
    convert(program, "*.wrk", imports)
    convert(program, "*.wrk", imports)
    shutil.copytree(imports, work / "floor-imports")
    # An import's backup gets the old cheat file's bytes, and its new cheat
    # file the same bytes again (the run before wrote them from this source).
    import_plan = [(f"{name}__1.wrk", (f"{name}__1.cht",),
                    [[(f"{name}__1.cht.bak", f"{name}__1.cht")], [(f"{name}__1.cht", f"{name}__1.cht")]])
                   for name in names]
    rows += measure(import_title, [program, "*.wrk"],
                    [*floor_baselines(import_plan, work / "floor-imports", "plan"),
                     rsync_baseline((".cht", ".bak"), "../copy/imports"),
                     fresh_copy_baseline("../pristine/work", "../cp/work"),
                     today_baseline(baseline_program, program, "*.wrk")], imports, runs)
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


def figure_text(seconds, row):
    return f"{seconds:.3f} s" + (" CPU" if row.metric == "cpu" else "")


def print_table(rows, work, runs, program, baseline_program):
    source, fstype = subprocess.run(["df", "--output=source,fstype", str(work)], check=True,
                                    capture_output=True, text=True).stdout.split()[-2:]
    print(f"\nchtconv benchmark: {os.cpu_count()} cores ({usable_processors()} usable), {fstype} on {source}, "
          f"{runs} counted round{'s' if runs != 1 else ''} of runs; medians, and the median of the rounds' ratios")
    print(f"program: {program}\nbaseline program: {baseline_program}\n")
    print("| case | baseline | chtconv | baseline figure | ratio | target | met | peak memory |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        print(f"| {row.title} | {row.baseline} | {figure_text(row.seconds, row)} | "
              f"{figure_text(row.base_seconds, row)} | {row.ratio:.2f} | {target_text(row)} | {met_text(row)} "
              f"| {memory_text(row)} |")
    if not HAVE_GNU_TIME:
        print(f"\nNo GNU time at {GNU_TIME} (Debian: apt-get install time): peak memory not measured, "
              "and every memory target counted as not met.")
    targets = [row for row in rows if row.has_target()]
    unmet = [row for row in targets if not row.met()]
    print("\nAll targets met." if not unmet else f"\nTargets not met: {len(unmet)} of {len(targets)}.")


def parse_options():
    parser = argparse.ArgumentParser(description="Measures chtconv against a floor and the standard tools doing "
                                     "the same I/O durably; builds the release preset and makes its own data.")
    parser.add_argument("--runs", type=int, default=None, help="counted rounds of runs (default 5, with --quick 1)")
    parser.add_argument("--dir", default=None, help="where to make the data (default: a temporary folder)")
    parser.add_argument("--quick", action="store_true",
                        help=f"a smoke run: {count(QUICK.records)} records and {QUICK.files} files, in seconds")
    parser.add_argument("--program", default=None, help="the chtconv under test (default: this tree's release build)")
    parser.add_argument("--only", action="append", default=None, metavar="TEXT",
                        help="measure only the cases whose title holds TEXT (may be given again)")
    parser.add_argument("--baseline-program", default=None,
                        help="the chtconv it is compared with, a build of main say (default: the program itself)")
    options = parser.parse_args()
    options.runs = max(1, options.runs or (1 if options.quick else 5))
    return options


def program_path(given):
    path = Path(given).resolve()
    if not os.access(path, os.X_OK):
        sys.exit(f"No program to run at {given}.")
    return path


def main():
    global ONLY
    options = parse_options()
    ONLY = options.only
    if not HAVE_GNU_TIME:
        print(f"No GNU time at {GNU_TIME} (Debian: apt-get install time): peak memory is not measured.",
              file=sys.stderr)
    if not shutil.which("rsync"):
        sys.exit("The patterns' baseline is rsync, which is not installed (Debian: apt-get install rsync).")
    scale = QUICK if options.quick else FULL
    # This tree's release build gives the floor and the serial reader, and
    # the program when none is given.
    subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    program = program_path(options.program or BINARY)
    baseline_program = program_path(options.baseline_program) if options.baseline_program else program
    if options.dir:
        Path(options.dir).mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="chtconv-bench-", dir=options.dir))
    try:
        (work / "large").mkdir()
        rows = large_cases(work / "large", scale, options.runs, program, baseline_program)
        shutil.rmtree(work / "large")  # gives its disk space back before the next cases
        rows += pattern_cases(work / "patterns", scale, options.runs, program, baseline_program)
        print_table(rows, work, options.runs, program, baseline_program)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
