// Random dialogues through two builds of vektor: each input is fed to both
// through a pipe, and their standard output and exit status must be the
// same byte for byte, and their standard error the same apart from the
// module's name and offset in a failure report.
//
// node compare_dialogues.js COUNT SEED -- REFERENCE... -- OTHER...
//   e.g. node compare_dialogues.js 1000 1 -- build-default/vektor -- node build-wasm32/vektor.js
// Loaded with require, it gives the dialogues alone: makeDialogues(COUNT, SEED).
//
// The dialogues (a seeded xorshift generator, so a seed gives the same
// inputs everywhere): a size token (decimal 0 to 12, now and then with a
// sign, leading zeros, in hexadecimal, malformed, or above the capacity),
// then one line per element: a real (digits with and without a point, an
// exponent from -400 to 400, the overflowing, infinite and vanishing
// exponents, a token too long for the buffer) or a malformed token, with
// LF or CR LF, blanks, tabs, empty lines and more text after the token; the
// final Enter or not, and one input in seven cut short at a random byte,
// with a byte 26 in some.  Prints how the runs ended.
// Exit status 0 all the same, 1 a difference, 77 skipped (a line SKIPPED:).
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');

let state = 1;
function random() {
  state ^= state << 13;
  state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5;
  state >>>= 0;
  return state / 4294967296;
}
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];
const chance = (p) => random() < p;
const digits = (n) => Array.from({ length: n }, () => String(below(10))).join('');

function sizeToken(size) {
  const r = random();
  if (r < 0.6) return String(size);
  if (r < 0.7) return '+' + '0'.repeat(below(3)) + size;
  if (r < 0.8) return pick(['$', 'x', 'X', '0x', '0X']) + size.toString(16);
  if (r < 0.9) return pick(['abc', '3.5', '1e1', '-', '$', '0x', '2147483648', '$G', '\xe9']);
  return pick(['101', '-1', '-$7FFFFFFF', '99999']);
}

function realToken() {
  const r = random();
  if (r < 0.7) {
    let t = chance(0.3) ? pick(['-', '+']) : '';
    t += digits(below(8));
    if (chance(0.6)) t += '.' + digits(below(6));
    if (t.replace(/[-+.]/g, '') === '') t += digits(1);
    if (chance(0.5)) t += pick(['e', 'E']) + (chance(0.3) ? pick(['+', '-']) : '') + String(below(801) - 400).replace('-', chance(0.5) ? '-' : '');
    return t;
  }
  if (r < 0.85) {
    return pick(['1e309', '-1e309', '1e5000', '1e-400', '1e6000', '-1e5120', '1e-5120', '1e4932', '1.2e4932',
      '.', '-.', 'e5', '.e1', '0.005', '0.015', '2.675', '99999.995', '1e35', '1e36', '1e40', '-2.5e50',
      '1.7976931348623157e308', '4.9e-324', '0.1', '1e33']);
  }
  if (r < 0.9) {
    return pick(['abc', '1e', '1e+', '1.5.3', '1e5.0', '1,5', '1.5x', 'inf', 'nan', '0x10', '$10', '+', '-',
      '\xe9', '12\xff', '--1']);
  }
  return digits(60 + below(15));
}

function dialogue() {
  const size = below(13);
  const end = () => (chance(0.3) ? '\r\n' : '\n');
  const gap = () => (chance(0.1) ? pick(['\n', '\r\n', '\t', ' \n']) : '') + (chance(0.1) ? pick([' ', '\t', '\f']) : '');
  let input = gap() + sizeToken(size) + (chance(0.1) ? ' 7 x' : '') + end();
  for (let i = 0; i < size; ++i) input += gap() + realToken() + (chance(0.1) ? pick([' 1', '\tx', ' ;']) : '') + end();
  if (chance(0.9)) input += end();
  if (chance(1 / 7)) {
    input = input.slice(0, below(input.length + 1));
    if (chance(0.3)) input += '\x1a' + digits(2) + '\n';
  }
  return Buffer.from(input, 'latin1');
}

function makeDialogues(count, seed) {
  state = seed >>> 0 || 1;
  return Array.from({ length: count }, dialogue);
}

function run(command, input) {
  return new Promise((resolve) => {
    const child = spawn(command[0], command.slice(1), { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    child.stdin.on('error', () => {});
    child.on('error', (error) => resolve({ out: Buffer.alloc(0), err: Buffer.from(String(error)), status: null, signal: null }));
    child.stdin.end(input);
    child.on('close', (status, signal) => resolve({ out: Buffer.concat(out), err: Buffer.concat(err), status, signal }));
  });
}

const placeOfCode = (err) => err.toString('latin1').replace(/ in module .* at [0-9A-F]{8}\./g, ' in module M at X.');

async function main(count, seed, reference, other) {
  const inputs = makeDialogues(count, seed);
  const ends = new Map();
  let differ = 0;
  let next = 0;
  async function worker() {
    while (next < inputs.length) {
      const k = next++;
      const [a, b] = await Promise.all([run(reference, inputs[k]), run(other, inputs[k])]);
      const same = a.out.equals(b.out) && a.status === b.status && placeOfCode(a.err) === placeOfCode(b.err);
      if (!same) {
        if (++differ <= 5) {
          console.log(`dialogue ${k} differs; input ${JSON.stringify(inputs[k].toString('latin1'))}`);
          for (const [name, r] of [['reference', a], ['other', b]]) {
            console.log(`  ${name}: status ${r.status} ${r.signal || ''} out ${JSON.stringify(r.out.toString('latin1'))}` +
              ` err ${JSON.stringify(r.err.toString('latin1'))}`);
          }
        }
      }
      const report = /^Exception (\w+)/.exec(a.err.toString('latin1'));
      const how = `status ${a.status}${report ? ', ' + report[1] : ''}`;
      ends.set(how, (ends.get(how) || 0) + 1);
    }
  }
  await Promise.all([worker(), worker(), worker(), worker()]);
  console.log(`${count} dialogues (seed ${seed}): ${count - differ} the same, ${differ} different`);
  for (const [how, n] of [...ends.entries()].sort()) console.log(`  ${n} ended with ${how}`);
  process.exit(differ === 0 ? 0 : 1);
}

if (require.main === module) {
  const args = process.argv.slice(2);
  const count = Number(args[0]);
  const seed = Number(args[1]);
  const rest = args.slice(2);
  if (rest[0] !== '--' || rest.indexOf('--', 1) < 0 || !(count > 0)) {
    console.error('usage: node compare_dialogues.js COUNT SEED -- REFERENCE... -- OTHER...');
    process.exit(2);
  }
  const second = rest.indexOf('--', 1);
  const reference = rest.slice(1, second);
  const other = rest.slice(second + 1);
  for (const command of [reference, other]) {
    const program = command[command.length - 1];
    if (!fs.existsSync(program)) {
      console.log(`SKIPPED: no ${program} (build it first)`);
      process.exit(77);
    }
  }
  main(count, seed, reference, other);
} else {
  module.exports = { makeDialogues };
}
