// Compares the JavaScript colouring lexer with acorn's tokenizer. For every byte of each file acorn
// says whether it is a comment, a string or template text, a regular expression or code; the lexer's
// token dump (wertan-lex) must say the same. Line breaks are not compared.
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

function parserClasses(text) {
  const source = text.toString('utf8');
  const at = byteOffsets(source);
  const classes = new Array(text.length).fill(CODE);
  const fill = (start, end, cls) => { for (let i = at[start]; i < at[end]; i++) classes[i] = cls; };
  const comments = [];
  const tokens = acorn.tokenizer(source, { ecmaVersion: 2023, sourceType: 'module', onComment: comments });
  for (const token of tokens) {
    const label = token.type.label;
    if (label === 'string' || label === 'template' || label === '`' || label === 'invalidTemplate') fill(token.start, token.end, STRING);
    else if (label === 'regexp') fill(token.start, token.end, REGEX);
  }
  for (const comment of comments) fill(comment.start, comment.end, COMMENT);
  return markLineBreaks(text, classes);
}

function lexerClasses(tool, file, text) {
  const dump = execFileSync(tool, ['js', file], { maxBuffer: 1 << 28 });
  const classes = new Array(text.length).fill(LINE_BREAK);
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
    const attribute = row.subarray(0, tab).toString('latin1');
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
    }
    at += bytes.length;
  }
  return markLineBreaks(text, classes);
}

const names = { C: 'comment', S: 'string', R: 'regular expression', K: 'code' };
const [tool, ...files] = process.argv.slice(2);
if (!tool || files.length === 0) {
  console.error('usage: node js_oracle.cjs WERTAN_LEX FILE...');
  process.exit(2);
}
let failed = false;
try {
  for (const file of files) {
    const text = fs.readFileSync(file);
    const expected = parserClasses(text);
    const actual = lexerClasses(tool, file, text);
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
  console.error(e.message);
  process.exit(2);
}
process.exit(failed ? 1 : 0);
