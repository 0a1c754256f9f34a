// The checks' reporter of the Node.js test scripts: a line ok or FAILED for
// each check (with its detail where it failed), the exit status 0 passed,
// 1 failed, 77 skipped (a line SKIPPED: says why), as ctest reads them.
'use strict';

let failures = 0;

function check(ok, what, detail) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) {
    failures++;
    if (detail !== undefined) console.log(detail);
  }
}

function skip(what) {
  console.log(`SKIPPED: ${what}`);
  process.exit(77);
}

function finish(name) {
  console.log(failures === 0 ? `${name}: passed` : `${name}: ${failures} check(s) failed`);
  process.exit(failures === 0 ? 0 : 1);
}

module.exports = { check, skip, finish };
