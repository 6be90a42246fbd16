#!/usr/bin/env python3
"""How fast the module chtconv decodes and encodes a cheat file of a
million records, beside the C++ library itself (bench/whole_file_speed.cc,
built with `cmake --build --preset release --target whole_file_speed`).  Not a
timed test: it prints the best of five runs of each.

    python3 python/benchmark.py [--records N] [--native build/release/whole_file_speed]

The module is imported as installed (pip install --no-build-isolation
./python), or from PYTHONPATH."""
import argparse
import struct
import subprocess
import tempfile
import time
from pathlib import Path

import chtconv


def cheat_file(records):
    record = b"Lives".ljust(34, b"\0") + b"\0\0" + struct.pack("<iIbbbB", 2048, 9, 0, 1, 0, 0)
    return struct.pack("<iiII", 1, records, 0, 0) + record * records


def best_milliseconds(call):
    best = float("inf")
    for _ in range(5):
        start = time.perf_counter()
        call()
        best = min(best, (time.perf_counter() - start) * 1000)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--records", type=int, default=1_000_000)
    parser.add_argument("--native", type=Path, default=Path("build/release/whole_file_speed"))
    args = parser.parse_args()
    data = cheat_file(args.records)
    decoded = chtconv.read_cheat_file(data)
    decode = best_milliseconds(lambda: chtconv.read_cheat_file(data))
    encode = best_milliseconds(lambda: chtconv.write_cheat_file(decoded))
    assert chtconv.write_cheat_file(decoded) == data
    print(f"Python: {len(decoded.records)} records: decode {decode:.1f} ms, encode {encode:.1f} ms")
    if args.native.exists():
        with tempfile.TemporaryDirectory() as scratch:
            path = Path(scratch) / "million.cht"
            path.write_bytes(data)
            native = subprocess.run([str(args.native), str(path)], check=True, capture_output=True, text=True)
        print(f"C++:    {native.stdout.strip()}")
    else:
        print(f"C++:    {args.native} is not built (cmake --workflow --preset release)")


if __name__ == "__main__":
    main()
