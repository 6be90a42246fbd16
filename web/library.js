// The formats library as the page's scripts call it: the bytes of a file
// are placed in the module's memory (malloc, then HEAPU8.set) and the
// results read from it, each copied out once; nothing crosses by value.
// The layout read here is checked at compile time in web/module.c.
'use strict';

const CHTCONV_RECORD_V0_SIZE = 24;
const CHTCONV_RECORD_V1_SIZE = 48;
const CHTCONV_WORK_FILE = 0;
const CHTCONV_TEXT_LIST = 1;
const CHTCONV_LINE_END_CRLF = 1;

// The statuses of a decoded cheat file.
const CHTCONV_FILE = { whole: 0, notACheatFile: 1, unknownVersion: 2, fewerRecords: 3 };
// What a name's setting gave.
const CHTCONV_NAME = { set: 0, cut: 1, tooLong: 2, lacking: 3 };

class ChtconvLibrary {
  constructor(module) {
    this.m = module;
  }

  // The module's memory as it is now: it may move whenever it grows.
  heap() {
    return this.m.HEAPU8;
  }

  view() {
    return new DataView(this.m.HEAPU8.buffer);
  }

  allocate(size) {
    const pointer = this.m._malloc(Math.max(size, 1));
    if (pointer === 0) throw new Error('out of memory');
    return pointer;
  }

  // Places the bytes in the module's memory; the caller frees them.
  place(bytes) {
    const pointer = this.allocate(bytes.length);
    this.heap().set(bytes, pointer);
    return pointer;
  }

  copyOut(pointer, size) {
    return this.heap().slice(pointer, pointer + size);
  }

  check(status) {
    if (status === 1) throw new Error('out of memory');
    if (status !== 0) throw new Error(`the library refused a call (${status})`);
  }

  // A call given a pointer to a scratch block of `size` bytes, freed after.
  withScratch(size, call) {
    const scratch = this.allocate(size);
    this.heap().fill(0, scratch, scratch + size);
    try {
      return call(scratch);
    } finally {
      this.m._free(scratch);
    }
  }

  decodeCheatFile(bytes) {
    const input = this.place(bytes);
    try {
      return this.withScratch(36, (file) => {
        this.check(this.m._chtconv_decode_cheat_file(input, bytes.length, file));
        const v = this.view();
        const count = v.getUint32(file + 24, true);
        const v0 = v.getUint32(file + 28, true);
        const v1 = v.getUint32(file + 32, true);
        const decoded = {
          version: v.getInt32(file, true),
          count: v.getInt32(file + 4, true),
          reserved1: v.getUint32(file + 8, true),
          reserved2: v.getUint32(file + 12, true),
          status: v.getInt32(file + 16, true),
          recordCount: count,
          records: v0 !== 0 ? this.copyOut(v0, count * CHTCONV_RECORD_V0_SIZE)
                   : v1 !== 0 ? this.copyOut(v1, count * CHTCONV_RECORD_V1_SIZE) : new Uint8Array(0),
        };
        this.m._chtconv_free(v0);
        this.m._chtconv_free(v1);
        return decoded;
      });
    } finally {
      this.m._free(input);
    }
  }

  // Calls `call` with a chtconv_cheat_file of the file ({version, count,
  // reserved1, reserved2, records: the records' bytes of its version}) in
  // the module's memory.
  withCheatFile(file, call) {
    const size = file.version === 0 ? CHTCONV_RECORD_V0_SIZE : CHTCONV_RECORD_V1_SIZE;
    const records = this.place(file.records);
    try {
      return this.withScratch(36, (pointer) => {
        const v = this.view();
        v.setInt32(pointer, file.version, true);
        v.setInt32(pointer + 4, file.count, true);
        v.setUint32(pointer + 8, file.reserved1 || 0, true);
        v.setUint32(pointer + 12, file.reserved2 || 0, true);
        v.setUint32(pointer + 24, file.records.length / size, true);
        v.setUint32(pointer + (file.version === 0 ? 28 : 32), records, true);
        return call(pointer);
      });
    } finally {
      this.m._free(records);
    }
  }

  // A buffer the library gave, at the pointer and size written at `out`.
  takeBuffer(out) {
    const v = this.view();
    const pointer = v.getUint32(out, true);
    const bytes = this.copyOut(pointer, v.getUint32(out + 4, true));
    this.m._chtconv_free(pointer);
    return bytes;
  }

  encodeCheatFile(file) {
    return this.withCheatFile(file, (pointer) => this.withScratch(8, (out) => {
      this.check(this.m._chtconv_encode_cheat_file(pointer, out, out + 4));
      return this.takeBuffer(out);
    }));
  }

  // The work file, its "#cht=" line holding shownName (CP932 bytes).
  renderWorkFile(file, shownName) {
    return this.withCheatFile(file, (pointer) => {
      const name = this.place(shownName);
      try {
        return this.withScratch(8, (out) => {
          this.check(this.m._chtconv_render_work_file(pointer, name, shownName.length, CHTCONV_LINE_END_CRLF, out,
                                                      out + 4));
          return this.takeBuffer(out);
        });
      } finally {
        this.m._free(name);
      }
    });
  }

  renderTextList(file) {
    return this.withCheatFile(file, (pointer) => this.withScratch(8, (out) => {
      this.check(this.m._chtconv_render_text_list(pointer, CHTCONV_LINE_END_CRLF, out, out + 4));
      return this.takeBuffer(out);
    }));
  }

  // A work file or text list: its VER1 records' bytes, and its findings
  // with their lines and the rows they belong to.
  readTextForm(form, bytes) {
    const input = this.place(bytes);
    try {
      return this.withScratch(16, (read) => {
        const status = this.m._chtconv_web_read_text_form(form, input, bytes.length, read);
        const v = this.view();
        // A failed read leaves nothing to free: its pointers are null.
        const records = v.getUint32(read, true);
        const count = v.getUint32(read + 4, true);
        const findingsAt = v.getUint32(read + 8, true);
        const findingCount = v.getUint32(read + 12, true);
        try {
          this.check(status);
          const findings = [];
          for (let i = 0; i < findingCount; ++i) {
            const at = findingsAt + i * 16;
            findings.push({ kind: v.getInt32(at, true), row: v.getUint32(at + 4, true),
                            line: Number(v.getBigUint64(at + 8, true)) });
          }
          return { records: this.copyOut(records, count * CHTCONV_RECORD_V1_SIZE), count, findings };
        } finally {
          this.m._chtconv_free(records);
          this.m._chtconv_free(findingsAt);
        }
      });
    } finally {
      this.m._free(input);
    }
  }

  // {text or bytes, lacking: byte offsets in the input} of a conversion.
  convertName(call, input) {
    const placed = this.place(input);
    try {
      return this.withScratch(16, (out) => {
        this.check(call(placed, input.length, out));
        const v = this.view();
        const text = v.getUint32(out, true);
        const lackingAt = v.getUint32(out + 8, true);
        const lacking = [];
        for (let i = 0; i < v.getUint32(out + 12, true); ++i) lacking.push(v.getUint32(lackingAt + i * 4, true));
        const bytes = this.copyOut(text, v.getUint32(out + 4, true));
        this.m._chtconv_free(text);
        this.m._chtconv_free(lackingAt);
        return { bytes, lacking };
      });
    } finally {
      this.m._free(placed);
    }
  }

  // The text of CP932 bytes, as Windows reads them.
  textOfCp932(bytes) {
    const converted = this.convertName((p, n, out) => this.m._chtconv_utf8_from_cp932(p, n, out), bytes);
    return { text: new TextDecoder().decode(converted.bytes), lacking: converted.lacking };
  }

  // The CP932 bytes of a text, as Windows writes them.
  cp932OfText(text) {
    return this.convertName((p, n, out) => this.m._chtconv_cp932_from_utf8(p, n, out), new TextEncoder().encode(text));
  }

  // Sets the name of a VER1 record (its 48 bytes, changed in place) from
  // text: {status (CHTCONV_NAME), at: the character's index in the text}.
  setName(record, text) {
    const utf8 = new TextEncoder().encode(text);
    const placedRecord = this.place(record);
    const placedText = this.place(utf8);
    try {
      return this.withScratch(8, (out) => {
        this.check(this.m._chtconv_set_name_v1(placedRecord, placedText, utf8.length, 0, out, out + 4));
        const v = this.view();
        const status = v.getInt32(out, true);
        const at = v.getUint32(out + 4, true);
        record.set(this.heap().subarray(placedRecord, placedRecord + CHTCONV_RECORD_V1_SIZE));
        return { status, at: new TextDecoder().decode(utf8.subarray(0, at)).length };
      });
    } finally {
      this.m._free(placedRecord);
      this.m._free(placedText);
    }
  }

  leftOutSentence(count, english) {
    return this.withScratch(8, (out) => {
      this.check(this.m._chtconv_left_out_sentence(BigInt(count), english ? 1 : 0, out, out + 4));
      return new TextDecoder().decode(this.takeBuffer(out));
    });
  }

  findingSentence(kind, english) {
    const pointer = this.m._chtconv_finding_sentence(kind, english ? 1 : 0);
    const heap = this.heap();
    let end = pointer;
    while (heap[end] !== 0) ++end;
    return new TextDecoder().decode(heap.subarray(pointer, end));
  }
}
