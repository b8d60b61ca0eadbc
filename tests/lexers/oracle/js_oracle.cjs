// Compares the JavaScript colouring lexer with acorn's tokenizer. For every byte of each file acorn
// says whether it is a comment, a string or template text, a regular expression or code; the lexer's
// token dump (wertan-lex) must say the same. Line breaks are not compared. A file whose name holds
// "module" is read as a module, any other as a classic script (where "<!--" opens a comment).
//
// Pages (.php, .html) are read by the page lexer; each of their scripts (the bytes from one
// JavaScript token to the last before the HTML goes on) is handed to acorn alone, with the PHP
// blocks inside it written as "x" bytes (a backslash for the last byte of a block left open at a
// line's end), as the lexer reads them, and the script's bytes are compared.
//   node js_oracle.cjs WERTAN_LEX FILE...
// Exit status: 0 when every file agrees, 1 when one does not, 2 on a tool failure.
'use strict';
const fs = require('fs');
const { execFileSync } = require('child_process');
const acorn = require('acorn');

const COMMENT = 'C', STRING = 'S', REGEX = 'R', CODE = 'K', LINE_BREAK = '-';

function markLineBreaks(text, classes) {
  for (let i = 0; i < text.length; i++) if (text[i] === 0x0a || text[i] === 0x0d) classes[i] = LINE_BREAK;
  return classes;
}

// acorn counts UTF-16 code units; the lexer counts bytes of UTF-8.
function byteOffsets(source) {
  const offsets = new Array(source.length + 1);
  let bytes = 0;
  for (let i = 0; i < source.length; i++) {
    offsets[i] = bytes;
    const code = source.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code < 0xdc00) { offsets[++i] = bytes + 2; bytes += 4; }
    else bytes += 3;
  }
  offsets[source.length] = bytes;
  return offsets;
}

function parserClasses(text, sourceType) {
  const source = text.toString('utf8');
  const at = byteOffsets(source);
  const classes = new Array(text.length).fill(CODE);
  const fill = (start, end, cls) => { for (let i = at[start]; i < at[end]; i++) classes[i] = cls; };
  const comments = [];
  const tokens = acorn.tokenizer(source, { ecmaVersion: 2023, sourceType, onComment: comments });
  for (const token of tokens) {
    const label = token.type.label;
    if (label === 'string' || label === 'template' || label === '`' || label === 'invalidTemplate') fill(token.start, token.end, STRING);
    else if (label === 'regexp') fill(token.start, token.end, REGEX);
  }
  for (const comment of comments) fill(comment.start, comment.end, COMMENT);
  return markLineBreaks(text, classes);
}

// The lexer's classes of every byte and the language tag of its token ('' for the document's own).
function lexerClasses(tool, language, file, text) {
  const dump = execFileSync(tool, [language, file], { maxBuffer: 1 << 28 });
  const classes = new Array(text.length).fill(LINE_BREAK);
  const languages = new Array(text.length).fill(LINE_BREAK);
  let at = 0;
  let rowStart = 0;
  for (let i = 0; i <= dump.length; i++) {
    if (i < dump.length && dump[i] !== 0x0a) continue;
    const row = dump.subarray(rowStart, i);
    rowStart = i + 1;
    if (i === dump.length && row.length === 0) break;
    if (row.length === 0) {
      if (text[at] === 0x0d) at++;
      if (text[at] === 0x0a) at++;
      continue;
    }
    const tab = row.indexOf(0x09);
    const name = row.subarray(0, tab).toString('latin1');
    const colon = name.indexOf(':');
    const tag = colon < 0 ? '' : name.slice(0, colon);
    const attribute = name.slice(colon + 1);
    const bytes = [];
    for (let j = tab + 1; j < row.length; j++) {
      if (row[j] === 0x5c && j + 1 < row.length) {
        const e = row[++j];
        bytes.push(e === 0x74 ? 0x09 : e === 0x72 ? 0x0d : e === 0x6e ? 0x0a : e);
      } else bytes.push(row[j]);
    }
    const cls = attribute === 'String' ? STRING : attribute === 'Comment' ? COMMENT
      : attribute === 'Regular expression' ? REGEX : CODE;
    for (let j = 0; j < bytes.length; j++) {
      if (text[at + j] !== bytes[j]) throw new Error(`the token dump does not follow ${file} at byte ${at + j}`);
      classes[at + j] = cls;
      languages[at + j] = tag;
    }
    at += bytes.length;
  }
  return { classes: markLineBreaks(text, classes), languages };
}

// The scripts of a page: [start, end) byte ranges from a JavaScript token to the last one before
// a token of the HTML.
function pageScripts(languages, htmlTag) {
  const scripts = [];
  let start = -1, last = -1;
  for (let i = 0; i < languages.length; i++) {
    if (languages[i] === 'js') {
      if (start < 0) start = i;
      last = i;
    } else if (languages[i] === htmlTag && start >= 0) {
      scripts.push([start, last + 1]);
      start = -1;
    }
  }
  if (start >= 0) scripts.push([start, last + 1]);
  return scripts;
}

// What acorn and the lexer say of each byte of the file (of a page: of its scripts; the other
// bytes are left out as line breaks are).
function compared(tool, file, text) {
  const page = /\.(php|html?)$/i.exec(file);
  const sourceType = /module/.test(file.replace(/^.*\//, '')) ? 'module' : 'script';
  if (!page) return { expected: parserClasses(text, sourceType), actual: lexerClasses(tool, 'js', file, text).classes };
  const php = page[1].toLowerCase() === 'php';
  const lexed = lexerClasses(tool, php ? 'php' : 'html', file, text);
  const expected = new Array(text.length).fill(LINE_BREAK);
  // The HTML's tokens name their language in a PHP document only.
  for (const [start, end] of pageScripts(lexed.languages, php ? 'html' : '')) {
    const script = Buffer.from(text.subarray(start, end));
    for (let i = 0; i < script.length; i++) {
      const tag = lexed.languages[start + i];
      if (tag === 'js' || tag === LINE_BREAK) continue;
      const next = start + i + 1 < text.length ? text[start + i + 1] : 0x0a;
      const blockEndsLine = lexed.languages[start + i + 1] === LINE_BREAK && (next === 0x0a || next === 0x0d);
      script[i] = blockEndsLine ? 0x5c : 0x78;
    }
    const classes = parserClasses(script, 'script');
    for (let i = 0; i < script.length; i++)
      if (lexed.languages[start + i] === 'js') expected[start + i] = classes[i];
  }
  return { expected, actual: lexed.classes };
}

const names = { C: 'comment', S: 'string', R: 'regular expression', K: 'code' };
const [tool, ...files] = process.argv.slice(2);
if (!tool || files.length === 0) {
  console.error('usage: node js_oracle.cjs WERTAN_LEX FILE...');
  process.exit(2);
}
let failed = false;
let currentFile = "";
try {
  for (const file of files) {
    currentFile = file;
    const text = fs.readFileSync(file);
    const { expected, actual } = compared(tool, file, text);
    let shown = 0, line = 1, lineStart = 0;
    for (let i = 0; i < text.length; i++) {
      if (text[i] === 0x0a) { line++; lineStart = i + 1; continue; }
      if (expected[i] === LINE_BREAK || expected[i] === actual[i]) continue;
      failed = true;
      let end = text.indexOf(0x0a, lineStart);
      if (end < 0) end = text.length;
      if (shown++ < 20)
        console.log(`${file}:${line}:${i - lineStart + 1}: the parser reads ${names[expected[i]]}, the lexer ${names[actual[i]]}\n    ${text.subarray(lineStart, end).toString('utf8')}`);
      if (end >= text.length) break;
      i = end - 1;
    }
    console.log(`${file}: ${shown ? shown + ' lines differ' : 'agrees'}`);
  }
} catch (e) {
  console.error(`${currentFile}: ${e.message}`);
  process.exit(2);
}
process.exit(failed ? 1 : 0);
