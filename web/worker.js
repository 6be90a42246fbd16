// What the page does off its thread: opening a file (reading all its
// records) and making the bytes of a file to save.  The same functions
// run on the page's thread where a worker cannot be made.
'use strict';

// What the program makes of a file by its name: the extension from the
// first dot of the name, in capitals, begins with .CHT, .TXT or .WRK.
function kindOfName(name) {
  const dot = name.indexOf('.');
  const extension = dot < 0 ? '' : name.slice(dot).toUpperCase();
  if (extension.startsWith('.CHT')) return 'cht';
  if (extension.startsWith('.TXT')) return 'txt';
  if (extension.startsWith('.WRK')) return 'wrk';
  return null;
}

// A cheat file's records as its export and an import of the export give
// them (the names' blank tails trimmed, the width codes fixed, what the
// text forms do not carry left as zero): what the program would save of
// them.  A VER0 record's unused byte is kept in the last byte of its VER1
// form, for a VER0 file saved as VER0.
function openCheatFile(library, bytes) {
  const decoded = library.decodeCheatFile(bytes);
  const opened = { kind: 'cht', version: decoded.version, status: decoded.status, reserved1: decoded.reserved1,
                   reserved2: decoded.reserved2, findings: [] };
  if (decoded.status === CHTCONV_FILE.unknownVersion)
    return { ...opened, records: new Uint8Array(0), count: 0 };
  const file = { version: decoded.version, count: decoded.count, records: decoded.records };
  const read = library.readTextForm(CHTCONV_WORK_FILE, library.renderWorkFile(file, new Uint8Array(0)));
  if (decoded.version === 0) {
    for (let i = 0; i < read.count; ++i)
      read.records[i * CHTCONV_RECORD_V1_SIZE + 47] = decoded.records[i * CHTCONV_RECORD_V0_SIZE + 23];
  }
  return { ...opened, records: read.records, count: read.count };
}

function openDocument(library, name, bytes) {
  const kind = kindOfName(name);
  if (kind === 'cht') return openCheatFile(library, bytes);
  if (kind === null) return { kind: null };
  const read = library.readTextForm(kind === 'wrk' ? CHTCONV_WORK_FILE : CHTCONV_TEXT_LIST, bytes);
  return { kind, version: 1, status: CHTCONV_FILE.whole, reserved1: 0, reserved2: 0, records: read.records,
           count: read.count, findings: read.findings };
}

// The VER0 records of VER1 ones that need nothing of VER1.
function recordsV0Of(records, count) {
  const out = new Uint8Array(count * CHTCONV_RECORD_V0_SIZE);
  for (let i = 0; i < count; ++i) {
    const from = i * CHTCONV_RECORD_V1_SIZE;
    const to = i * CHTCONV_RECORD_V0_SIZE;
    out.set(records.subarray(from, from + 16), to);
    out.set(records.subarray(from + 36, from + 40), to + 16);
    out[to + 20] = records[from + 40];
    out[to + 21] = records[from + 44];
    out[to + 22] = records[from + 45];
    out[to + 23] = records[from + 47];
  }
  return out;
}

// The bytes of a file to save: request.form is 'cht', 'wrk' or 'txt'; a
// VER1 file is written as the imports write it, its unused bytes zero.
function saveDocument(library, request) {
  let file;
  if (request.version === 0) {
    file = { version: 0, count: request.count, reserved1: request.reserved1, reserved2: request.reserved2,
             records: recordsV0Of(request.records, request.count) };
  } else {
    const records = request.records;
    for (let i = 0; i < request.count; ++i) {
      const at = i * CHTCONV_RECORD_V1_SIZE;
      records[at + 34] = 0;
      records[at + 35] = 0;
      records[at + 47] = 0;
    }
    file = { version: 1, count: request.count, records };
  }
  if (request.form === 'cht') return library.encodeCheatFile(file);
  if (request.form === 'wrk') return library.renderWorkFile(file, request.shownName);
  return library.renderTextList(file);
}

// Answers a request ({id, op: 'open' or 'save', ...}) with {id, result}
// or {id, error}.
function answer(library, request) {
  const started = performance.now();
  try {
    const result = request.op === 'open' ? openDocument(library, request.name, request.bytes)
                                         : saveDocument(library, request);
    return { id: request.id, result, milliseconds: performance.now() - started };
  } catch (error) {
    return { id: request.id, error: String(error && error.message || error) };
  }
}

if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  let ready = null;
  self.onmessage = async (event) => {
    const request = event.data;
    if (request.op === 'start') {
      ready = createChtconv({ wasmBinary: request.wasm }).then((module) => new ChtconvLibrary(module));
      return;
    }
    const library = await ready;
    const reply = answer(library, request);
    const transfer = [];
    if (reply.result instanceof Uint8Array) transfer.push(reply.result.buffer);
    else if (reply.result && reply.result.records) transfer.push(reply.result.records.buffer);
    self.postMessage(reply, transfer);
  };
}
