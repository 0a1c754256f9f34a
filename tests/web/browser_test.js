// The page in a browser: Debian's Chromium, headless, driven by npm's
// playwright-core (which downloads no browser of its own), opens the page
// from a server on 127.0.0.1 and from its folder (file://), and types into
// its terminal as a person would:
//
// - the size-3 dialogue, one line at each prompt: the terminal shows the
//   transcript (tests/e2e/size3.out) with each typed line echoed after its
//   prompt, and the run ends with status 0;
// - abc at the size prompt: the failure report in the terminal, status 1;
// - a size handed over by Ctrl-D inside its line, then Enter, then Ctrl-D
//   at the start of the first element's line: the input ends there, every
//   missing number is 0, status 0;
// - Ctrl-C: the run ends at once with status 130.
//
// Then random dialogues (compare_dialogues.js makes them) are run in the
// page, each through a console of the test's own in place of the terminal,
// and through node vektor.js from the same folder: the same module must give
// the same standard output, report and exit status, the offset included.
//
// Every request that the page makes must be for its own folder.  Also
// checks that the module's bytes built into vektor-wasm.js are vektor.wasm's.
// A screenshot of the size-3 dialogue is left in the build tree.
//
// node browser_test.js PAGE NODE-MODULES SIZE3-IN SIZE3-OUT SCREENSHOT
// PAGE is the page's folder, or the web zip, which is unpacked into a fresh
// folder first (by cmake -E tar, the CMake that the environment's
// VEKTOR_CMAKE names, else cmake on PATH).
// Exit status 0 passed, 1 failed, 77 skipped (a line SKIPPED: says why).
'use strict';

const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { check, skip, finish } = require('./checks.js');
const { pathToFileURL } = require('url');

const [page, modules, size3In, size3Out, screenshot] = process.argv.slice(2);
const modulesDir = path.resolve(modules);
let pageDir = path.resolve(page);
if (page.endsWith('.zip')) {
  const fresh = fs.mkdtempSync(path.join(os.tmpdir(), 'vektor-web-zip.'));
  execFileSync(process.env.VEKTOR_CMAKE || 'cmake', ['-E', 'tar', 'xf', path.resolve(page)], { cwd: fresh });
  const top = fs.readdirSync(fresh);
  if (top.length !== 1) throw new Error(`${page} does not hold one folder: ${top.join(' ')}`);
  pageDir = path.join(fresh, top[0]);
  console.log(`unpacked ${page} into ${pageDir}`);
}
const chromiumPaths = ['/usr/bin/chromium', '/usr/bin/chromium-browser'];
const chromiumPath = chromiumPaths.find((p) => fs.existsSync(p));
if (!chromiumPath) skip('no Chromium (Debian: package chromium)');
let chromium;
try {
  ({ chromium } = require(path.join(modulesDir, 'playwright-core')));
} catch (error) {
  skip(`no playwright-core in ${modulesDir} (npm ci in web/ installs it)`);
}
if (!fs.existsSync(path.join(pageDir, 'index.html'))) skip(`no page in ${pageDir}`);


// The module's bytes twice: as vektor.wasm and inside vektor-wasm.js.
{
  const script = fs.readFileSync(path.join(pageDir, 'vektor-wasm.js'), 'latin1');
  const hex = /var vektorWasm = "([0-9a-f]*)";/.exec(script);
  const wasm = fs.readFileSync(path.join(pageDir, 'vektor.wasm'));
  check(hex !== null && Buffer.from(hex[1], 'hex').equals(wasm), "vektor-wasm.js holds vektor.wasm's bytes");
}

// A static server of the page's folder on 127.0.0.1 only.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.txt': 'text/plain' };
function serve() {
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '');
    const file = path.join(pageDir, name || 'index.html');
    if (!file.startsWith(path.resolve(pageDir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The transcript with each input line echoed where the program reads it:
// after the size prompt, after each element's prompt, and at the end (the
// wait for Enter).  Lines as the terminal shows them; blanks at the end of
// a line are not told apart from the empty cells after it.
function expectedScreen(output, lines) {
  const reads = [];
  const prompt = /Zadej rozmer: |A\[\d+\]:=/g;
  for (let m; (m = prompt.exec(output)) !== null;) reads.push(m.index + m[0].length);
  reads.push(output.length);
  let screen = '';
  let at = 0;
  lines.forEach((line, k) => {
    screen += output.slice(at, reads[k]) + line + '\r\n';
    at = reads[k];
  });
  screen += output.slice(at);
  return screenLines(screen);
}
function screenLines(text) {
  const lines = text.split('\r\n').map((l) => l.replace(/ +$/, ''));
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
}

async function screenText(page) {
  return page.evaluate(() => {
    const buffer = window.vektorTerminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true).replace(/ +$/, ''));
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    return lines.join('\n');
  });
}

// Waits until the terminal's text ends with the text (the prompt the
// program has just written), or the run has ended.
async function waitForScreen(page, predicate, what) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const text = await screenText(page);
    if (predicate(text)) return text;
    if (Date.now() > deadline) throw new Error(`waited 10 s for ${what}; the terminal shows:\n${text}`);
    await page.waitForTimeout(20);
  }
}

async function ended(page) {
  await page.waitForSelector('body[data-state="ended"]', { timeout: 10000 });
  return page.evaluate(() => document.body.dataset.status);
}

async function startRun(page, first) {
  if (!first) await page.click('#again');
  await page.waitForSelector('body[data-state="running"]', { timeout: 10000 });
  await waitForScreen(page, (t) => t === 'Zadej rozmer:', 'the size prompt');
}

async function dialogueRuns(page, where, takeScreenshot) {
  const output = fs.readFileSync(size3Out, 'latin1');
  const lines = fs.readFileSync(size3In, 'latin1').split('\n').slice(0, -1);
  const want = expectedScreen(output, lines);
  // The screen up to each read, to know when to type the next line.
  const promptsBefore = [];
  {
    let shown = '';
    const reads = [];
    const prompt = /Zadej rozmer: |A\[\d+\]:=/g;
    for (let m; (m = prompt.exec(output)) !== null;) reads.push(m.index + m[0].length);
    reads.push(output.length);
    let at = 0;
    lines.forEach((line, k) => {
      shown += output.slice(at, reads[k]);
      promptsBefore.push(screenLines(shown));
      shown += line + '\r\n';
      at = reads[k];
    });
  }

  await startRun(page, true);
  for (let k = 0; k < lines.length; ++k) {
    await waitForScreen(page, (t) => t === promptsBefore[k], `the program's output before input line ${k + 1}`);
    await page.keyboard.type(lines[k]);
    await page.keyboard.press('Enter');
  }
  const status = await ended(page);
  const got = await screenText(page);
  check(got === want, `${where}: the size-3 dialogue shows the transcript with the typed lines echoed`,
    `expected:\n${want}\nshown:\n${got}`);
  check(status === '0', `${where}: the size-3 dialogue ends with status 0 (got ${status})`);
  const statusLine = await page.textContent('#status');
  check(/exit status 0/.test(statusLine), `${where}: the page says the exit status ("${statusLine}")`);
  if (takeScreenshot) {
    fs.mkdirSync(path.dirname(screenshot), { recursive: true });
    // A loaded machine's headless Chromium may fail to capture a frame once
    // ("Unable to capture screenshot"); the page is what the checks above
    // read, so the capture alone is tried again.
    for (let tries = 1; ; ++tries) {
      try {
        await page.screenshot({ path: screenshot, fullPage: true });
        break;
      } catch (error) {
        if (tries === 3) throw error;
        console.log(`screenshot: try ${tries} failed (${error.message.split('\n')[0]}), trying again`);
        await page.waitForTimeout(500);
      }
    }
    console.log(`screenshot: ${screenshot}`);
  }

  // abc at the size prompt, typed with a slip mended by Backspace.
  await startRun(page, false);
  await page.keyboard.type('abx');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('c');
  await page.keyboard.press('Enter');
  const failed = await ended(page);
  const report = await screenText(page);
  check(/^Zadej rozmer: abc\nException EInOutError in module vektor\.wasm at [0-9A-F]{8}\.\nInvalid numeric input\.$/
    .test(report), `${where}: abc gives the failure report in the terminal`, report);
  check(failed === '1', `${where}: abc ends with status 1 (got ${failed})`);

  // Ctrl-D inside a line hands over what is typed, without a line end: the
  // program reads the size and waits for the rest of its line.  Ctrl-D at
  // the start of the first element's line ends the input.
  await startRun(page, false);
  await page.keyboard.type('2');
  await page.keyboard.press('Control+D');
  await page.keyboard.press('Enter');
  await waitForScreen(page, (t) => t.endsWith('A[1]:='), 'the first element\'s prompt');
  await page.keyboard.press('Control+D');
  const early = await ended(page);
  const shown = await screenText(page);
  const zeros = 'Zadej rozmer: 2\nA[1]:=A[2]:=Vektor A\n    0.00    0.00\nVektor A\n    0.00    0.00';
  check(shown === zeros, `${where}: Ctrl-D at a line's start ends the input, the missing numbers are 0`,
    `expected:\n${zeros}\nshown:\n${shown}`);
  check(early === '0', `${where}: the run ended by Ctrl-D ends with status 0 (got ${early})`);

  // Ctrl-C ends the run at once, with no report, as an interrupt does.
  await startRun(page, false);
  await page.keyboard.type('4');
  await page.keyboard.press('Control+C');
  const interrupted = await ended(page);
  const cut = await screenText(page);
  check(cut === 'Zadej rozmer: 4^C' && interrupted === '130', `${where}: Ctrl-C ends the run with status 130`,
    `status ${interrupted}, shown:\n${cut}`);
}

// node vektor.js from the page's folder on each input, four at a time;
// made once for both of the page's origins.
let nodeRuns = null;
function underNode(inputs) {
  if (nodeRuns === null) {
    nodeRuns = new Promise((resolve) => {
      const results = [];
      let next = 0;
      let running = 0;
      const start = () => {
        if (next === inputs.length && running === 0) resolve(results);
        while (running < 4 && next < inputs.length) {
          const k = next++;
          running++;
          const child = spawn(process.execPath, [path.join(pageDir, 'vektor.js')]);
          let stdout = '';
          let stderr = '';
          child.stdout.on('data', (d) => { stdout += d.toString('latin1'); });
          child.stderr.on('data', (d) => { stderr += d.toString('latin1'); });
          child.stdin.on('error', () => {});
          child.stdin.end(inputs[k]);
          child.on('close', (status) => {
            results[k] = { stdout, stderr, status };
            running--;
            start();
          });
        }
      };
      start();
    });
  }
  return nodeRuns;
}

// Each input through the module in the page: its reads are answered from
// the input, 128 bytes or fewer at a time, and nothing after its end.
async function randomInPage(page, where, count, seed) {
  const { makeDialogues } = require('./compare_dialogues.js');
  const inputs = makeDialogues(count, seed);
  const inPage = await page.evaluate(async (texts) => {
    const bytes = new Uint8Array(vektorWasm.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(vektorWasm.substr(2 * i, 2), 16);
    const results = [];
    for (const text of texts) {
      results.push(await new Promise((resolve) => {
        const input = Uint8Array.from(text, (c) => c.charCodeAt(0));
        let at = 0;
        const streams = { 1: [], 2: [] };
        const console = {
          read: (size) => {
            const chunk = input.subarray(at, at + size);
            at += chunk.length;
            return Promise.resolve(chunk);
          },
          write: (fd, data) => streams[fd].push(...data),
          exit: (status) => resolve({ status, out: String.fromCharCode(...streams[1]), err: String.fromCharCode(...streams[2]) }),
        };
        createVektor({ wasmBinary: bytes, vektorConsole: console, arguments: [] });
      }));
    }
    return results;
  }, inputs.map((b) => b.toString('latin1')));
  const byNode = await underNode(inputs);
  let differ = 0;
  inputs.forEach((input, k) => {
    const r = byNode[k];
    const same = r.stdout === inPage[k].out && r.stderr === inPage[k].err && r.status === inPage[k].status;
    if (!same && ++differ <= 3) {
      console.log(`dialogue ${k}: ${JSON.stringify(input.toString('latin1'))}\n  node: ${r.status} ` +
        `${JSON.stringify(r.stdout)} ${JSON.stringify(r.stderr)}\n  page: ${inPage[k].status} ` +
        `${JSON.stringify(inPage[k].out)} ${JSON.stringify(inPage[k].err)}`);
    }
  });
  check(differ === 0, `${where}: ${count} random dialogues (seed ${seed}) in the page as under node: ` +
    `${count - differ} the same`);
}

async function main() {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const fileUrl = pathToFileURL(path.join(path.resolve(pageDir), 'index.html')).href;
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    for (const [where, url, own] of [['127.0.0.1', base + 'index.html', base], ['file://', fileUrl,
        pathToFileURL(path.resolve(pageDir)).href + '/']]) {
      const page = await browser.newPage({ viewport: { width: 900, height: 720 } });
      const foreign = [];
      const problems = [];
      page.on('request', (request) => {
        if (!request.url().startsWith(own)) foreign.push(request.url());
      });
      page.on('pageerror', (error) => problems.push(String(error)));
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(message.text());
      });
      await page.goto(url);
      try {
        await dialogueRuns(page, where, where === '127.0.0.1');
        await randomInPage(page, where, 200, 5);
      } catch (error) {
        check(false, `${where}: the page ran the dialogues`, String(error));
      }
      check(foreign.length === 0, `${where}: the page asked for nothing outside its folder`, foreign.join('\n'));
      check(problems.length === 0, `${where}: no script error`, problems.join('\n'));
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  finish('browser test');
}

main().catch((error) => {
  console.log(`FAILED: ${error.stack || error}`);
  process.exit(1);
});
