#!/usr/bin/env python3
"""Measures the converter against cp on data it makes itself.

Builds the release preset, writes a VER1 cheat file of 1,000,000 records
(and one of 100,000, to see that time grows linearly) and a folder of 10,000
small cheat files, then times each case several times and keeps the fastest
run, beside the fastest run of its baseline: cp of the same bytes.  Peak
memory is the converter's maximum resident set size.

    python3 bench/benchmark.py [--repeat N] [--dir DIR]
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BINARY = ROOT / "build" / "release" / "chtconv"


def record(rng, index):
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
        out.write(b"".join(record(rng, i) for i in range(count)))


def run(command, cwd):
    """Runs a command; returns (seconds, peak resident kilobytes).

    The peak is taken by GNU time, a small process: a child forked from this
    one would count this interpreter's memory in its own peak."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *map(str, command)], cwd=cwd,
                       stdout=subprocess.DEVNULL, check=True)
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1])


def fastest(command, cwd, repeat, before=None):
    best = None
    for _ in range(repeat):
        if before:
            before()
        result = run(command, cwd)
        best = result if best is None or result[0] < best[0] else best
    return best


def remove(*paths):
    for path in paths:
        if path.is_dir():
            shutil.rmtree(path)
        elif path.exists():
            path.unlink()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--dir", default=None, help="where to make the data (default: a temporary folder)")
    options = parser.parse_args()
    subprocess.run(["cmake", "--workflow", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)

    work = Path(tempfile.mkdtemp(prefix="chtconv-bench-", dir=options.dir))
    try:
        rows = []
        big, small = work / "big.cht", work / "small.cht"
        write_cheat_file(big, 1_000_000, 1)
        write_cheat_file(small, 100_000, 2)
        copy = work / "copy"
        copy.mkdir()
        b = lambda name: work / name  # noqa: E731

        # 1. Export of 1,000,000 records to both text forms.
        clear_exports = lambda: remove(b("big__1.wrk"), b("big__1.txt"))  # noqa: E731
        export = fastest([BINARY, "big.cht"], work, options.repeat, clear_exports)
        clear_copy = lambda: [remove(p) for p in copy.iterdir()]  # noqa: E731
        export_cp = fastest(["cp", "big__1.wrk", "big__1.txt", "copy/"], work, options.repeat, clear_copy)
        written = b("big__1.wrk").stat().st_size + b("big__1.txt").stat().st_size
        rows.append(("export 1,000,000 records (.cht to .wrk and .txt)", export, export_cp,
                     max(big.stat().st_size, written), big.stat().st_size + 16 * 1024 * 1024))

        # 2. Imports of that work file and that text list.
        shutil.copy(b("big__1.wrk"), b("w.wrk"))
        shutil.copy(b("big__1.txt"), b("t.txt"))
        clear_imported = lambda: remove(b("w.cht"), b("w.cht.bak"), b("t.cht"), b("t.cht.bak"))  # noqa: E731
        work_import = fastest([BINARY, "w.wrk"], work, options.repeat, clear_imported)
        work_cp = fastest(["cp", "w.wrk", "copy/"], work, options.repeat, clear_copy)
        rows.append(("import of its work file (.wrk to .cht)", work_import, work_cp,
                     max(b("w.wrk").stat().st_size, b("w.cht").stat().st_size), 8 * 1024 * 1024))
        text_import = fastest([BINARY, "t.txt"], work, options.repeat, clear_imported)
        text_cp = fastest(["cp", "big.cht", "copy/"], work, options.repeat, clear_copy)
        rows.append(("import of its text list (.txt to .cht)", text_import, text_cp,
                     max(b("t.txt").stat().st_size, b("t.cht").stat().st_size), 8 * 1024 * 1024))

        # 3. A pattern over a folder of 10,000 small cheat files.
        many = work / "many"
        many.mkdir()
        for i in range(10_000):
            write_cheat_file(many / f"f{i:05}.cht", 10, 100 + i)
        originals = set(os.listdir(many))
        clear_many = lambda: [remove(many / n) for n in os.listdir(many) if n not in originals]  # noqa: E731
        pattern = fastest([BINARY, "*.cht"], many, options.repeat, clear_many)
        pattern_cp = fastest(["cp", "-r", "many", "copy/many"], work, options.repeat, clear_copy)
        rows.append(("pattern over 10,000 files of 10 records", pattern, pattern_cp, None, None))

        # Linear growth: the same export and import of a tenth of the records.
        remove(b("small__1.wrk"), b("small__1.txt"))
        export_small = fastest([BINARY, "small.cht"], work, options.repeat,
                               lambda: remove(b("small__1.wrk"), b("small__1.txt")))
        shutil.copy(b("small__1.wrk"), b("s.wrk"))
        import_small = fastest([BINARY, "s.wrk"], work, options.repeat, lambda: remove(b("s.cht"), b("s.cht.bak")))

        print(f"chtconv benchmark, {os.cpu_count()} cores, data in {work}\n")
        print("| case | chtconv | baseline (cp) | ratio | target | peak memory | memory limit |")
        print("|---|---|---|---|---|---|---|")
        for title, (seconds, kib), (base, _), _size, limit in rows:
            target = "4 x" if "pattern" in title else "2 x"
            limit_text = f"{limit / 1048576:.0f} MiB" if limit else "-"
            print(f"| {title} | {seconds:.3f} s | {base:.3f} s | {seconds / base:.2f} | {target} | "
                  f"{kib / 1024:.1f} MiB | {limit_text} |")
        print(f"\nTime for 10 x the records: export {export[0] / export_small[0]:.1f} x, "
              f"work file import {work_import[0] / import_small[0]:.1f} x (target: at most 11 x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
