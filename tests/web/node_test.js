// The WebAssembly build under Node.js against the Linux build, on the
// standard streams that only its platform layer sees: each case runs both
// programs the same way and wants the same standard output, exit status and
// report (apart from the module's name and offset), and checks what the
// case is about.  Pipes, files, /dev/full, a reader gone, a file-size
// limit, a directory as input, a pseudo-terminal (util-linux's script), a
// non-blocking input pipe (perl sets it), the report's module and offset;
// and what Node itself makes differ: a standard stream closed when Node
// starts is /dev/null by the time the program runs.
//
// node node_test.js LINUX-VEKTOR VEKTOR-JS SIZE3-IN SIZE3-OUT
// Exit status 0 passed, 1 failed, 77 skipped (a line SKIPPED: says why).
'use strict';

const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { check, skip, finish } = require('./checks.js');

const [linux, script, size3InPath, size3OutPath] = process.argv.slice(2);
for (const file of [linux, script]) if (!fs.existsSync(file)) skip(`no ${file} (build it first)`);
const size3In = fs.readFileSync(size3InPath);
const size3Out = fs.readFileSync(size3OutPath);
const wasm = fs.readFileSync(path.join(path.dirname(script), 'vektor.wasm'));
const programs = { linux: [linux], node: [process.execPath, script] };
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vektor-node-test.'));

// A word for sh -c, quoted: the paths of the build and the temporary folder
// may hold blanks or quotes.
const quoted = (word) => `'${word.replace(/'/g, "'\\''")}'`;
const show = (r) => `status ${r.status} signal ${r.signal} out ${JSON.stringify(r.out)} err ${JSON.stringify(r.err)}`;
const neutral = (err) => err.replace(/ in module \S+ at [0-9A-F]{8}\./g, ' in module M at X.');

// Runs the program through sh -c SHELL "$@" (the program's words are "$@"),
// with the input on a pipe; stdout and stderr are pipes unless SHELL
// redirects them.
function run(which, shell, input) {
  const r = spawnSync('sh', ['-c', shell, 'sh', ...programs[which]], { input, encoding: 'latin1', timeout: 20000 });
  return { status: r.status, signal: r.signal, out: r.stdout, err: r.stderr };
}

// The case: both programs alike, and what the check says of Linux's run.
function alike(name, shell, input, expect) {
  const a = run('linux', shell, input);
  const b = run('node', shell, input);
  const same = a.status === b.status && a.out === b.out && neutral(a.err) === neutral(b.err);
  check(same, `${name}: node vektor.js as the Linux vektor`, `linux: ${show(a)}\nnode:  ${show(b)}`);
  const [ok, what] = expect(b);
  check(ok, `${name}: ${what}`, show(b));
  return b;
}
const report = (r, cls, message) => new RegExp(`^Exception ${cls} in module vektor\\.wasm at [0-9A-F]{8}\\.\\r\\n` +
  `${message.replace(/[.]/g, '\\.')}\\.\\r\\n\\r\\n$`).test(r.err);

alike('pipes', '"$@"', size3In, (r) => [r.out === size3Out.toString('latin1') && r.err === '' && r.status === 0,
  'the size-3 transcript, status 0']);
const file = quoted(path.join(work, 'out.txt'));
alike('file', `"$@" > ${file}; s=$?; cat ${file}; exit $s`, size3In,
  (r) => [r.out === size3Out.toString('latin1') && r.status === 0, 'a file receives the transcript']);
alike('abc', '"$@"', 'abc\n', (r) => [r.out === 'Zadej rozmer: ' && report(r, 'EInOutError', 'Invalid numeric input') &&
  r.status === 1, 'the report and status 1']);
alike('overflow', '"$@"', '2\n1E309\n', (r) => [report(r, 'EOverflow', 'Floating point overflow') && r.status === 1,
  'EOverflow']);
alike('disk full', '"$@" > /dev/full', size3In, (r) => [report(r, 'EInOutError', 'Disk full') && r.status === 1,
  'ENOSPC is "Disk full"']);
alike('reader gone', 'perl -e \'pipe(R, W); close R; open STDOUT, ">&W" or die; exec @ARGV\' "$@"', size3In,
  (r) => [report(r, 'EInOutError', 'I/O error 32') && r.status === 1, 'EPIPE is I/O error 32']);
alike('file-size limit', `ulimit -f 0; "$@" > ${file}`, size3In,
  (r) => [report(r, 'EInOutError', 'I/O error 27') && r.status === 1, 'EFBIG is I/O error 27, no SIGXFSZ']);
alike('directory as input', '"$@" < /', '', (r) => [report(r, 'EInOutError', 'I/O error 21') && r.status === 1,
  'EISDIR is I/O error 21']);
alike('standard error closed', '"$@" 2>&-', 'abc\n', (r) => [r.err === '' && r.status === 1,
  'the report is lost, status 1']);

// What Node makes differ: it opens /dev/null for a standard stream that is
// closed when it starts, so the program finds empty input and an output
// device where Linux finds none (I/O error 104, 105).
{
  const a = run('linux', '"$@" <&-', '');
  const b = run('node', '"$@" <&-', '');
  check(/I\/O error 104/.test(a.err) && a.status === 1,
    'closed input: Linux reports I/O error 104', show(a));
  check(b.status === 0 && b.err === '' && b.out === 'Zadej rozmer: Vektor A\r\n\r\nVektor A\r\n\r\n',
    'closed input: under Node it is empty input, status 0', show(b));
  const c = run('linux', '"$@" >&-', size3In);
  const d = run('node', '"$@" >&-', size3In);
  check(/I\/O error 105/.test(c.err) && c.status === 1, 'closed output: Linux reports I/O error 105', show(c));
  check(d.status === 0 && d.err === '', 'closed output: under Node it is /dev/null, status 0', show(d));
}

// The report's offset is that of a call in vektor.wasm's code section.
{
  const r = run('node', '"$@"', 'abc\n');
  const at = /at ([0-9A-F]{8})\./.exec(r.err);
  let code = null;
  for (let i = 8; i < wasm.length;) {
    const id = wasm[i++];
    let size = 0;
    for (let shift = 0, byte = 128; byte & 128; shift += 7) size += ((byte = wasm[i++]) & 127) * 2 ** shift;
    if (id === 10) code = [i, i + size];
    i += size;
  }
  const offset = at ? parseInt(at[1], 16) : -1;
  check(code !== null && offset > code[0] && offset < code[1],
    `the report's offset ${at && at[1]} lies in vektor.wasm's code section [${code}]`, r.err);
}

// A terminal gets each statement as it ends, a pipe only 128 bytes at a
// time and at the end: the prompt shows before the answer is typed at a
// terminal, and not at all on a pipe while the program waits.
function waitFor(child, stream, pattern, ms) {
  return new Promise((resolve) => {
    let text = '';
    const timer = setTimeout(() => resolve(text), ms);
    stream.on('data', (d) => {
      text += d.toString('latin1');
      if (pattern.test(text)) {
        clearTimeout(timer);
        resolve(text);
      }
    });
  });
}

async function timing() {
  const hasScript = spawnSync('sh', ['-c', 'command -v script']).status === 0;
  if (hasScript) {
    const child = spawn('script', ['-qfec', `${quoted(process.execPath)} ${quoted(script)}`, '/dev/null'], { stdio: 'pipe' });
    const shown = await waitFor(child, child.stdout, /Zadej rozmer: $/, 10000);
    check(/Zadej rozmer: $/.test(shown), 'terminal: the prompt shows while the program waits', JSON.stringify(shown));
    child.stdin.write('1\r');
    const more = await waitFor(child, child.stdout, /A\[1\]:=$/, 10000);
    check(/A\[1\]:=$/.test(more), 'terminal: and the next one after the answer', JSON.stringify(more));
    child.kill();
  } else {
    console.log('skipped: terminal (no script, Debian: package bsdutils)');
  }
  const child = spawn(process.execPath, [script], { stdio: 'pipe' });
  const early = await waitFor(child, child.stdout, /./, 500);
  check(early === '', 'pipe: nothing arrives while the program waits for its first answer', JSON.stringify(early));
  child.stdin.end(size3In);
  const all = await waitFor(child, child.stdout, /3\.00\r\n$/, 10000);
  check(all === size3Out.toString('latin1'), 'pipe: everything arrives at the end', JSON.stringify(all));

  // A non-blocking input pipe: the program waits for each line instead of
  // failing with EAGAIN.
  const nb = spawn('perl', ['-e', 'use Fcntl; my $f = fcntl(STDIN, F_GETFL, 0); fcntl(STDIN, F_SETFL, $f | O_NONBLOCK) or die; exec @ARGV',
    process.execPath, script], { stdio: 'pipe' });
  let out = '';
  let err = '';
  nb.stdout.on('data', (d) => { out += d.toString('latin1'); });
  nb.stderr.on('data', (d) => { err += d.toString('latin1'); });
  const status = new Promise((resolve) => nb.on('close', resolve));
  const lines = size3In.toString('latin1').split(/(?<=\n)/);
  for (const line of lines) {
    await new Promise((resolve) => setTimeout(resolve, 150));
    nb.stdin.write(line);
  }
  nb.stdin.end();
  const code = await status;
  check(out === size3Out.toString('latin1') && err === '' && code === 0,
    'non-blocking input: the transcript, fed a line at a time', `status ${code} out ${JSON.stringify(out)} err ${err}`);
}

timing().then(() => {
  fs.rmSync(work, { recursive: true, force: true });
  finish('node test');
});
