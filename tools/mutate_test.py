#!/usr/bin/env python3
"""Tests of the mutation run: where it finds sites, how it counts what the
suite does with a mutant, and that the tree is as it was after an interrupt.

The runs use a tree of their own: one small source file, a build.ninja and a
CTestTestfile.cmake written by hand, whose build and suite react to the
mutant in the file, so that each outcome is seen in a second.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import mutate  # pylint: disable=wrong-import-position

MUTATE = Path(__file__).resolve().parent / "mutate.py"


class FindSitesTest(unittest.TestCase):
    def sites(self, code):
        return [(s.line, s.original, s.mutated_line().strip()) for s in mutate.find_sites("x.cc", code)]

    def test_finds_each_operator_and_its_swap(self):
        code = textwrap.dedent("""\
            bool f(int a, int b, bool c) {
              return a == b || a != b && c;
            }
            int g(int a) { return a < 1 ? a + 1 : a - 1; }
            bool h(int a) { return a <= 2 || a > 3 || a >= 4 || true || false; }
            bool k(int a) { return a > 0 &&
                                   a < 9; }
            """)
        self.assertEqual(self.sites(code), [
            (2, "==", "return a != b || a != b && c;"),
            (2, "||", "return a == b && a != b && c;"),
            (2, "!=", "return a == b || a == b && c;"),
            (2, "&&", "return a == b || a != b || c;"),
            (4, "<", "int g(int a) { return a <= 1 ? a + 1 : a - 1; }"),
            (4, "+", "int g(int a) { return a < 1 ? a - 1 : a - 1; }"),
            (4, "-", "int g(int a) { return a < 1 ? a + 1 : a + 1; }"),
            (5, "<=", "bool h(int a) { return a < 2 || a > 3 || a >= 4 || true || false; }"),
            (5, "||", "bool h(int a) { return a <= 2 && a > 3 || a >= 4 || true || false; }"),
            (5, ">", "bool h(int a) { return a <= 2 || a >= 3 || a >= 4 || true || false; }"),
            (5, "||", "bool h(int a) { return a <= 2 || a > 3 && a >= 4 || true || false; }"),
            (5, ">=", "bool h(int a) { return a <= 2 || a > 3 || a > 4 || true || false; }"),
            (5, "||", "bool h(int a) { return a <= 2 || a > 3 || a >= 4 && true || false; }"),
            (5, "true", "bool h(int a) { return a <= 2 || a > 3 || a >= 4 || false || false; }"),
            (5, "||", "bool h(int a) { return a <= 2 || a > 3 || a >= 4 || true && false; }"),
            (5, "false", "bool h(int a) { return a <= 2 || a > 3 || a >= 4 || true || true; }"),
            (6, ">", "bool k(int a) { return a >= 0 &&"),
            (6, "&&", "bool k(int a) { return a > 0 ||"),
            (7, "<", "a <= 9; }"),
        ])

    def test_passes_over_what_is_not_an_operator_of_the_code(self):
        code = textwrap.dedent("""\
            #include <vector>
            #define CHECK(a) (a == 1 && \\
                              a != 2)
            // a == b, true
            /* a < b
               || false */
            const char* s = "a == b \\" && true";
            const char* r = R"x(a < b )" == 1)x";
            char c = '<'; char d = '\\''; char q = '"'; auto u = f(" == ");
            std::vector<std::pair<int, int>> v;
            int w = p->q << 2 >> 1;
            auto o = a <=> b;
            void take(std::string&& s, auto&& t);
            template <typename T> bool z = true;
            static_assert(sizeof(int) == 4);
            int k = 1'000 + 10 - 1.5 + -1 + x + 1;
            int m = n += 1;
            """)
        self.assertEqual(self.sites(code), [(16, "+", "int k = 1'000 + 10 - 1.5 + -1 + x - 1;")])


class MatchEquivalentsTest(unittest.TestCase):
    CODE = textwrap.dedent("""\
        bool a() { return x; }
        bool b() {
          return true;
        }
        bool c() {
          return true;
        }
        bool d(int n) { return n < 3; }
        """)

    def matched(self, entries):
        sites = mutate.find_sites("x.cc", self.CODE)
        equivalent, stale = mutate.match_equivalents(sites, [("x.cc", line, text, "why") for line, text in entries])
        return sorted(s.line for s in equivalent), len(stale)

    def test_a_text_found_once_is_known_wherever_its_line_went(self):
        self.assertEqual(self.matched([(40, "bool d(int n) { return n <= 3; }")]), ([8], 0))

    def test_a_text_found_twice_is_known_only_at_its_line(self):
        self.assertEqual(self.matched([(6, "return false;")]), ([6], 0))
        # The entry of a line that is gone takes neither of its look-alikes.
        self.assertEqual(self.matched([(5, "return false;")]), ([], 1))


class Project:
    """A tree of one source file whose build and suite react to its mutants:
    `a != b` fails the suite, `c >= 0` fails the build, `k <= n` hangs the
    suite, `return false` passes it."""

    SOURCE = textwrap.dedent("""\
        // The operators below, one per line.
        bool equal(int a, int b) { return a == b; }
        bool yes() { return true; }
        bool positive(int c) { return c > 0; }
        void count(int k, int n) { while (k < n) ++k; }
        """)

    def __init__(self, root):
        self.root = root
        source = root / "src/formats/a.cc"
        source.parent.mkdir(parents=True)
        source.write_text(self.SOURCE)
        (root / "src/formats/a_test.cc").write_text("bool t() { return 1 == 1; }\n")
        (root / ".gitignore").write_text("/build/\n")
        (root / "suite.sh").write_text(textwrap.dedent("""\
            a=src/formats/a.cc
            if grep -q 'a != b' "$a"; then exit 1; fi
            if grep -q 'k <= n' "$a"; then sleep 60; fi
            exit 0
            """))
        (root / "compile.sh").write_text("! grep -q 'c >= 0' \"$1\"\n")
        (root / "CMakeLists.txt").write_text(textwrap.dedent("""\
            cmake_minimum_required(VERSION 3.20)
            project(tree LANGUAGES NONE)
            set(a ${CMAKE_SOURCE_DIR}/src/formats/a.cc)
            add_custom_command(OUTPUT a.o DEPENDS ${a}
                               COMMAND sh ${CMAKE_SOURCE_DIR}/compile.sh ${a} COMMAND ${CMAKE_COMMAND} -E touch a.o)
            add_custom_target(objects ALL DEPENDS a.o)
            enable_testing()
            add_test(NAME suite COMMAND sh ${CMAKE_SOURCE_DIR}/suite.sh WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
            """))
        (root / "CMakePresets.json").write_text(json.dumps({
            "version": 6,
            "configurePresets": [{"name": "default", "generator": "Ninja", "binaryDir": "${sourceDir}/build/default"}],
        }))
        subprocess.run(["cmake", "--preset", "default"], cwd=root, check=True, capture_output=True)
        # A language-less project has no compile commands: these stand for
        # the ones of a real build, a test among them.
        build = root / mutate.BUILD_FOLDER
        (build / "compile_commands.json").write_text(json.dumps([
            {"directory": str(build), "file": "../../src/formats/a.cc", "command": "c++ -c a.cc"},
            {"directory": str(build), "file": "../../src/formats/a_test.cc", "command": "c++ -c a_test.cc"},
        ]))
        git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-c", "init.defaultBranch=main"]
        for command in (["init", "-q"], ["add", "-A"], ["commit", "-q", "-m", "tree"]):
            subprocess.run(git + command, cwd=root, check=True, capture_output=True)

    def status(self):
        return subprocess.run(["git", "status", "--porcelain"], cwd=self.root, check=True, capture_output=True,
                              text=True).stdout

    def start(self, *arguments):
        return subprocess.Popen([sys.executable, str(MUTATE), "--tree", str(self.root), *arguments],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)


def missing_tools():
    return [tool for tool in ("git", "ninja", "cmake", "ctest") if shutil.which(tool) is None]


@unittest.skipIf(missing_tools(), f"needs git, ninja and CMake; missing {missing_tools()}")
class RunTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="mutate-test-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.project = Project(self.scratch / "tree")

    def test_counts_each_outcome_and_prints_the_survivor(self):
        for jobs in ("1", "2"):
            with self.subTest(jobs=jobs):
                run = self.project.start("--all", "--timeout", "3", "--jobs", jobs)
                out, err = run.communicate(timeout=120)
                self.assertEqual(run.returncode, 0, err)
                self.assertEqual(out.splitlines()[:3], [
                    "Survivors:",
                    "src/formats/a.cc:3: bool yes() { return false; }",
                    "",
                ])
                self.assertIn("\nall      ", "\n" + "\n".join(out.splitlines()[3:]))
                rows = {line.split()[0]: line.split()[1:] for line in out.splitlines()[4:6]}
                # Two caught (one of them by its timeout) of three that build;
                # the fourth did not build.
                self.assertEqual(rows["all"], ["2/3", "(66.7", "%)", "1", "1", "0"])
                self.assertEqual(self.project.status(), "")

    def test_skips_the_mutants_on_the_equivalents_list(self):
        equivalents = self.project.root / mutate.EQUIVALENTS
        equivalents.parent.mkdir()
        # Its line is out of date: the entry is known by its text.
        equivalents.write_text("# Why each is equivalent.\n"
                               "src/formats/a.cc:30: bool yes() { return false; } -- nothing asks\n"
                               "src/formats/a.cc:9: bool gone() { return false; } -- its line is no more\n")
        run = self.project.start("--all", "--timeout", "3", "--files", "src/formats/*")
        out, err = run.communicate(timeout=120)
        self.assertEqual(run.returncode, 0, err)
        self.assertNotIn("Survivors:", out)
        self.assertIn("2/2 (100.0 %)", out)
        self.assertEqual(out.splitlines()[1].split()[-1], "1")
        self.assertIn("warning: no such mutant any more: src/formats/a.cc:9: bool gone()", err)

    def test_since_a_revision_runs_only_the_lines_changed(self):
        source = self.project.root / "src/formats/a.cc"
        source.write_text(Project.SOURCE.replace("return true;", "return true && true;"))
        run = self.project.start("--list", "--since", "HEAD")
        out, err = run.communicate(timeout=60)
        self.assertEqual(run.returncode, 0, err)
        self.assertEqual(out.splitlines(), [
            "src/formats/a.cc:3: bool yes() { return false && true; }",
            "src/formats/a.cc:3: bool yes() { return true || true; }",
            "src/formats/a.cc:3: bool yes() { return true && false; }",
        ])
        source.write_text(Project.SOURCE)

    def test_an_interrupt_leaves_the_tree_as_it_was(self):
        source = self.project.root / "src/formats/a.cc"
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number.name):
                run = self.project.start("--all", "--timeout", "100", "--files", "*/a.cc")
                deadline = time.monotonic() + 60
                while "k <= n" not in source.read_text():
                    if run.poll() is not None:
                        self.fail(f"the run ended first: {run.communicate()[1]}")
                    self.assertLess(time.monotonic(), deadline, "the hanging mutant never came")
                    time.sleep(0.05)
                run.send_signal(number)
                _, err = run.communicate(timeout=60)
                self.assertEqual(run.returncode, 130, err)
                self.assertEqual(source.read_text(), Project.SOURCE)
                self.assertEqual(self.project.status(), "")


if __name__ == "__main__":
    # 77 tells CTest that a part could not run here.
    outcome = unittest.main(exit=False).result
    sys.exit(1 if not outcome.wasSuccessful() else 77 if outcome.skipped else 0)
