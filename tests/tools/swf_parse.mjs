// Lists a SWF movie as an independent parser (the npm packages swf-parser and
// avm1-parser) sees it, one line per tag and per action, so the authoring
// tool's output can be checked against a second reading of the format.
//
//   node swf_parse.mjs NODE_MODULES_DIR MOVIE.swf
//
// Exits with 1 when the movie does not parse: a tag of a known kind that the
// parser could not decode, actions that do not decode up to ActionEnd, a file
// length field that disagrees with the (inflated) movie, or a frame count
// that differs from the number of ShowFrame tags.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import zlib from "node:zlib";

const [modulesDir, moviePath] = process.argv.slice(2);
if (!modulesDir || !moviePath) {
  console.error("usage: node swf_parse.mjs NODE_MODULES_DIR MOVIE.swf");
  process.exit(2);
}
const load = (rel) => import(pathToFileURL(path.join(modulesDir, rel)).href);
const { parseSwf } = await load("swf-parser/lib/index.mjs");
const { Avm1Parser } = await load("avm1-parser/lib/index.mjs");
const { TagType } = await load("swf-types/lib/tags/_type.mjs");
const { ActionType } = await load("avm1-types/lib/action-type.mjs");

const failures = [];
const bytes = fs.readFileSync(moviePath);
const signature = bytes.subarray(0, 3).toString("latin1");
const stated = bytes.readUInt32LE(4);
let uncompressed = bytes.length;
if (signature === "CWS") uncompressed = 8 + zlib.inflateSync(bytes.subarray(8)).length;
if (stated !== uncompressed) failures.push(`file length field ${stated}, movie has ${uncompressed} bytes`);

const movie = parseSwf(bytes);
const json = (value) =>
  JSON.stringify(value, (key, v) => {
    if (typeof v === "bigint") return v.toString();
    if (v instanceof Uint8Array) return `<${v.length} bytes>`;
    if (v && v.type === "Buffer" && Array.isArray(v.data)) return `<${v.data.length} bytes>`;
    return v;
  });

const h = movie.header;
console.log(`header ${signature} version=${h.swfVersion} frame=${json(h.frameSize)} rate=${h.frameRate.epsilons / 256} frames=${h.frameCount} length=${stated}`);

// Tag codes the tool writes; any of them coming back undecoded is a fault.
const decodedCodes = new Set([1, 2, 9, 12, 14, 15, 22, 26, 28, 32, 37, 43, 48]);
let showFrames = 0;
for (const tag of movie.tags) {
  const name = TagType[tag.type];
  if (tag.type === TagType.Raw) failures.push("a tag header or body is cut off");
  if (tag.type === TagType.RawBody && decodedCodes.has(tag.code)) failures.push(`tag code ${tag.code} did not decode`);
  if (tag.type === TagType.ShowFrame) showFrames++;
  const { type, ...fields } = tag;
  if (tag.type === TagType.DoAction) {
    console.log(name);
    const parser = new Avm1Parser(tag.actions);
    for (;;) {
      if (parser.getBytePos() >= tag.actions.length) {
        failures.push("actions have no ActionEnd");
        break;
      }
      const action = parser.readNext();
      const { action: code, ...args } = action;
      if (code === ActionType.Raw || code === ActionType.Error) failures.push(`action did not decode: ${json(action)}`);
      console.log(`  ${ActionType[code]} ${json(args)}`);
      if (code === ActionType.End) break;
    }
    continue;
  }
  console.log(`${name} ${json(fields)}`);
}
if (showFrames !== h.frameCount) failures.push(`frame count ${h.frameCount}, ShowFrame tags ${showFrames}`);
for (const f of failures) console.log(`FAULT ${f}`);
process.exit(failures.length ? 1 : 0);
