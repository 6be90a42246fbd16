#!/usr/bin/env python3
"""A mutation run over the production sources that the Linux build compiles.

Each mutant changes one operator on one line (== and !=, && and ||, true and
false, < and <=, > and >=, + 1 and - 1), the tree is rebuilt incrementally
and the test suite run until its first failure.  A mutant that no test
catches is a survivor, printed as FILE:LINE: the mutated line.  A mutant
that does not build is counted apart: the compiler caught it, not the tests.

    python3 tools/mutate.py --seed 1 --sample 100 --jobs 6
    python3 tools/mutate.py --all --jobs 12
    python3 tools/mutate.py --files 'src/formats/*' --all
    python3 tools/mutate.py --since main --all
    python3 tools/mutate.py --list

With --jobs 1 the mutants are applied to this tree and built in its
build/default; every changed file is put back whatever happens, an interrupt
included.  With more jobs each runs in a copy of the tree in a temporary
folder, with its own build folder, and the tree itself is never written.

Only the Python standard library is used.
"""

import argparse
import fnmatch
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

BUILD_FOLDER = Path("build/default")
EQUIVALENTS = Path("tools/mutation_equivalents.txt")
FOLDERS = ("src/formats", "src/convert", "src/driver", "src/platform")

# Each operator and the one it becomes.
SWAPS = {
    "==": "!=",
    "!=": "==",
    "&&": "||",
    "||": "&&",
    "<": "<=",
    "<=": "<",
    ">": ">=",
    ">=": ">",
    "true": "false",
    "false": "true",
    "+": "-",
    "-": "+",
}

# A binary operator is written with a space on each side (clang-format keeps
# it so, or at the end of a line it breaks); a template's angle brackets,
# ->, <<, >>, <=> and a reference's && are not, and are left alone by this.
BINARY_OPERATOR = re.compile(r"(?<=\s)(==|!=|&&|\|\||<=|>=|<|>)(?=\s|$)")
BOOLEAN = re.compile(r"\b(true|false)\b")
# `+ 1` and `- 1` after an operand, the 1 a whole literal (1u, 1ULL too).
PLUS_MINUS_ONE = re.compile(r"(?<=[\w)\]] )([+-])(?= 1(?:[uUlLzZ]*)(?![\w.']))")
# Lines that declare rather than compute: a mutant there changes nothing the
# tests could see, or does not build.
DECLARATION_LINE = re.compile(r"^\s*(static_assert|template\b|using\b|typedef\b|extern\b|friend\b)")


@dataclass(frozen=True)
class Site:
    file: str  # relative to the tree, with forward slashes
    line: int  # 1-based
    column: int  # 0-based, in the line
    original: str
    replacement: str
    line_text: str

    def mutated_line(self):
        text = self.line_text
        return text[: self.column] + self.replacement + text[self.column + len(self.original) :]

    def describe(self):
        return f"{self.file}:{self.line}: {self.mutated_line().strip()}"


# What is not code, and the words and numbers in which a quote or an R"
# mean nothing (1'000, fooR"x"): the first match at a place wins.
NON_CODE = re.compile(
    r"""(?P<directive>^[ \t]*\#(?:\\\n|[^\n])*)
      | (?P<line_comment>//[^\n]*)
      | (?P<block_comment>/\*.*?(?:\*/|\Z))
      | (?P<raw_string>\b(?:u8|u|U|L)?R"(?P<delimiter>[^()\\\s]{0,16})\(.*?(?:\)(?P=delimiter)"|\Z))
      | (?P<string>"(?:\\.|[^"\\\n])*(?:"|$))
      | (?P<character>'(?:\\.|[^'\\\n])*(?:'|$))
      | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
      | (?P<word>\w+)""", re.DOTALL | re.MULTILINE | re.VERBOSE)


def mask_non_code(text):
    """The text with comments, string and character literals and
    preprocessor lines blanked out (newlines kept), so that positions stay
    where they were."""
    pieces = []
    done = 0
    for match in NON_CODE.finditer(text):
        if match["number"] or match["word"]:
            continue
        pieces.append(text[done : match.start()])
        pieces.append(re.sub(r"[^\n]", " ", match.group()))
        done = match.end()
    pieces.append(text[done:])
    return "".join(pieces)


def read_source(path):
    # Bytes that are not UTF-8 pass through unchanged, whatever the locale.
    return path.read_bytes().decode("utf-8", "surrogateescape")


def write_source(path, text):
    path.write_bytes(text.encode("utf-8", "surrogateescape"))


def find_sites(file, text):
    """Every mutation site of one source file, in the order of the text."""
    masked = mask_non_code(text)
    lines = text.split("\n")
    masked_lines = masked.split("\n")
    sites = []
    for number, (line, code) in enumerate(zip(lines, masked_lines), start=1):
        if DECLARATION_LINE.match(code):
            continue
        found = []
        for pattern in (BINARY_OPERATOR, BOOLEAN, PLUS_MINUS_ONE):
            for match in pattern.finditer(code):
                found.append((match.start(1), match.group(1)))
        for column, original in sorted(found):
            sites.append(Site(file, number, column, original, SWAPS[original], line))
    return sites


def production_files(tree, build):
    """The program's sources that the build compiles, less their tests and
    the Windows parts, relative to the tree."""
    commands = json.loads(read_source(build / "compile_commands.json"))
    files = set()
    for entry in commands:
        path = Path(entry["directory"], entry["file"]).resolve()
        try:
            relative = path.relative_to(tree.resolve()).as_posix()
        except ValueError:
            continue
        # The program is src/; tests, fuzz targets and the benchmark's
        # programs are built beside it.
        if not relative.startswith("src/") or relative.endswith(("_test.cc", "_test.c")) or "win32" in relative:
            continue
        files.add(relative)
    return sorted(files)


def folder_of(file):
    for folder in FOLDERS:
        if file.startswith(folder + "/"):
            return folder
    return os.path.dirname(file) or "."


# The equivalents list: `FILE:LINE: the mutated line -- why it is
# equivalent`.  An entry is known by its file and the mutated line's text,
# which holds the original line and which of its operators changed, so that
# lines moving up or down do not lose an entry.  Where the same text occurs
# more than once in the file, LINE must be its line: an entry whose own
# line is gone must not pass for another that reads alike.
EQUIVALENT_ENTRY = re.compile(r"^(?P<file>[^:\s]+):(?P<line>\d+): (?P<text>.*?) -- (?P<reason>.+)$")


def read_equivalents(path):
    entries = []
    if not path.exists():
        return entries
    for number, raw in enumerate(read_source(path).splitlines(), start=1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        match = EQUIVALENT_ENTRY.match(raw)
        if match is None:
            raise SystemExit(f"{path}:{number}: not FILE:LINE: mutated line -- reason")
        entries.append((match["file"], int(match["line"]), match["text"].strip(), match["reason"]))
    return entries


def match_equivalents(sites, entries):
    """The sites the entries name, and the entries that name no site."""
    by_key = {}
    for site in sites:
        by_key.setdefault((site.file, site.mutated_line().strip()), []).append(site)
    equivalent = set()
    stale = []
    for file, line, text, reason in entries:
        alike = by_key.get((file, text), [])
        candidates = [s for s in alike if s not in equivalent and (len(alike) == 1 or s.line == line)]
        if not candidates:
            stale.append(f"{file}:{line}: {text} -- {reason}")
            continue
        equivalent.add(candidates[0])
    return equivalent, stale


class Processes:
    """The commands running now, each in its own process group, so that an
    interrupt can end them with all they started."""

    def __init__(self):
        self.lock = threading.Lock()
        self.running = set()
        self.stopping = False

    def run(self, command, cwd, timeout):
        """(exit code or None on a timeout, output)."""
        with self.lock:
            if self.stopping:
                raise KeyboardInterrupt
            process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
            self.running.add(process)
        try:
            output, _ = process.communicate(timeout=timeout)
            return process.returncode, output.decode(errors="replace")
        except subprocess.TimeoutExpired:
            self.end(process)
            output, _ = process.communicate()
            return None, output.decode(errors="replace")
        finally:
            with self.lock:
                self.running.discard(process)

    @staticmethod
    def end(process):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass

    def end_all(self):
        with self.lock:
            self.stopping = True
            for process in self.running:
                self.end(process)


class Tree:
    """A source tree with its build folder, where one mutant at a time is
    applied and put back."""

    def __init__(self, root, processes, parallel):
        self.root = root
        self.build = root / BUILD_FOLDER
        self.processes = processes
        self.parallel = str(max(1, parallel))
        self.changed = {}  # file -> its original bytes
        self.lock = threading.Lock()

    def configure(self):
        if (self.build / "build.ninja").exists():
            return
        code, output = self.processes.run(["cmake", "--preset", "default"], self.root, None)
        if code != 0:
            raise SystemExit(f"configuring {self.root} failed:\n{output}")

    def build_it(self, timeout):
        return self.processes.run(["ninja", "-C", str(self.build), "-j", self.parallel], self.root, timeout)

    def test_it(self, timeout):
        return self.processes.run(["ctest", "--test-dir", str(self.build), "--stop-on-failure", "--no-tests=error",
                                   "--label-exclude", "mutation_tool",
                                   "-j", self.parallel], self.root, timeout)

    def apply(self, site):
        path = self.root / site.file
        original = read_source(path)
        lines = original.split("\n")
        if lines[site.line - 1] != site.line_text:
            raise SystemExit(f"{site.file}:{site.line} changed while the run went on")
        lines[site.line - 1] = site.mutated_line()
        with self.lock:
            # An interrupt puts the tree back under this lock: no mutant
            # may be written after it.
            if self.processes.stopping:
                raise KeyboardInterrupt
            self.changed.setdefault(site.file, original)
            write_source(path, "\n".join(lines))

    def restore(self):
        with self.lock:
            for file, original in self.changed.items():
                write_source(self.root / file, original)
            self.changed.clear()


def copy_tree(source, destination):
    """The tracked and the untracked (not ignored) files of the tree."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=source,
                            check=True, capture_output=True).stdout
    for name in os.fsdecode(listed).split("\0"):
        if not name:
            continue
        origin = source / name
        if not origin.is_file():
            continue
        target = destination / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(origin, target)


def baseline(tree, timeout):
    code, output = tree.build_it(timeout)
    if code != 0:
        raise SystemExit(f"the tree {tree.root} does not build as it is:\n{output[-4000:]}")
    start = time.monotonic()
    code, output = tree.test_it(timeout)
    if code != 0:
        raise SystemExit(f"the suite fails on the tree {tree.root} as it is:\n{output[-4000:]}")
    return time.monotonic() - start


def try_mutant(tree, site, suite_timeout, build_timeout):
    """'compiler', 'caught', 'timeout' or 'survived'."""
    tree.apply(site)
    try:
        code, _ = tree.build_it(build_timeout)
        if code != 0:
            return "compiler"
        code, output = tree.test_it(suite_timeout)
        if code is None or "***Timeout" in output:
            return "timeout"
        return "survived" if code == 0 else "caught"
    finally:
        tree.restore()


def each_in_a_thread(function, items):
    """function(item) for every item side by side; the first error is raised
    once all have ended.  The main thread only waits, so that it takes the
    signals."""
    failures = []

    def work(item):
        try:
            function(item)
        except BaseException as error:  # pylint: disable=broad-except
            failures.append(error)

    threads = [threading.Thread(target=work, args=(item,), daemon=True) for item in items]
    for thread in threads:
        thread.start()
    for thread in threads:
        while thread.is_alive():
            thread.join(0.2)
    if failures:
        raise failures[0]


def prepare(trees):
    """Configures, builds and tests each tree unchanged; the longest time
    the suite took."""
    times = []

    def one(tree):
        tree.configure()
        times.append(baseline(tree, None))

    each_in_a_thread(one, trees)
    return max(times)


def run_mutants(trees, sites, suite_timeout, build_timeout):
    """The outcome of every site, each run on the first tree free."""
    pending = list(reversed(sites))
    outcomes = {}
    lock = threading.Lock()

    def work_on(tree):
        try:
            while True:
                with lock:
                    if not pending:
                        return
                    site = pending.pop()
                outcome = try_mutant(tree, site, suite_timeout, build_timeout)
                with lock:
                    outcomes[site] = outcome
                    print(f"[{len(outcomes)}/{len(sites)}] {outcome:8} {site.describe()}", file=sys.stderr,
                          flush=True)
        except BaseException:
            with lock:
                pending.clear()
            raise

    each_in_a_thread(work_on, trees)
    return outcomes


def share(caught, run):
    return f"{caught}/{run} ({100.0 * caught / run:.1f} %)" if run else "0/0"


def summary(sites, outcomes, equivalent, out):
    survivors = [s for s in sites if outcomes.get(s) == "survived"]
    if survivors:
        print("Survivors:", file=out)
        for site in survivors:
            print(site.describe(), file=out)
        print(file=out)
    groups = {}
    for site in sites:
        groups.setdefault(folder_of(site.file), []).append(site)
    print(f"{'':16} {'caught by tests':>22} {'timeouts':>9} {'by compiler':>12} {'equivalent':>11}", file=out)
    for name, members in [("all", sites)] + sorted(groups.items()):
        kinds = [outcomes.get(s) for s in members]
        caught = kinds.count("caught") + kinds.count("timeout")
        run = caught + kinds.count("survived")
        print(f"{name:16} {share(caught, run):>22} {kinds.count('timeout'):>9} {kinds.count('compiler'):>12} "
              f"{sum(1 for s in members if s in equivalent):>11}", file=out)
    print("\nThe share is of the mutants that build; a hang (a timeout) counts as caught.", file=out)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Mutation run over the production sources.")
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--all", action="store_true", help="run every site")
    which.add_argument("--sample", type=int, metavar="K", help="run K sites drawn at random")
    which.add_argument("--list", action="store_true", help="list the sites and run nothing")
    parser.add_argument("--seed", type=int, default=1, help="seed of the draw of --sample (default 1)")
    parser.add_argument("--files", action="append", metavar="GLOB",
                        help="only the files that match, e.g. 'src/formats/*' (may be repeated)")
    parser.add_argument("--since", metavar="REV",
                        help="only the sites on lines changed since this git revision (the work tree's "
                        "changes included)")
    parser.add_argument("--jobs", type=int, default=1, metavar="J",
                        help="mutants at once, each in a copy of the tree (default 1: in this tree)")
    parser.add_argument("--timeout", type=float, metavar="SECONDS",
                        help="a suite run longer than this counts as caught (default: ten times the suite "
                        "on the unchanged tree, plus a minute)")
    parser.add_argument("--tree", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree (default: the one this script is in)")
    return parser.parse_args(argv)


def select_sites(tree, arguments):
    """The files chosen and their sites."""
    build = tree / BUILD_FOLDER
    if not (build / "compile_commands.json").exists():
        subprocess.run(["cmake", "--preset", "default"], cwd=tree, check=True, stdout=subprocess.DEVNULL)
    files = production_files(tree, build)
    if arguments.files:
        files = [f for f in files if any(fnmatch.fnmatch(f, pattern) for pattern in arguments.files)]
    sites = []
    for file in files:
        sites.extend(find_sites(file, read_source(tree / file)))
    return files, sites


def changed_lines(tree, revision, files):
    """{file: the numbers of its lines added or changed since revision}."""
    diff = subprocess.run(["git", "diff", "--unified=0", "--no-color", revision, "--", *files], cwd=tree,
                          check=True, capture_output=True, text=True).stdout
    changed = {}
    file = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            file = line[len("+++ b/"):] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and file is not None:
            # @@ -a,b +c,d @@: d lines from c in the new file (d absent: 1).
            added = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            first, count = int(added.group(1)), int(added.group(2) or 1)
            changed.setdefault(file, set()).update(range(first, first + count))
    return changed


def main(argv):
    arguments = parse_arguments(argv)
    tree = arguments.tree.resolve()
    files, all_sites = select_sites(tree, arguments)
    # An entry of a file left out by --files is neither used nor stale; one
    # of a file that is no more is stale.
    every_file = production_files(tree, tree / BUILD_FOLDER)
    entries = [e for e in read_equivalents(tree / EQUIVALENTS) if e[0] in files or e[0] not in every_file]
    equivalent, stale = match_equivalents(all_sites, entries)
    for entry in stale:
        print(f"warning: no such mutant any more: {entry}", file=sys.stderr)
    if arguments.since:
        changed = changed_lines(tree, arguments.since, files)
        all_sites = [s for s in all_sites if s.line in changed.get(s.file, ())]
    if arguments.list:
        for site in all_sites:
            print(site.describe() + ("  (equivalent)" if site in equivalent else ""))
        return 0
    sites = all_sites
    if arguments.sample is not None:
        sites = random.Random(arguments.seed).sample(all_sites, min(arguments.sample, len(all_sites)))
        sites.sort(key=lambda s: (s.file, s.line, s.column))
    to_run = [s for s in sites if s not in equivalent]
    if not to_run:
        print("no mutant to run", file=sys.stderr)
        return 0
    print(f"{len(all_sites)} sites; running {len(to_run)}, {len(sites) - len(to_run)} on the equivalents list",
          file=sys.stderr)

    outcomes = run_in_trees(tree, to_run, arguments)
    summary(sites, outcomes, equivalent, sys.stdout)
    return 0


def run_in_trees(tree, sites, arguments):
    """The outcome of every site, run in this tree or in copies of it; every
    tree is as it was however this ends."""
    processes = Processes()
    trees = []
    scratch = None

    def on_signal(number, _frame):
        processes.end_all()
        raise KeyboardInterrupt(f"signal {number}")

    previous = {s: signal.signal(s, on_signal) for s in (signal.SIGINT, signal.SIGTERM)}
    try:
        jobs = max(1, arguments.jobs)
        parallel = max(1, (os.cpu_count() or 2) // jobs)
        if jobs == 1:
            trees.append(Tree(tree, processes, parallel))
        else:
            scratch = Path(tempfile.mkdtemp(prefix="chtconv-mutate-"))
            for number in range(jobs):
                copy_tree(tree, scratch / str(number))
                trees.append(Tree(scratch / str(number), processes, parallel))
        print("building and testing the unchanged tree" + ("s" if jobs > 1 else ""), file=sys.stderr)
        longest = prepare(trees)
        suite_timeout = arguments.timeout or 10 * longest + 60
        return run_mutants(trees, sites, suite_timeout, max(600, suite_timeout))
    finally:
        processes.end_all()
        for one in trees:
            one.restore()
        if scratch is not None:
            shutil.rmtree(scratch, ignore_errors=True)
        for number, handler in previous.items():
            signal.signal(number, handler)


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        print("interrupted; the tree is as it was", file=sys.stderr)
        sys.exit(130)
