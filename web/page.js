// The page: a cheat file's records in a table that shows only the rows in
// view, edited cell by cell as in a spreadsheet, with undo and redo; the
// files opened and saved by the library, off this thread in a worker.
'use strict';

const RECORD = CHTCONV_RECORD_V1_SIZE;
const COLUMNS = ['row', 'name', 'address', 'value', 'width', 'option', 'hex'];
// Width codes by byte count, and back (0: 1 byte, 1: 2, 2: 4, 3: 3).
const WIDTH_CODES = { 1: 0, 2: 1, 3: 3, 4: 2 };
const BYTE_COUNTS = { 0: 1, 1: 2, 2: 4, 3: 3 };

const $ = (id) => document.getElementById(id);
const state = {
  language: (navigator.language || '').toLowerCase().startsWith('ja') ? 'ja' : 'en',
  library: null,
  worker: null,
  doc: null,
  selected: { row: 0, column: 1 },
  editing: null,
  undo: [],
  redo: [],
};
const texts = () => PAGE_TEXTS[state.language];

// ---- The module and the worker --------------------------------------

function wasmBytes() {
  const text = atob($('chtconv-wasm').textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// A worker made of the page's own scripts; where none can be made, the
// same answers on this thread.
function startWorker(wasm) {
  const source = ['chtconv-module', 'chtconv-library', 'chtconv-worker'].map((id) => $(id).textContent).join('\n;\n');
  const pending = new Map();
  let next = 1;
  let post;
  try {
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    worker.onmessage = (event) => {
      const reply = event.data;
      pending.get(reply.id)(reply);
      pending.delete(reply.id);
    };
    worker.postMessage({ op: 'start', wasm: wasm.slice() });
    post = (request, transfer) => worker.postMessage(request, transfer);
    document.body.dataset.worker = 'true';
  } catch (error) {
    post = (request) => setTimeout(() => {
      const reply = answer(state.library, request);
      pending.get(reply.id)(reply);
      pending.delete(reply.id);
    });
  }
  return (request, transfer = []) => new Promise((resolve, reject) => {
    request.id = next++;
    pending.set(request.id, (reply) => (reply.error ? reject(new Error(reply.error)) : resolve(reply)));
    post(request, transfer);
  });
}

// ---- The document -----------------------------------------------------

// The records' bytes live in one buffer with room to grow; rows are
// VER1 records.
function makeDocument(name, opened) {
  const capacity = Math.max(opened.count * 2, 64);
  const data = new Uint8Array(capacity * RECORD);
  data.set(opened.records.subarray(0, opened.count * RECORD));
  const flagged = new Set(opened.findings.map((finding) => finding.row));
  return { name, kind: opened.kind, version: opened.version, reserved1: opened.reserved1,
           reserved2: opened.reserved2, data, count: opened.count, findings: opened.findings, flagged };
}

function recordAt(doc, row) {
  return doc.data.subarray(row * RECORD, row * RECORD + RECORD);
}

function fieldView(doc, row) {
  return new DataView(doc.data.buffer, row * RECORD, RECORD);
}

function ensureRoom(doc, count) {
  if (count * RECORD <= doc.data.length) return;
  const grown = new Uint8Array(Math.max(count, doc.data.length / RECORD * 2) * RECORD);
  grown.set(doc.data.subarray(0, doc.count * RECORD));
  doc.data = grown;
}

function insertRows(doc, row, bytes) {
  const n = bytes.length / RECORD;
  ensureRoom(doc, doc.count + n);
  doc.data.copyWithin((row + n) * RECORD, row * RECORD, doc.count * RECORD);
  doc.data.set(bytes, row * RECORD);
  doc.count += n;
}

function removeRows(doc, row, n) {
  const removed = doc.data.slice(row * RECORD, (row + n) * RECORD);
  doc.data.copyWithin(row * RECORD, (row + n) * RECORD, doc.count * RECORD);
  doc.count -= n;
  doc.data.fill(0, doc.count * RECORD, (doc.count + n) * RECORD);
  return removed;
}

// Each change is kept as what does it and what undoes it.
function apply(change, backwards) {
  const doc = state.doc;
  const kind = backwards ? { insert: 'remove', remove: 'insert', set: 'set', move: 'move' }[change.kind] : change.kind;
  // The rows the findings marked move with rows added, deleted or moved:
  // the marks go then (the list of findings stays).
  if (kind !== 'set') doc.flagged.clear();
  if (kind === 'set') recordAt(doc, change.row).set(backwards ? change.before : change.after);
  else if (kind === 'insert') insertRows(doc, change.row, change.bytes);
  else if (kind === 'remove') removeRows(doc, change.row, change.bytes.length / RECORD);
  else if (kind === 'move') {
    const [from, to] = backwards ? [change.to, change.from] : [change.from, change.to];
    const bytes = removeRows(doc, from, 1);
    insertRows(doc, to, bytes);
  }
  return change.focus !== undefined ? change.focus : change.row;
}

function perform(change) {
  state.undo.push(change);
  state.redo = [];
  const row = apply(change, false);
  select(change.kind === 'move' ? change.to : Math.min(row, Math.max(state.doc.count - 1, 0)), state.selected.column);
}

function undo() {
  const change = state.undo.pop();
  if (!change) return;
  state.redo.push(change);
  apply(change, true);
  select(Math.min(change.kind === 'move' ? change.from : change.row, Math.max(state.doc.count - 1, 0)),
         state.selected.column);
}

function redo() {
  const change = state.redo.pop();
  if (!change) return;
  state.undo.push(change);
  apply(change, false);
  select(Math.min(change.kind === 'move' ? change.to : change.row, Math.max(state.doc.count - 1, 0)),
         state.selected.column);
}

// ---- Cells: what they show, and what an edit makes of them ------------

function nameOf(doc, row) {
  const record = recordAt(doc, row);
  let end = record.indexOf(0);
  if (end < 0 || end > 34) end = 34;
  return state.library.textOfCp932(record.subarray(0, end)).text;
}

const hex = (value, digits) => (value >>> 0).toString(16).toUpperCase().padStart(digits, '0');

function cellText(doc, row, column) {
  const v = fieldView(doc, row);
  switch (column) {
    case 'row': return String(row + 1);
    case 'name': return nameOf(doc, row);
    case 'address': return hex(v.getInt32(36, true), 8);
    case 'value': {
      const value = v.getInt32(40, true);
      const digits = { 0: 2, 1: 4, 2: 8, 3: 6 }[v.getInt8(46)] || 1;
      return v.getInt8(45) === 1 ? '0x' + hex(value, digits) : String(value);
    }
    case 'width': {
      const code = v.getInt8(46);
      return code in BYTE_COUNTS ? String(BYTE_COUNTS[code]) : texts().width(code);
    }
    case 'option': return String(v.getInt8(44));
    case 'hex': return v.getInt8(45) === 1 ? '☑' : '☐';
    default: return '';
  }
}

// What the text typed in a cell makes of its record: {after} or {error}.
function edited(doc, row, column, typed) {
  const after = recordAt(doc, row).slice();
  const v = new DataView(after.buffer);
  const text = typed.trim();
  const parseHex = (s) => (/^(0x)?[0-9a-f]{1,8}$/i.test(s) ? parseInt(s.replace(/^0x/i, ''), 16) : null);
  if (column === 'name') {
    if (typed === nameOf(doc, row)) return { after: recordAt(doc, row).slice() };  // its bytes kept
    const setting = state.library.setName(after, typed);
    if (setting.status === CHTCONV_NAME.tooLong) return { error: texts().tooLong(typed, [...typed.slice(setting.at)].join('')) };
    if (setting.status === CHTCONV_NAME.lacking) return { error: texts().lacking([...typed.slice(setting.at)][0]) };
    return { after };
  }
  if (column === 'address') {
    const value = parseHex(text);
    if (value === null) return { error: texts().badHex };
    v.setUint32(36, value, true);
  } else if (column === 'value') {
    if (v.getInt8(45) === 1 || /^0x/i.test(text)) {
      const value = parseHex(text);
      if (value === null) return { error: texts().badHex };
      v.setUint32(40, value, true);
    } else {
      const value = /^-?\d{1,10}$/.test(text) ? Number(text) : NaN;
      if (!(value >= -2147483648 && value <= 4294967295)) return { error: texts().badDecimal };
      v.setInt32(40, value | 0, true);
    }
  } else if (column === 'width') {
    if (!(text in WIDTH_CODES)) return { error: texts().badWidth };
    v.setInt8(46, WIDTH_CODES[text]);
  } else if (column === 'option') {
    const value = /^-?\d{1,3}$/.test(text) ? Number(text) : NaN;
    if (!(value >= -128 && value <= 127)) return { error: texts().badOption };
    v.setInt8(44, value);
  } else if (column === 'hex') {
    v.setInt8(45, /^(1|on|true|☑)$/i.test(text) ? 1 : 0);
  }
  return { after };
}

function setRecord(row, after) {
  const before = recordAt(state.doc, row).slice();
  if (before.every((byte, i) => byte === after[i])) return;
  perform({ kind: 'set', row, before, after });
}

// ---- The table ----------------------------------------------------------

function rowHeight() {
  return parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--row')) || 28;
}

function renderHead() {
  $('head').replaceChildren(...texts().columns.map((title) => {
    const cell = document.createElement('div');
    cell.textContent = title;
    cell.setAttribute('role', 'columnheader');
    return cell;
  }));
}

let renderQueued = false;
function render() {
  if (renderQueued) return;
  renderQueued = true;
  requestAnimationFrame(() => {
    renderQueued = false;
    renderRows();
  });
}

function renderRows() {
  const doc = state.doc;
  if (!doc) return;
  const height = rowHeight();
  const viewport = $('viewport');
  $('spacer').style.height = `${doc.count * height}px`;
  const first = Math.max(0, Math.floor(viewport.scrollTop / height) - 5);
  const last = Math.min(doc.count, Math.ceil((viewport.scrollTop + viewport.clientHeight) / height) + 5);
  const rows = [];
  for (let row = first; row < last; ++row) {
    const line = document.createElement('div');
    line.className = 'row' + (row === state.selected.row ? ' selected' : '') + (doc.flagged.has(row) ? ' flagged' : '');
    line.style.top = `${row * height}px`;
    line.setAttribute('role', 'row');
    line.dataset.row = row;
    COLUMNS.forEach((column, index) => {
      const cell = document.createElement('div');
      cell.className = 'cell' + (column === 'name' || column === 'hex' ? '' : ' number');
      cell.setAttribute('role', 'gridcell');
      cell.dataset.column = index;
      if (state.editing && state.editing.row === row && state.editing.column === index) {
        cell.appendChild(state.editing.input);
        if (state.editing.refused) cell.classList.add('refused');
      } else {
        cell.textContent = cellText(doc, row, column);
      }
      if (row === state.selected.row && index === state.selected.column) cell.classList.add('current');
      line.appendChild(cell);
    });
    rows.push(line);
  }
  $('rows').replaceChildren(...rows);
  if (state.editing) state.editing.input.focus();
  updateButtons();
}

function scrollIntoView(row) {
  const height = rowHeight();
  const viewport = $('viewport');
  if (row * height < viewport.scrollTop) viewport.scrollTop = row * height;
  else if ((row + 1) * height > viewport.scrollTop + viewport.clientHeight)
    viewport.scrollTop = (row + 1) * height - viewport.clientHeight;
}

function select(row, column) {
  const doc = state.doc;
  state.selected = { row: Math.max(0, Math.min(row, Math.max(doc.count - 1, 0))),
                     column: Math.max(1, Math.min(column, COLUMNS.length - 1)) };
  scrollIntoView(state.selected.row);
  renderRows();
}

function showMessage(text, cell) {
  const box = $('message');
  box.textContent = text;
  box.hidden = false;
  const place = cell ? cell.getBoundingClientRect() : { left: 20, bottom: 60 };
  box.style.left = `${Math.max(8, place.left)}px`;
  box.style.top = `${place.bottom + 4}px`;
}

function hideMessage() {
  $('message').hidden = true;
}

function currentCell() {
  return document.querySelector('.row.selected .cell.current');
}

function startEditing(initial) {
  const doc = state.doc;
  if (!doc || doc.count === 0) return;
  const { row, column } = state.selected;
  const name = COLUMNS[column];
  if (name === 'hex') {
    const after = recordAt(doc, row).slice();
    after[45] = after[45] === 1 ? 0 : 1;
    setRecord(row, after);
    return;
  }
  const input = document.createElement('input');
  input.value = initial !== undefined ? initial : name === 'width' ? cellText(doc, row, name).replace(/\D.*/, '') :
                cellText(doc, row, name);
  input.setAttribute('aria-label', texts().columns[column]);
  input.addEventListener('keydown', editKey);
  state.editing = { row, column, input, refused: false };
  renderRows();
  input.focus();
  if (initial === undefined) input.select();
}

// Ends an edit: true where its text was taken (or the edit dropped).
function finishEditing(keep) {
  const editing = state.editing;
  if (!editing) return true;
  if (keep) {
    const result = edited(state.doc, editing.row, COLUMNS[editing.column], editing.input.value);
    if (result.error) {
      editing.refused = true;
      renderRows();
      showMessage(result.error, editing.input.parentElement);
      return false;
    }
    state.editing = null;
    hideMessage();
    setRecord(editing.row, result.after);
  } else {
    state.editing = null;
    hideMessage();
  }
  renderRows();
  $('table').focus();
  return true;
}

function editKey(event) {
  const { row, column } = state.selected;
  if (event.key === 'Enter') {
    event.preventDefault();
    if (finishEditing(true)) select(row + (event.shiftKey ? -1 : 1), column);
  } else if (event.key === 'Tab') {
    event.preventDefault();
    if (finishEditing(true)) select(row, column + (event.shiftKey ? -1 : 1));
  } else if (event.key === 'Escape') {
    event.preventDefault();
    finishEditing(false);
  }
  event.stopPropagation();
}

function tableKey(event) {
  const doc = state.doc;
  if (!doc || state.editing) return;
  const { row, column } = state.selected;
  const control = event.ctrlKey || event.metaKey;
  const page = Math.max(1, Math.floor($('viewport').clientHeight / rowHeight()) - 1);
  const moves = { ArrowDown: [1, 0], ArrowUp: [-1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1], PageDown: [page, 0],
                  PageUp: [-page, 0] };
  if (control && event.key.toLowerCase() === 'z') { event.preventDefault(); event.shiftKey ? redo() : undo(); }
  else if (control && event.key.toLowerCase() === 'y') { event.preventDefault(); redo(); }
  else if (control && event.key.toLowerCase() === 'd') { event.preventDefault(); duplicateRow(); }
  else if (event.altKey && event.key === 'ArrowUp') { event.preventDefault(); moveRow(-1); }
  else if (event.altKey && event.key === 'ArrowDown') { event.preventDefault(); moveRow(1); }
  else if (event.key in moves) {
    event.preventDefault();
    const [down, right] = moves[event.key];
    select(row + down, column + right);
  } else if (event.key === 'Home' && control) { event.preventDefault(); select(0, column); }
  else if (event.key === 'End' && control) { event.preventDefault(); select(doc.count - 1, column); }
  else if (event.key === 'Tab') { event.preventDefault(); select(row, column + (event.shiftKey ? -1 : 1)); }
  else if (event.key === 'Enter' || event.key === 'F2') { event.preventDefault(); startEditing(); }
  else if (event.key === ' ' && COLUMNS[column] === 'hex') { event.preventDefault(); startEditing(); }
  else if (event.key === 'Insert') { event.preventDefault(); addRow(); }
  else if (event.key === 'Delete' && control) { event.preventDefault(); removeRow(); }
  else if (event.key.length === 1 && !control && !event.altKey && COLUMNS[column] !== 'hex') {
    event.preventDefault();
    startEditing(event.key);
  }
}

// ---- Rows: add, duplicate, delete, move -------------------------------

function blankRecord() {
  const record = new Uint8Array(RECORD);
  return record;
}

function addRow() {
  if (!state.doc || !finishEditing(true)) return;
  const row = state.doc.count === 0 ? 0 : state.selected.row + 1;
  perform({ kind: 'insert', row, bytes: blankRecord() });
}

function duplicateRow() {
  if (!state.doc || state.doc.count === 0 || !finishEditing(true)) return;
  const row = state.selected.row;
  perform({ kind: 'insert', row: row + 1, bytes: recordAt(state.doc, row).slice() });
}

function removeRow() {
  if (!state.doc || state.doc.count === 0) return;
  finishEditing(false);
  const row = state.selected.row;
  perform({ kind: 'remove', row, bytes: recordAt(state.doc, row).slice() });
}

function moveRow(by) {
  if (!state.doc || !finishEditing(true)) return;
  const from = state.selected.row;
  const to = from + by;
  if (to < 0 || to >= state.doc.count) return;
  perform({ kind: 'move', row: from, from, to });
}

// ---- Opening and saving ---------------------------------------------------

function setStatus(text) {
  $('status').textContent = text;
}

async function openFile(file) {
  if (!finishEditing(false)) return;
  setStatus(texts().opening(file.name));
  const started = performance.now();
  const bytes = new Uint8Array(await file.arrayBuffer());
  const reply = await state.call({ op: 'open', name: file.name, bytes }, [bytes.buffer]);
  const opened = reply.result;
  if (opened.kind === null) {
    setStatus(texts().notKnown(file.name));
    return;
  }
  state.doc = makeDocument(file.name, opened);
  state.undo = [];
  state.redo = [];
  state.selected = { row: 0, column: 1 };
  state.timing = { open: performance.now() - started, read: reply.milliseconds };
  $('viewport').scrollTop = 0;
  $('table').hidden = false;
  $('hint').hidden = true;
  showOpened(opened);
  renderFindings();
  renderRows();
  $('table').focus();
}

function showOpened(opened) {
  const doc = state.doc;
  const t = texts();
  let text = doc.kind === 'cht' ? t.opened(doc.name, doc.count, doc.version) : t.openedText(doc.name, doc.count);
  if (opened.status === CHTCONV_FILE.unknownVersion) text = t.unknownVersion(doc.version);
  else if (opened.status === CHTCONV_FILE.notACheatFile) text += ' — ' + t.notACheatFile;
  else if (opened.status === CHTCONV_FILE.fewerRecords) text += ' — ' + t.fewerRecords;
  setStatus(text);
}

// The findings listed as the program lists them: the first hundred, then
// one line for the rest from the line of the first of them.
const FINDINGS_LISTED = 100;

function findingItem(line, text, row) {
  const item = document.createElement('li');
  const button = document.createElement('button');
  button.dataset.line = line;
  button.textContent = `${texts().line(line)}: ${text}` +
                       (row < state.doc.count ? ` (#${row + 1})` : ` (${texts().noRow})`);
  button.addEventListener('click', () => {
    select(Math.min(row, state.doc.count - 1), state.selected.column);
    $('table').focus();
  });
  item.appendChild(button);
  return item;
}

function renderFindings() {
  const doc = state.doc;
  const box = $('findings');
  box.hidden = !doc || doc.findings.length === 0;
  if (box.hidden) return;
  box.open = true;
  const english = state.language === 'en';
  $('findings-title').textContent = texts().findings(doc.findings.length);
  const items = doc.findings.slice(0, FINDINGS_LISTED).map((finding) =>
    findingItem(finding.line, state.library.findingSentence(finding.kind, english), finding.row));
  if (doc.findings.length > FINDINGS_LISTED) {
    const first = doc.findings[FINDINGS_LISTED];
    items.push(findingItem(first.line, state.library.leftOutSentence(doc.findings.length - FINDINGS_LISTED, english),
                           first.row));
  }
  $('finding-list').replaceChildren(...items);
}

// The name as the program shows it: the extension, from the first dot, in
// capitals (ASCII letters only).
function shownName(name) {
  const dot = name.indexOf('.');
  return dot < 0 ? name : name.slice(0, dot) + name.slice(dot).replace(/[a-z]+/g, (s) => s.toUpperCase());
}

// The cheat file's name: the one opened, or the one its import writes.
function cheatFileName(doc) {
  if (doc.kind === 'cht') return doc.name;
  const dot = doc.name.indexOf('.');
  return (dot < 0 ? doc.name : doc.name.slice(0, dot)) + '.cht';
}

// VER0 is kept only where every record fits one: a name of 16 bytes at
// most, a value of one byte, a width of one byte.
function savedVersion(doc) {
  if (doc.version !== 0) return 1;
  for (let row = 0; row < doc.count; ++row) {
    const record = recordAt(doc, row);
    const v = fieldView(doc, row);
    for (let i = 16; i < 34; ++i) if (record[i] !== 0) return 1;
    const value = v.getInt32(40, true);
    if (value < 0 || value > 255 || record[46] !== 0) return 1;
  }
  return 0;
}

async function save(form) {
  const doc = state.doc;
  if (!doc || !finishEditing(true)) return;
  const started = performance.now();
  const version = savedVersion(doc);
  const shown = shownName(cheatFileName(doc));
  const name = form === 'cht' ? cheatFileName(doc) :
               shown.slice(0, Math.max(0, shown.length - 4)) + (version === 0 ? '__0' : '__1') + '.' + form;
  const records = doc.data.slice(0, doc.count * RECORD);
  const reply = await state.call({ op: 'save', form, version, count: doc.count, reserved1: doc.reserved1,
                                   reserved2: doc.reserved2, records,
                                   shownName: state.library.cp932OfText(shown).bytes }, [records.buffer]);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([reply.result], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  state.timing = { save: performance.now() - started, write: reply.milliseconds };
  setStatus(texts().saved(name));
}

// ---- The rest of the page -------------------------------------------------

function updateButtons() {
  const doc = state.doc;
  const has = !!doc;
  for (const id of ['save-cht', 'save-wrk', 'save-txt', 'add']) $(id).disabled = !has;
  for (const id of ['duplicate', 'remove', 'up', 'down']) $(id).disabled = !has || doc.count === 0;
  $('undo').disabled = state.undo.length === 0;
  $('redo').disabled = state.redo.length === 0;
}

function applyLanguage() {
  const t = texts();
  document.documentElement.lang = state.language;
  document.title = t.title;
  $('open-text').textContent = t.open;
  $('hint').textContent = t.dropHint;
  const labels = { 'save-cht': t.saveCht, 'save-wrk': t.saveWrk, 'save-txt': t.saveTxt, add: t.add,
                   duplicate: t.duplicate, remove: t.remove, up: t.up, down: t.down, undo: t.undo, redo: t.redo,
                   language: t.language };
  for (const [id, label] of Object.entries(labels)) $(id).textContent = label;
  renderHead();
  if (state.doc) {
    showOpened({ status: CHTCONV_FILE.whole });
    renderFindings();
    render();
  } else {
    setStatus(t.nothing);
  }
}

function wire() {
  $('open').addEventListener('change', (event) => {
    if (event.target.files[0]) openFile(event.target.files[0]);
    event.target.value = '';
  });
  $('save-cht').onclick = () => save('cht');
  $('save-wrk').onclick = () => save('wrk');
  $('save-txt').onclick = () => save('txt');
  $('add').onclick = addRow;
  $('duplicate').onclick = duplicateRow;
  $('remove').onclick = removeRow;
  $('up').onclick = () => moveRow(-1);
  $('down').onclick = () => moveRow(1);
  $('undo').onclick = undo;
  $('redo').onclick = redo;
  $('language').onclick = () => {
    state.language = state.language === 'en' ? 'ja' : 'en';
    applyLanguage();
  };
  $('table').addEventListener('keydown', tableKey);
  $('viewport').addEventListener('scroll', render);
  window.addEventListener('resize', render);
  $('rows').addEventListener('click', (event) => {
    const cell = event.target.closest('.cell');
    if (!cell || event.target.tagName === 'INPUT') return;
    if (!finishEditing(true)) return;
    select(Number(cell.parentElement.dataset.row), Number(cell.dataset.column));
    $('table').focus();
  });
  $('rows').addEventListener('dblclick', (event) => {
    if (event.target.closest('.cell') && event.target.tagName !== 'INPUT') startEditing();
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file) openFile(file);
  });
}

async function main() {
  const wasm = wasmBytes();
  state.library = new ChtconvLibrary(await createChtconv({ wasmBinary: wasm }));
  state.call = startWorker(wasm);
  wire();
  applyLanguage();
  document.body.dataset.ready = 'true';
}

main().catch((error) => setStatus(String(error)));
