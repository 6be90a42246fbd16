// The page's own words, in English and Japanese.  The findings' sentences
// are not here: they come from the library, as the program prints them.
'use strict';

const PAGE_TEXTS = {
  en: {
    title: 'chtconv — cheat files in the browser',
    open: 'Open…',
    dropHint: 'Open a cheat file (.cht, VER0 or VER1), a work file (.wrk) or a text list (.txt), or drop one here. ' +
              'Nothing leaves this computer: the page reads and writes the files itself.',
    saveCht: 'Save .cht', saveWrk: 'Save .wrk', saveTxt: 'Save .txt',
    add: 'Add', duplicate: 'Duplicate', remove: 'Delete', up: 'Up', down: 'Down', undo: 'Undo', redo: 'Redo',
    language: '日本語',
    columns: ['#', 'Name', 'Address (hex)', 'Value', 'Bytes', 'Option', 'Hex'],
    findings: (n) => `${n} finding${n === 1 ? '' : 's'} in the file`,
    line: (line) => `line ${line}`,
    noRow: 'no cheat',
    opened: (name, count, version) => `${name}: ${count.toLocaleString('en')} cheats (VER${version})`,
    openedText: (name, count) => `${name}: ${count.toLocaleString('en')} cheats`,
    opening: (name) => `Opening ${name}…`,
    saved: (name) => `Saved ${name}`,
    notKnown: (name) => `${name}: not a file the converter knows (.cht, .wrk or .txt).`,
    unknownVersion: (version) => `The cheat file is of version ${version}: only VER0 and VER1 can be read.`,
    notACheatFile: 'The file is shorter than a cheat file\'s header: read as if the missing bytes were zero.',
    fewerRecords: 'The file holds fewer cheats than its header says: those present were read.',
    tooLong: (name, at) => `The name is too long: a cheat's name holds 34 bytes of Shift-JIS (CP932), ` +
                           `and it goes beyond them from “${at}” on.`,
    lacking: (character) => `“${character}” cannot be written: Shift-JIS (CP932), the encoding of the names, ` +
                            `has no code for it.`,
    badHex: 'Give a hexadecimal number of up to 8 digits (0 to FFFFFFFF).',
    badDecimal: 'Give a whole number from -2147483648 to 4294967295.',
    badOption: 'Give a whole number from -128 to 127.',
    badWidth: 'Give a width of 1, 2, 3 or 4 bytes.',
    width: (code) => `code ${code}`,
    failed: (message) => `Failed: ${message}`,
    nothing: 'No file open.',
  },
  ja: {
    title: 'chtconv — ブラウザーでチートファイルを編集',
    open: '開く…',
    dropHint: 'チートファイル (.cht、VER0 または VER1)、作業ファイル (.wrk)、テキスト一覧 (.txt) を開くか、ここへドロップしてください。' +
              'ファイルはこのコンピューターから外へ出ません。ページが自分で読み書きします。',
    saveCht: '.cht を保存', saveWrk: '.wrk を保存', saveTxt: '.txt を保存',
    add: '追加', duplicate: '複製', remove: '削除', up: '上へ', down: '下へ', undo: '元に戻す', redo: 'やり直す',
    language: 'English',
    columns: ['#', '名前', 'アドレス (16 進)', '値', 'バイト数', 'オプション', '16 進'],
    findings: (n) => `ファイルに ${n} 件の警告があります`,
    line: (line) => `${line} 行目`,
    noRow: 'チートなし',
    opened: (name, count, version) => `${name}: チート ${count.toLocaleString('ja')} 件 (VER${version})`,
    openedText: (name, count) => `${name}: チート ${count.toLocaleString('ja')} 件`,
    opening: (name) => `${name} を開いています…`,
    saved: (name) => `${name} を保存しました`,
    notKnown: (name) => `${name}: 変換できるファイル (.cht、.wrk、.txt) ではありません。`,
    unknownVersion: (version) => `バージョン ${version} のチートファイルです。読めるのは VER0 と VER1 だけです。`,
    notACheatFile: 'チートファイルのヘッダーより短いファイルです。足りないバイトを 0 として読みました。',
    fewerRecords: 'ヘッダーの件数よりチートが少ないファイルです。あるものだけを読みました。',
    tooLong: (name, at) => `名前が長すぎます。チートの名前は Shift-JIS (CP932) で 34 バイトまでで、` +
                           `「${at}」から先が収まりません。`,
    lacking: (character) => `「${character}」は書けません。名前の文字コード Shift-JIS (CP932) にない文字です。`,
    badHex: '8 桁までの 16 進数 (0 から FFFFFFFF) を入れてください。',
    badDecimal: '-2147483648 から 4294967295 までの整数を入れてください。',
    badOption: '-128 から 127 までの整数を入れてください。',
    badWidth: 'バイト数は 1、2、3、4 のどれかです。',
    width: (code) => `コード ${code}`,
    failed: (message) => `失敗しました: ${message}`,
    nothing: 'ファイルが開かれていません。',
  },
};
