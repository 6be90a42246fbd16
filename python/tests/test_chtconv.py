"""The module chtconv as a Python program uses it: the shipped files read
from bytes and from paths and written back byte for byte, cheats changed
as objects, findings with their lines, a cheat file built from a list."""
from pathlib import Path

import pytest

import chtconv

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
FIXTURES = ROOT / "tests" / "fixtures"

EXPORTS = [
    (EXAMPLES / "game.cht", b"game.CHT", EXAMPLES / "game__1.wrk", EXAMPLES / "game__1.txt"),
    (EXAMPLES / "classic.cht", b"classic.CHT", EXAMPLES / "classic__0.wrk", EXAMPLES / "classic__0.txt"),
    (FIXTURES / "ver1.cht", b"ver1.CHT", FIXTURES / "ver1__1.wrk", FIXTURES / "ver1__1.txt"),
]


@pytest.mark.parametrize("cht, shown, wrk, txt", EXPORTS, ids=lambda p: getattr(p, "name", None))
def test_writes_what_the_export_writes(cht, shown, wrk, txt):
    cheats = chtconv.read_cheat_file(cht.read_bytes())
    assert chtconv.write_work_file(cheats, shown) == wrk.read_bytes()
    assert chtconv.write_text_list(cheats) == txt.read_bytes()
    assert chtconv.write_cheat_file(chtconv.read_cheat_file(str(cht))) == cht.read_bytes()


def test_reads_and_writes_paths(tmp_path):
    cheats = chtconv.read_cheat_file(EXAMPLES / "game.cht")
    assert chtconv.write_cheat_file(cheats, tmp_path / "out.cht") is None
    assert (tmp_path / "out.cht").read_bytes() == (EXAMPLES / "game.cht").read_bytes()
    chtconv.write_work_file(cheats, b"game.CHT", tmp_path / "out.wrk")
    assert (tmp_path / "out.wrk").read_bytes() == (EXAMPLES / "game__1.wrk").read_bytes()
    read = chtconv.read_work_file(tmp_path / "out.wrk")
    assert [cheat.name for cheat in read.records] == [b"Lives", b"Money", b"HP-MAX"]


def test_cheats_are_objects_changed_in_place():
    cheats = chtconv.read_cheat_file(EXAMPLES / "game.cht")
    assert cheats.version == 1 and cheats.status == chtconv.CheatFileStatus.WHOLE
    lives = cheats.records[0]
    assert (lives.name, lives.text, lives.address, lives.value, lives.width) == (b"Lives", "Lives", 2048, 9, 1)
    lives.value = 99
    lives.text = "残機"
    assert cheats.records[0].name == "残機".encode("cp932")
    again = chtconv.read_cheat_file(chtconv.write_cheat_file(cheats))
    assert again.records[0].value == 99 and again.records[0].text == "残機"


def test_a_name_longer_than_its_field_is_refused():
    cheat = chtconv.Cheat()
    cheat.name = b"x" * 34
    with pytest.raises(ValueError):
        cheat.name = b"x" * 35
    assert cheat.name == b"x" * 34


def test_a_work_file_changed_becomes_a_cheat_file():
    read = chtconv.read_work_file(EXAMPLES / "game__1.wrk")
    assert list(read.findings) == []
    read.records[0].value = 0x63
    cheats = chtconv.CheatFile(read.records)
    written = chtconv.read_cheat_file(chtconv.write_cheat_file(cheats))
    assert [c.value for c in written.records] == [0x63] + [c.value for c in read.records][1:]


def test_findings_have_kinds_and_lines():
    read = chtconv.read_work_file(b"#VER1\n#cht=x\nName\nabc\n0x05\n012\n")
    assert [(f.kind, f.line) for f in read.findings] == [(chtconv.FindingKind.NO_NUMBER, 4)]
    listed = chtconv.read_text_list(b"# a comment\n10-9-1-x\n")
    assert [(f.kind, f.line) for f in listed.findings] == [(chtconv.FindingKind.BYTE_COUNT_OUT_OF_RANGE, 2)]


def test_a_cheat_file_built_from_a_list():
    cheats = chtconv.CheatFile([chtconv.Cheat(b"A", 16, 0x1234), chtconv.Cheat(b"B", 32, 7, hex_view=1)])
    cheats.records[0].width = 2
    data = chtconv.write_cheat_file(cheats)
    assert data[:8] == b"\x01\x00\x00\x00\x02\x00\x00\x00" and len(data) == 16 + 2 * 48
    assert chtconv.write_text_list(cheats) == b"0010-2-1234-A\r\n0020-1-7-B\r\n"


def test_a_damaged_file_says_what_is_wrong():
    assert chtconv.read_cheat_file(b"").status == chtconv.CheatFileStatus.NOT_A_CHEAT_FILE
    unknown = chtconv.read_cheat_file(b"\x02" + b"\x00" * 15)
    assert unknown.status == chtconv.CheatFileStatus.UNKNOWN_VERSION and len(unknown.records) == 0
    short = chtconv.read_cheat_file((EXAMPLES / "game.cht").read_bytes()[:-1])
    assert short.status == chtconv.CheatFileStatus.FEWER_RECORDS and len(short.records) == 2
