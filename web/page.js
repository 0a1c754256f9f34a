// The page's side of vektor in a browser: an xterm.js terminal with the
// line discipline of a Linux terminal, and one run of the program after
// another.
//
// The terminal keeps the line being typed, echoes it, erases with Backspace
// and hands it to the program with its LF when Enter is pressed.  Ctrl-D
// hands over what is typed without a line end, and at the start of a line
// it is the end of the input (the read delivers nothing), as at a Linux
// terminal.  Ctrl-C ends the run, as an interrupt does.  The program's
// standard output and standard error both go to the terminal; every stream
// is a terminal, so its output arrives at the end of each statement.
//
// vektor.js (createVektor) makes a fresh run each time it is called; the
// module's bytes are vektorWasm (vektor-wasm.js), built into a script so that
// the page opens from its folder (file://) as well as from a server.
(function () {
  'use strict';

  var statusLine = document.getElementById('status');
  var again = document.getElementById('again');
  var terminal = new Terminal({ cols: 80, rows: 24, convertEol: false, cursorBlink: true, scrollback: 1000 });
  terminal.open(document.getElementById('terminal'));
  // For whoever drives the page: the browser test reads the terminal's text.
  window.vektorTerminal = terminal;

  var encoder = new TextEncoder();
  var wasmBytes = null;

  function moduleBytes() {
    if (wasmBytes === null) {
      wasmBytes = new Uint8Array(vektorWasm.length / 2);
      for (var i = 0; i < wasmBytes.length; ++i) wasmBytes[i] = parseInt(vektorWasm.substr(2 * i, 2), 16);
    }
    return wasmBytes;
  }

  // The state of one run: what has been typed on the current line (as
  // characters, so that Backspace takes one character whatever its bytes),
  // the input handed over and not yet read, and the read that waits for it.
  var run = null;

  function say(text, ended) {
    statusLine.textContent = text;
    again.hidden = !ended;
    document.body.dataset.state = ended ? 'ended' : 'running';
  }

  // Input for the program: a chunk of bytes, or an empty chunk for the end
  // of the input.
  function deliver(bytes) {
    run.input.push(bytes);
    if (run.waiting) {
      var waiting = run.waiting;
      run.waiting = null;
      waiting();
    }
  }

  // What one read request gets: up to size bytes of the first chunk.
  function take(size) {
    var chunk = run.input[0];
    if (chunk.length <= size) {
      run.input.shift();
      return chunk;
    }
    run.input[0] = chunk.subarray(size);
    return chunk.subarray(0, size);
  }

  function typed(data) {
    if (!run || run.ended) return;
    // Keys that send escape sequences (arrows, function keys) are not for
    // this line editor.
    if (data.charAt(0) === '\x1b') return;
    for (var ch of data) {
      if (ch === '\r' || ch === '\n') {
        terminal.write('\r\n');
        deliver(encoder.encode(run.line.join('') + '\n'));
        run.line = [];
      } else if (ch === '\x7f' || ch === '\b') {
        if (run.line.length > 0) {
          run.line.pop();
          terminal.write('\b \b');
        }
      } else if (ch === '\x04') {
        deliver(encoder.encode(run.line.join('')));
        run.line = [];
      } else if (ch === '\x03') {
        terminal.write('^C\r\n');
        finish(130, 'interrupted by Ctrl-C');
        return;
      } else if (ch >= ' ') {
        run.line.push(ch);
        terminal.write(ch);
      }
    }
  }

  function finish(status, how) {
    if (run.ended) return;
    run.ended = true;
    run.status = status;
    say('vektor ' + how + (how ? ', ' : '') + 'exit status ' + status + '.', true);
    document.body.dataset.status = String(status);
  }

  function start() {
    terminal.reset();
    run = { line: [], input: [], waiting: null, ended: false, status: null };
    var thisRun = run;
    delete document.body.dataset.status;
    say('vektor is running: type in the terminal.', false);
    var page = {
      read: function (size) {
        return new Promise(function (resolve) {
          function answer() {
            if (run === thisRun && !thisRun.ended) resolve(take(size));
          }
          if (thisRun.input.length > 0) answer();
          else thisRun.waiting = answer;
        });
      },
      write: function (fd, bytes) {
        if (run === thisRun) terminal.write(bytes);
      },
      // The status shows once the terminal has shown everything written
      // before it.
      exit: function (status) {
        if (run === thisRun) terminal.write('', function () { finish(status, 'ended'); });
      },
    };
    var made = createVektor({ wasmBinary: moduleBytes(), vektorConsole: page, arguments: [] });
    // Emscripten 3.1 gives the module, whose ready is the promise of its
    // start; later versions give that promise itself.
    Promise.resolve(made.ready || made).catch(function (error) {
      if (error !== 'unwind' && run === thisRun) {
        thisRun.ended = true;
        say('vektor could not run here: ' + error, true);
      }
    });
    terminal.focus();
  }

  terminal.onData(typed);
  again.addEventListener('click', start);
  start();
})();
