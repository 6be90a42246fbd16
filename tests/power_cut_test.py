#!/usr/bin/env python3
"""A power cut after any file-system operation of a real run leaves every file
old or new, and a finished run survives a power cut.

Each scenario runs the converter under strace in a fresh folder and replays
the recorded system calls on a conservative model of a disk:

- what was in the folder before the run is on the disk;
- bytes written to a file reach the disk only with an fsync or fdatasync of
  that file (or sync, syncfs) after the last write; sync_file_range only
  starts the writing and promises nothing;
- a name given, replaced or removed (a create, link, rename or unlink)
  reaches the disk only once its folder is flushed (an fsync of a
  descriptor of the folder, or sync, syncfs).

After every operation the power is cut: any subset of the names not yet on
the disk may have reached it (each rename whole), and a file whose bytes
are not on the disk may hold none, part or all of them.  For every cut each
name of the folder must hold its old bytes, its new ones, or be absent if it
was absent before; an import's old cheat file must be at the cheat file's
name or at the backup's; and once the program has ended, what is on the disk
alone must hold every name's new bytes.

Usage: power_cut_test.py CHTCONV.  Exits 0 when every scenario holds, 1 when
one does not, 77 (skipped) where strace is missing or may not trace.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
ABSENT = "absent"
PARTIAL = "partial"
MOST_PENDING_PER_GROUP = 14
MOST_LINES_PER_SCENARIO = 6


class ModelError(Exception):
    """The trace holds something the model cannot account for."""


# ---------------------------------------------------------------- fixtures


def ver1_record(name, address, value, option=0, hex_view=1, width=0):
    flags = bytes([option, hex_view, width, 0])
    return name.encode()[:34].ljust(36, b"\0") + struct.pack("<II", address, value) + flags


def cheat_file(*records):
    return struct.pack("<IIII", 1, len(records), 0, 0) + b"".join(records)


def work_file(*cheats):
    lines = ["#VER1"]
    for name, address, value in cheats:
        lines += [name, str(address), "0x%02x" % value, "010"]
    return ("\r\n".join(lines) + "\r\n").encode()


OLD_CHEAT = cheat_file(ver1_record("Old", 16, 1))
OLDER_BACKUP = cheat_file(ver1_record("Older", 32, 2))


def scenario(title, files, argument, outputs, keeps=(), most_refreshed=None):
    """outputs: the names the run must write; keeps: (cheat file, backup) pairs; most_refreshed: how many
    of those pairs a cut may leave with the backup refreshed and the cheat file old (unbounded: None)."""
    return {"title": title, "files": files, "argument": argument, "outputs": outputs, "keeps": list(keeps),
            "most_refreshed": most_refreshed}


# Imports of a pattern are named in runs of this many; a cut inside a run may
# leave each of them with a refreshed backup beside its old cheat file.
NAMING_RUN = 16
MANY = 40
# A group holds at most 128 conversions.
TWO_GROUPS = 130


SCENARIOS = [
    scenario("import over a cheat file and its older backup",
             {"g.wrk": work_file(("Lives", 2048, 9), ("Money", 4096, 7)), "g.cht": OLD_CHEAT,
              "g.cht.bak": OLDER_BACKUP},
             "g.wrk", ["g.cht", "g.cht.bak"], keeps=[("g.cht", "g.cht.bak")]),
    scenario("import of a text list with no cheat file", {"g.txt": b"800-1-9-Lives\r\n1000-2-270f-Money\r\n"}, "g.txt",
             ["g.cht"]),
    scenario("export over older outputs",
             {"g.cht": cheat_file(ver1_record("Lives", 2048, 9), ver1_record("Money", 4096, 9999, 0, 0, 1)),
              "g__1.wrk": b"older work file\r\n", "g__1.txt": b"older text list\r\n"},
             "g.cht", ["g__1.wrk", "g__1.txt"]),
    scenario("export into an empty folder", {"g.cht": cheat_file(ver1_record("Lives", 2048, 9))}, "g.cht",
             ["g__1.wrk", "g__1.txt"]),
    scenario("pattern export of three cheat files",
             {"a.cht": cheat_file(ver1_record("A", 1, 1)), "b.cht": cheat_file(ver1_record("B", 2, 2)),
              "c.cht": cheat_file(ver1_record("C", 3, 3)), "b__1.txt": b"older text list\r\n"},
             "*.cht", [stem + "__1." + kind for stem in "abc" for kind in ("wrk", "txt")]),
    scenario("pattern import of two work files over their cheat files",
             {"d.wrk": work_file(("D", 4, 4)), "e.wrk": work_file(("E", 5, 5)), "d.cht": OLD_CHEAT,
              "e.cht": cheat_file(ver1_record("OldE", 6, 6)), "d.cht.bak": OLDER_BACKUP},
             "*.wrk", ["d.cht", "d.cht.bak", "e.cht", "e.cht.bak"],
             keeps=[("d.cht", "d.cht.bak"), ("e.cht", "e.cht.bak")]),
    scenario("pattern import of %d text lists over cheat files with older backups" % MANY,
             {name: data for i in range(MANY)
              for name, data in (("t%02d.txt" % i, b"800-1-9-Lives\r\n"), ("t%02d.cht" % i, OLD_CHEAT),
                                 ("t%02d.cht.bak" % i, OLDER_BACKUP))},
             "*.txt", ["t%02d.cht" % i for i in range(MANY)],
             keeps=[("t%02d.cht" % i, "t%02d.cht.bak" % i) for i in range(MANY)], most_refreshed=NAMING_RUN),
    # More than a group: the second group is converted and flushed while
    # the first is named.
    scenario("pattern import of %d text lists with no cheat files" % TWO_GROUPS,
             {"u%03d.txt" % i: b"800-1-9-Lives\r\n" for i in range(TWO_GROUPS)},
             "*.txt", ["u%03d.cht" % i for i in range(TWO_GROUPS)]),
]

# ---------------------------------------------------------- trace parsing


def unquoted(text, start=0):
    """(index, character, depth of brackets after it) for each character of
    text from start that is not inside a quoted string."""
    depth, quoted, i = 0, False, start
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\":
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
        else:
            if c in "([{":
                depth += 1
            elif c in ")]}":
                depth -= 1
            yield i, c, depth
        i += 1


def split_arguments(text):
    """The top-level comma-separated arguments of a call, as text."""
    parts, start = [], 0
    for i, c, depth in unquoted(text):
        if c == "," and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    if text[start:].strip():
        parts.append(text[start:].strip())
    return parts


def closing_paren(text, opening):
    for i, c, depth in unquoted(text, opening):
        if c == ")" and depth == 0:
            return i
    raise ModelError("unbalanced line: " + text[:120])


def decode_string(argument):
    """Bytes of a string argument printed with strace -xx."""
    if argument.endswith("..."):
        raise ModelError("a string was cut short in the trace")
    if not (argument.startswith('"') and argument.endswith('"')):
        raise ModelError("not a string: " + argument[:60])
    body, out, i = argument[1:-1], bytearray(), 0
    while i < len(body):
        if body[i] == "\\" and body[i + 1] == "x":
            out.append(int(body[i + 2:i + 4], 16))
            i += 4
        elif body[i] == "\\":
            out += {"n": b"\n", "t": b"\t", "\\": b"\\", '"': b'"'}.get(body[i + 1], body[i + 1].encode())
            i += 2
        else:
            out += body[i].encode()
            i += 1
    return bytes(out)


def parse_line(line):
    """(name, arguments, return value or None for a failed call)."""
    opening = line.index("(")
    name = line[:opening]
    closing = closing_paren(line, opening)
    arguments = split_arguments(line[opening + 1:closing])
    result = line[closing + 1:].strip()
    if not result.startswith("="):
        raise ModelError("no result: " + line[:120])
    value = result[1:].split()[0]
    if value == "?":
        return name, arguments, 0
    number = int(value, 0)
    return name, arguments, (None if number < 0 else number)


def read_trace(path):
    """(pid, call text) in the order the calls ended; unfinished calls joined.  A close frees its
    descriptor as it starts, so that another thread's open may take the number before the close
    ends: a close is taken where it starts."""
    unfinished, calls = {}, []
    with open(path, encoding="latin-1") as trace:
        for raw in trace:
            pid_text, _, text = raw.rstrip("\n").partition(" ")
            text = text.strip()
            if not pid_text.isdigit() or text.startswith(("---", "+++")):
                continue
            pid = int(pid_text)
            if text.endswith("<unfinished ...>"):
                unfinished[pid] = text[:-len("<unfinished ...>")].rstrip()
                if unfinished[pid].startswith("close("):
                    calls.append((pid, unfinished[pid] + ") = 0"))
                continue
            if text.startswith("<..."):
                started = unfinished.pop(pid)
                if started.startswith("close("):
                    continue
                text = started + text[text.index("resumed>") + len("resumed>"):]
            calls.append((pid, text))
    return calls


# ------------------------------------------------------------------ model


class Inode:
    def __init__(self, kind="file", data=b"", on_disk=True):
        self.kind = kind
        self.data = bytearray(data)
        self.durable = bytes(data) if on_disk else b""

    def contents(self):
        """What the file could hold after a power cut now."""
        if self.kind != "file":
            return {self.kind}
        now = bytes(self.data)
        return {now} if now == self.durable else {self.durable, now, PARTIAL}


class OpenFile:
    """An open file description: what dup shares."""

    def __init__(self, kind, inode=None, path=None, append=False):
        self.kind, self.inode, self.path, self.offset, self.append = kind, inode, path, 0, append


class NameChange:
    def __init__(self, seq, effects, folders, text):
        self.seq, self.effects, self.waiting, self.text = seq, effects, set(folders), text

    @property
    def durable(self):
        return not self.waiting


class Process:
    def __init__(self, cwd, files):
        self.cwd, self.files = cwd, files  # files: fd -> [OpenFile, close_on_exec]


class Disk:
    def __init__(self, folder, initial):
        self.folder = folder
        self.initial = dict(initial)  # path -> Inode, all on the disk
        self.names = dict(initial)
        self.folders = {folder}
        self.changes = []
        self.outside = {}
        # Every file the run made, named or not: sync flushes them all.
        self.made = []

    def new_file(self):
        inode = Inode(on_disk=False)
        self.made.append(inode)
        return inode

    # Names -------------------------------------------------------------
    def inside(self, path):
        return path == self.folder or path.startswith(self.folder + "/")

    def rename_effects(self, old, new, text):
        if not (self.inside(old) and self.inside(new)):
            raise ModelError("a rename outside the folder: " + text)
        inode = self.names.get(old)
        if inode is None:
            raise ModelError("a rename of a name the model does not have: " + text)
        self.change({old: None, new: inode}, text)

    def change(self, effects, text):
        for path, inode in effects.items():
            if not self.inside(path):
                raise ModelError("a name changed outside the folder: " + text)
            if inode is None:
                self.names.pop(path, None)
            else:
                self.names[path] = inode
        folders = {os.path.dirname(path) for path in effects}
        self.changes.append(NameChange(len(self.changes), effects, folders, text))

    def flush_folder(self, path):
        for change in self.changes:
            change.waiting.discard(path)

    def flush_all(self):
        for change in self.changes:
            change.waiting.clear()
        for inode in list(self.initial.values()) + self.made:
            inode.durable = bytes(inode.data)

    def bindings(self, group):
        """Every way the names of group could be bound after a cut now."""
        touching = [c for c in self.changes if any(path in c.effects for path in group)]
        pending = [c for c in touching if not c.durable]
        if len(pending) > MOST_PENDING_PER_GROUP:
            raise ModelError("too many name changes waiting for a flush to try them all")
        durable = [c for c in touching if c.durable]
        ways = []
        for mask in range(1 << len(pending)):
            chosen = durable + [c for bit, c in enumerate(pending) if mask >> bit & 1]
            ways.append(self.bound(group, sorted(chosen, key=lambda c: c.seq)))
        return ways

    def bound(self, group, changes):
        binding = {path: self.initial.get(path) for path in group}
        for change in changes:
            for path in group:
                if path in change.effects:
                    binding[path] = change.effects[path]
        return binding

    def durable_names(self):
        everything = set(self.initial) | {p for c in self.changes for p in c.effects}
        return self.bound(everything, [c for c in self.changes if c.durable])

    # Files outside the folder are only read ------------------------------
    def outside_file(self, path):
        return self.outside.setdefault(path, Inode("outside"))


def flags_of(argument):
    return set(argument.split("|"))


class Replay:
    """Applies the recorded calls to the disk model."""

    IGNORED = {
        "mmap", "munmap", "mprotect", "mremap", "brk", "madvise", "arch_prctl", "set_tid_address",
        "set_robust_list", "rseq", "prlimit64", "getrandom", "rt_sigaction", "rt_sigprocmask", "rt_sigreturn",
        "sigaltstack", "futex", "exit_group", "exit", "getpid", "gettid", "getppid", "getuid", "geteuid",
        "getgid", "getegid", "getgroups", "getresuid", "getresgid", "access", "faccessat", "faccessat2",
        "newfstatat", "fstat", "stat", "lstat", "statx", "statfs", "fstatfs", "readlink", "readlinkat",
        "getdents64", "getdents", "getcwd", "uname", "sysinfo", "clock_gettime", "clock_getres",
        "clock_nanosleep", "nanosleep", "gettimeofday", "time", "sched_getaffinity", "sched_yield", "kill",
        "tgkill", "tkill", "poll", "ppoll", "select", "pselect6", "wait4", "waitid", "getxattr", "lgetxattr",
        "fgetxattr", "listxattr", "llistxattr", "flistxattr", "fadvise64", "readahead", "mincore",
        "membarrier", "capget", "prctl", "umask", "getrusage", "times", "pread64", "preadv", "preadv2",
        "sync_file_range", "alarm", "setitimer", "getitimer", "timer_create", "timer_settime", "timer_delete",
        "pause", "restart_syscall", "sched_getparam", "sched_getscheduler", "getpgrp", "getpgid", "getsid",
        "setpgid", "flock",
        # What a file's data and names are does not change with its
        # permission bits, owner, attributes or times.
        "fchmod", "fchmodat", "fchmodat2", "chmod", "fchown", "fchownat", "chown", "lchown", "fsetxattr",
        "setxattr", "lsetxattr", "fremovexattr", "removexattr", "lremovexattr", "utimensat", "futimesat",
        "utimes", "utime",
    }

    def __init__(self, disk, cwd):
        self.disk = disk
        self.processes = {}
        self.first_cwd = cwd
        # Standard input, output and error are not files of the folder.
        self.console = OpenFile("console")

    def process(self, pid):
        if pid not in self.processes:
            if self.processes:
                # A thread may make its first call before the trace shows
                # its clone returning: it shares the program's descriptors.
                first = next(iter(self.processes.values()))
                self.processes[pid] = Process(first.cwd, first.files)
                return self.processes[pid]
            files = {fd: [self.console, False] for fd in (0, 1, 2)}
            self.processes[pid] = Process(self.first_cwd, files)
        return self.processes[pid]

    def apply(self, pid, name, arguments, result):
        """Applies one call; True when it may change what a cut leaves."""
        process = self.process(pid)
        if result is None:
            return False
        if name in self.IGNORED:
            return False
        handler = getattr(self, "call_" + name, None)
        if handler is None:
            raise ModelError("a system call the model does not know: " + name)
        return bool(handler(process, arguments, result))

    # Paths and descriptors ---------------------------------------------
    def path(self, process, dirfd, argument):
        relative = os.fsdecode(decode_string(argument))
        if relative.startswith("/"):
            return os.path.normpath(relative)
        base = process.cwd if dirfd == "AT_FDCWD" else self.open_file(process, dirfd).path
        if base is None:
            raise ModelError("a path relative to a descriptor that is not a folder")
        return os.path.normpath(os.path.join(base, relative))

    def open_file(self, process, fd):
        entry = process.files.get(int(fd))
        if entry is None:
            raise ModelError("a descriptor the model does not have: " + fd)
        return entry[0]

    def file_inode(self, process, fd, what):
        opened = self.open_file(process, fd)
        if opened.kind == "console":
            return None
        if opened.kind != "file" or opened.inode.kind == "outside":
            raise ModelError(what + " on something other than a file of the folder")
        return opened.inode

    def inode_of_path(self, process, path):
        link = path.split("/")
        if len(link) == 5 and link[1:4] == ["proc", "self", "fd"]:
            return self.file_inode(process, link[4], "a link of /proc/self/fd")
        if path not in self.disk.names:
            raise ModelError("a name the model does not have: " + path)
        return self.disk.names[path]

    def is_folder(self, path):
        if self.disk.inside(path):
            return path in self.disk.folders
        return os.path.isdir(path)

    def call_openat(self, process, arguments, fd):
        path = self.path(process, arguments[0], arguments[1])
        return self.open_path(process, path, flags_of(arguments[2]), fd)

    def call_open(self, process, arguments, fd):
        return self.open_path(process, self.path(process, "AT_FDCWD", arguments[0]), flags_of(arguments[1]), fd)

    def call_creat(self, process, arguments, fd):
        path = self.path(process, "AT_FDCWD", arguments[0])
        return self.open_path(process, path, {"O_WRONLY", "O_CREAT", "O_TRUNC"}, fd)

    def open_path(self, process, path, flags, fd):
        close_on_exec = "O_CLOEXEC" in flags
        if "O_TMPFILE" in flags:
            process.files[fd] = [OpenFile("file", self.disk.new_file()), close_on_exec]
            return False
        if self.is_folder(path):
            process.files[fd] = [OpenFile("folder", path=path), close_on_exec]
            return False
        if not self.disk.inside(path):
            writing = bool(flags & {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC"})
            if writing and path not in ("/dev/null", "/dev/tty"):
                raise ModelError("a file outside the folder opened for writing: " + path)
            process.files[fd] = [OpenFile("console" if writing else "file", self.disk.outside_file(path)),
                                 close_on_exec]
            return False
        changed = False
        inode = self.disk.names.get(path)
        if inode is None:
            if "O_CREAT" not in flags:
                raise ModelError("a name the model does not have was opened: " + path)
            inode = self.disk.new_file()
            self.disk.change({path: inode}, "create " + self.shown(path))
            changed = True
        elif "O_TRUNC" in flags and inode.data:
            del inode.data[:]
            changed = True
        process.files[fd] = [OpenFile("file", inode, append="O_APPEND" in flags), close_on_exec]
        return changed

    def call_close(self, process, arguments, _result):
        process.files.pop(int(arguments[0]), None)

    def call_dup(self, process, arguments, fd):
        process.files[fd] = [self.open_file(process, arguments[0]), False]

    def call_dup2(self, process, arguments, fd):
        self.call_dup(process, arguments, fd)

    def call_dup3(self, process, arguments, fd):
        process.files[fd] = [self.open_file(process, arguments[0]), "O_CLOEXEC" in arguments[2]]

    def call_fcntl(self, process, arguments, result):
        command = arguments[1]
        if command in ("F_DUPFD", "F_DUPFD_CLOEXEC"):
            process.files[result] = [self.open_file(process, arguments[0]), command == "F_DUPFD_CLOEXEC"]
        elif command == "F_SETFD":
            process.files[int(arguments[0])][1] = "FD_CLOEXEC" in arguments[2]
        elif command == "F_SETFL":
            self.open_file(process, arguments[0]).append = "O_APPEND" in arguments[2]

    def call_ioctl(self, process, arguments, _result):
        if self.open_file(process, arguments[0]).kind == "file" and arguments[1] not in ("TCGETS", "FIONREAD"):
            raise ModelError("an ioctl on a file the model does not know: " + arguments[1])

    def new_descriptors(self, process, arguments):
        for fd in arguments[0].strip("[]").split(","):
            process.files[int(fd)] = [OpenFile("other"), False]

    def call_pipe(self, process, arguments, _result):
        self.new_descriptors(process, arguments)

    def call_pipe2(self, process, arguments, _result):
        self.new_descriptors(process, arguments)

    def call_eventfd2(self, process, _arguments, fd):
        process.files[fd] = [OpenFile("other"), False]

    # Processes -------------------------------------------------------------
    def call_clone(self, process, arguments, child):
        if child in self.processes:
            return  # a thread already met
        shared = any("CLONE_FILES" in argument for argument in arguments)
        files = process.files if shared else {fd: list(entry) for fd, entry in process.files.items()}
        self.processes[child] = Process(process.cwd, files)

    def call_clone3(self, process, arguments, child):
        self.call_clone(process, arguments, child)

    def call_fork(self, process, arguments, child):
        self.call_clone(process, arguments, child)

    def call_vfork(self, process, arguments, child):
        self.call_clone(process, arguments, child)

    def call_execve(self, process, _arguments, _result):
        for fd in [fd for fd, entry in process.files.items() if entry[1]]:
            del process.files[fd]

    def call_chdir(self, process, arguments, _result):
        process.cwd = self.path(process, "AT_FDCWD", arguments[0])

    def call_fchdir(self, process, arguments, _result):
        process.cwd = self.open_file(process, arguments[0]).path

    # Reading moves the offset ---------------------------------------------
    def call_read(self, process, arguments, count):
        self.open_file(process, arguments[0]).offset += count

    def call_readv(self, process, arguments, count):
        self.call_read(process, arguments, count)

    def call_lseek(self, process, arguments, offset):
        self.open_file(process, arguments[0]).offset = offset

    # Data ------------------------------------------------------------------
    def put(self, opened, data, offset=None):
        inode = opened.inode
        if offset is None:
            offset = len(inode.data) if opened.append else opened.offset
            opened.offset = offset + len(data)
        if offset > len(inode.data):
            inode.data.extend(bytes(offset - len(inode.data)))
        inode.data[offset:offset + len(data)] = data
        return True

    def writable(self, process, fd):
        opened = self.open_file(process, fd)
        if opened.kind in ("console", "other"):
            return None
        self.file_inode(process, fd, "a write")
        return opened

    def call_write(self, process, arguments, count):
        opened = self.writable(process, arguments[0])
        return opened is not None and self.put(opened, decode_string(arguments[1])[:count])

    def call_pwrite64(self, process, arguments, count):
        opened = self.writable(process, arguments[0])
        return opened is not None and self.put(opened, decode_string(arguments[1])[:count], int(arguments[3]))

    def vector(self, argument):
        pieces = argument.split("iov_base=")[1:]
        return b"".join(decode_string(piece.split(", iov_len=")[0]) for piece in pieces)

    def call_writev(self, process, arguments, count):
        opened = self.writable(process, arguments[0])
        return opened is not None and self.put(opened, self.vector(arguments[1])[:count])

    def call_pwritev(self, process, arguments, count):
        opened = self.writable(process, arguments[0])
        return opened is not None and self.put(opened, self.vector(arguments[1])[:count], int(arguments[3]))

    def call_pwritev2(self, process, arguments, count):
        return self.call_pwritev(process, arguments, count)

    def copy(self, process, source_fd, source_offset, target_fd, target_offset, count):
        source = self.open_file(process, source_fd)
        if source.kind != "file" or source.inode.kind != "file":
            raise ModelError("a copy from something other than a file of the folder")
        start = source.offset if source_offset == "NULL" else int(source_offset.strip("[]").split("]")[0])
        if source_offset == "NULL":
            source.offset += count
        data = bytes(source.inode.data[start:start + count])
        target = self.writable(process, target_fd)
        if target is None:
            return False
        where = None if target_offset == "NULL" else int(target_offset.strip("[]").split("]")[0])
        return self.put(target, data, where)

    def call_copy_file_range(self, process, arguments, count):
        return self.copy(process, arguments[0], arguments[1], arguments[2], arguments[3], count)

    def call_sendfile(self, process, arguments, count):
        return self.copy(process, arguments[1], arguments[2], arguments[0], "NULL", count)

    def call_ftruncate(self, process, arguments, _result):
        inode = self.file_inode(process, arguments[0], "a truncation")
        return inode is not None and self.resize(inode, int(arguments[1]))

    def call_truncate(self, process, arguments, _result):
        return self.resize(self.inode_of_path(process, self.path(process, "AT_FDCWD", arguments[0])),
                           int(arguments[1]))

    def call_fallocate(self, process, arguments, _result):
        inode = self.file_inode(process, arguments[0], "an allocation")
        end = int(arguments[2]) + int(arguments[3])
        if arguments[1] != "0":
            raise ModelError("an fallocate mode the model does not know: " + arguments[1])
        return inode is not None and self.resize(inode, max(end, len(inode.data)))

    def resize(self, inode, size):
        if size < len(inode.data):
            del inode.data[size:]
        else:
            inode.data.extend(bytes(size - len(inode.data)))
        return True

    def call_mmap(self, process, arguments, _result):
        shared_write = "PROT_WRITE" in arguments[2] and "MAP_SHARED" in arguments[3]
        if shared_write and arguments[4] != "-1" and self.open_file(process, arguments[4]).kind == "file":
            raise ModelError("a file written through a shared mapping")

    # Names -----------------------------------------------------------------
    def call_rename(self, process, arguments, _result):
        old = self.path(process, "AT_FDCWD", arguments[0])
        new = self.path(process, "AT_FDCWD", arguments[1])
        self.disk.rename_effects(old, new, "rename %s to %s" % (self.shown(old), self.shown(new)))
        return True

    def call_renameat(self, process, arguments, _result):
        old = self.path(process, arguments[0], arguments[1])
        new = self.path(process, arguments[2], arguments[3])
        self.disk.rename_effects(old, new, "rename %s to %s" % (self.shown(old), self.shown(new)))
        return True

    def call_renameat2(self, process, arguments, result):
        if "RENAME_EXCHANGE" in arguments[4]:
            raise ModelError("renameat2 with RENAME_EXCHANGE is not modelled")
        return self.call_renameat(process, arguments[:4], result)

    def link(self, inode, new):
        self.disk.change({new: inode}, "link " + self.shown(new))
        return True

    def call_link(self, process, arguments, _result):
        inode = self.inode_of_path(process, self.path(process, "AT_FDCWD", arguments[0]))
        return self.link(inode, self.path(process, "AT_FDCWD", arguments[1]))

    def call_linkat(self, process, arguments, _result):
        if "AT_EMPTY_PATH" in arguments[4]:
            inode = self.file_inode(process, arguments[0], "a link")
        else:
            inode = self.inode_of_path(process, self.path(process, arguments[0], arguments[1]))
        return self.link(inode, self.path(process, arguments[2], arguments[3]))

    def remove(self, path):
        if path not in self.disk.names:
            raise ModelError("removal of a name the model does not have: " + path)
        self.disk.folders.discard(path)
        self.disk.change({path: None}, "remove " + self.shown(path))
        return True

    def call_unlink(self, process, arguments, _result):
        return self.remove(self.path(process, "AT_FDCWD", arguments[0]))

    def call_unlinkat(self, process, arguments, _result):
        return self.remove(self.path(process, arguments[0], arguments[1]))

    def call_rmdir(self, process, arguments, _result):
        return self.remove(self.path(process, "AT_FDCWD", arguments[0]))

    def make_folder(self, path):
        self.disk.folders.add(path)
        self.disk.change({path: Inode("folder")}, "make folder " + self.shown(path))
        return True

    def call_mkdir(self, process, arguments, _result):
        return self.make_folder(self.path(process, "AT_FDCWD", arguments[0]))

    def call_mkdirat(self, process, arguments, _result):
        return self.make_folder(self.path(process, arguments[0], arguments[1]))

    def call_symlink(self, process, arguments, _result):
        path = self.path(process, "AT_FDCWD", arguments[1])
        self.disk.change({path: Inode("symbolic link")}, "symbolic link " + self.shown(path))
        return True

    def call_symlinkat(self, process, arguments, _result):
        path = self.path(process, arguments[1], arguments[2])
        self.disk.change({path: Inode("symbolic link")}, "symbolic link " + self.shown(path))
        return True

    # Flushes ---------------------------------------------------------------
    def call_fsync(self, process, arguments, _result):
        opened = self.open_file(process, arguments[0])
        if opened.kind == "folder":
            self.disk.flush_folder(opened.path)
        elif opened.kind == "file" and opened.inode.kind == "file":
            opened.inode.durable = bytes(opened.inode.data)
        return True

    def call_fdatasync(self, process, arguments, result):
        return self.call_fsync(process, arguments, result)

    def call_sync(self, _process, _arguments, _result):
        self.disk.flush_all()
        return True

    def call_syncfs(self, process, arguments, result):
        return self.call_sync(process, arguments, result)

    def shown(self, path):
        return os.path.relpath(path, self.disk.folder)


def describe_call(name, arguments):
    """A short, readable form of a call: its name and its path arguments."""
    shown = []
    for argument in arguments:
        if argument.startswith('"') and len(argument) < 400:
            shown.append('"%s"' % os.fsdecode(decode_string(argument)))
        elif argument.startswith('"'):
            shown.append("<data>")
        elif len(argument) < 40:
            shown.append(argument)
    return "%s(%s)" % (name, ", ".join(shown))


# ----------------------------------------------------------------- checks


class Checker:
    def __init__(self, title, folder, before, after, keeps):
        self.title, self.folder = title, folder
        self.before, self.after = before, after  # name -> bytes
        self.keeps = keeps
        # The most pairs of keeps that one cut may leave with the backup
        # refreshed beside the old cheat file.
        self.most_refreshed = 0
        self.names = sorted(set(before) | set(after))
        self.lines = []
        self.seen = set()
        self.labels = {b"": "nothing (0 bytes)", PARTIAL: "part of its new data"}
        for table, when in ((after, "new"), (before, "old")):
            for name, data in table.items():
                self.labels.setdefault(data, "the %s bytes of %s" % (when, name))

    def allowed(self, name):
        return {self.before.get(name, ABSENT), self.after.get(name, ABSENT)}

    def label(self, name, content):
        if content == self.before.get(name):
            return "its old bytes"
        if content == self.after.get(name):
            return "its new bytes"
        if content == ABSENT:
            return "absent"
        if content in self.labels:
            return self.labels[content]
        return "%d bytes, neither old nor new" % len(content)

    def report(self, key, line):
        if key in self.seen or len(self.lines) >= MOST_LINES_PER_SCENARIO:
            return
        self.seen.add(key)
        self.lines.append("%s: %s" % (self.title, line))

    def path(self, name):
        return os.path.join(self.folder, name)

    def allowed_text(self, name):
        return " or ".join(sorted("absent" if a == ABSENT else self.label(name, a) for a in self.allowed(name)))

    def cut(self, disk, where):
        for name in self.names:
            wrong = set()
            for binding in disk.bindings([self.path(name)]):
                inode = binding[self.path(name)]
                wrong |= ({ABSENT} if inode is None else inode.contents()) - self.allowed(name)
            if wrong:
                shown = " or ".join(sorted(self.label(name, content) for content in wrong))
                self.report((name, frozenset(wrong)), "a power cut after %s: %s could be %s; it may only be %s"
                            % (where, name, shown, self.allowed_text(name)))
        for target, backup in self.keeps:
            self.old_kept(disk, target, backup, where)
        refreshed = sum(1 for target, backup in self.keeps if self.may_be_refreshed(disk, target, backup))
        self.most_refreshed = max(self.most_refreshed, refreshed)

    def may_be_refreshed(self, disk, target, backup):
        old = self.before.get(target)
        group = [self.path(target), self.path(backup)]
        for binding in disk.bindings(group):
            held_target, held_backup = (binding[path] for path in group)
            if (held_target is disk.initial.get(group[0]) and held_backup is not None
                    and held_backup is not disk.initial.get(group[1]) and held_backup.contents() == {old}):
                return True
        return False

    def old_kept(self, disk, target, backup, where):
        old = self.before.get(target)
        if old is None:
            return
        group = [self.path(target), self.path(backup)]
        for binding in disk.bindings(group):
            held = [binding[path] for path in group]
            if not any(inode is not None and inode.contents() == {old} for inode in held):
                shown = [self.possible(name, inode) for name, inode in zip((target, backup), held)]
                self.report(("lost", target), "a power cut after %s can lose the old %s: %s could be %s while %s "
                            "could be %s" % (where, target, target, shown[0], backup, shown[1]))
                return

    def possible(self, name, inode):
        contents = {ABSENT} if inode is None else inode.contents()
        return " or ".join(sorted(self.label(name, content) for content in contents))

    def ended(self, disk):
        on_disk = disk.durable_names()
        for name in self.names:
            inode = on_disk.get(self.path(name))
            content = ABSENT if inode is None else inode.durable
            if content != self.after.get(name, ABSENT):
                held = "absent" if content == ABSENT else "holding " + self.label(name, content)
                self.report(("ended", name), "once the program had ended, a power cut leaves %s %s, not %s"
                            % (name, held, "absent" if name not in self.after else "its new bytes"))
        for path, inode in sorted(on_disk.items(), key=lambda item: item[0]):
            name = os.path.relpath(path, self.folder)
            if inode is not None and name not in self.names:
                self.report(("left", name), "once the program had ended, a power cut leaves the name %s" % name)


# ---------------------------------------------------------------- running


def folder_contents(folder):
    contents = {}
    for root, folders, files in os.walk(folder):
        for name in files + [f for f in folders if os.path.islink(os.path.join(root, f))]:
            path = os.path.join(root, name)
            with open(path, "rb") as stream:
                contents[os.path.relpath(path, folder)] = stream.read()
    return contents


def write_durably(folder, files):
    for name, data in files.items():
        descriptor = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.write(descriptor, data)
        os.fsync(descriptor)
        os.close(descriptor)
    descriptor = os.open(folder, os.O_RDONLY)
    os.fsync(descriptor)
    os.close(descriptor)


def traced_run(program, folder, argument, trace):
    command = ["strace", "-f", "-qq", "-xx", "-s", "1048576", "-e", "signal=none", "-o", trace, "--", program,
               argument]
    return subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                          env=dict(os.environ, LC_ALL="C"), check=False)


def replay(disk, folder, trace, checker):
    model = Replay(disk, folder)
    calls = read_trace(trace)
    for index, (pid, text) in enumerate(calls, 1):
        try:
            name, arguments, result = parse_line(text)
            changed = model.apply(pid, name, arguments, result)
        except (KeyError, ValueError, IndexError) as error:
            raise ModelError("the model cannot follow call %d, %s (%r)" % (index, text[:100], error)) from error
        if changed:
            checker.cut(disk, "operation %d of %d, %s" % (index, len(calls), describe_call(name, arguments)))
    return model


def model_matches_disk(disk, folder, after):
    modelled = {os.path.relpath(path, folder): bytes(inode.data)
                for path, inode in disk.names.items() if inode.kind == "file"}
    if modelled != after:
        differing = sorted(set(modelled) ^ set(after) | {n for n in after if modelled.get(n) != after[n]})
        raise ModelError("the model of the disk lost track of the run: it differs from the disk at "
                         + ", ".join(differing))


def run_scenario(program, case, scratch):
    folder = os.path.realpath(tempfile.mkdtemp(dir=scratch))
    write_durably(folder, case["files"])
    trace = os.path.join(scratch, "trace-%s" % os.path.basename(folder))
    run = traced_run(program, folder, case["argument"], trace)
    title = case["title"]
    if run.returncode != 0:
        return ["%s: the program ended with status %d: %s" % (title, run.returncode,
                                                             run.stderr.decode(errors="replace")[-300:])]
    before = dict(case["files"])
    after = folder_contents(folder)
    unwritten = [name for name in case["outputs"] if name not in after or after[name] == before.get(name)]
    if unwritten:
        return ["%s: the run did not write %s" % (title, ", ".join(unwritten))]
    initial = {os.path.join(folder, name): Inode("file", data) for name, data in before.items()}
    disk = Disk(folder, initial)
    checker = Checker(title, folder, before, after, case["keeps"])
    try:
        replay(disk, folder, trace, checker)
        model_matches_disk(disk, folder, after)
        checker.ended(disk)
    except ModelError as error:
        return ["%s: %s" % (title, error)]
    bound = case["most_refreshed"]
    if bound is not None:
        print("%s: a cut leaves at most %d backups refreshed beside old cheat files" % (title,
                                                                                      checker.most_refreshed))
        if checker.most_refreshed > bound:
            checker.lines.append("%s: a cut can leave %d backups refreshed beside old cheat files, more than %d"
                                 % (title, checker.most_refreshed, bound))
    return checker.lines


def skip_reason():
    if shutil.which("strace") is None:
        return "strace is not installed"
    probe = subprocess.run(["strace", "-f", "-qq", "-o", os.devnull, "--", "true"], capture_output=True,
                           check=False)
    if probe.returncode != 0:
        return "strace may not trace here: " + probe.stderr.decode(errors="replace").strip()[-200:]
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: power_cut_test.py CHTCONV", file=sys.stderr)
        return 2
    reason = skip_reason()
    if reason is not None:
        print("SKIP: " + reason)
        return SKIP
    program = os.path.realpath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="chtconv-power-cut-") as scratch:
        for case in SCENARIOS:
            failures += run_scenario(program, case, scratch)
    for line in failures:
        print("FAIL " + line)
    if not failures:
        print("every name old or new at every power cut, and new once each run had ended, in %d scenarios"
              % len(SCENARIOS))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
