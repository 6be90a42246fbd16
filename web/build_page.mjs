// Writes chtconv.html: web/page.html with its parts put in place of their
// marks, the module's glue script and its code (base64) included.
//   node build_page.mjs OUT WEB_FOLDER MODULE_JS MODULE_WASM
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [out, web, moduleJs, moduleWasm] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
const script = (name, text) => {
  // A script ends at the first "</script": none may hold one.
  if (/<\/script/i.test(text)) throw new Error(`${name} holds "</script"`);
  return text;
};
const parts = {
  STYLE: read(join(web, 'page.css')),
  MODULE: script('the glue', read(moduleJs)),
  LIBRARY: script('library.js', read(join(web, 'library.js'))),
  TEXTS: script('texts.js', read(join(web, 'texts.js'))),
  WORKER: script('worker.js', read(join(web, 'worker.js'))),
  PAGE: script('page.js', read(join(web, 'page.js'))),
  WASM: readFileSync(moduleWasm).toString('base64'),
};
const page = read(join(web, 'page.html')).replace(/@CHTCONV_([A-Z]+)@/g, (mark, name) => {
  if (!(name in parts)) throw new Error(`no part ${name}`);
  return parts[name];
});
writeFileSync(out, page);
