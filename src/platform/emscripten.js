// The host's side of the WebAssembly build's platform layer (emscripten.cpp),
// linked in with --js-library.  Two hosts:
//
// - Node.js: descriptors 0, 1 and 2 through Node's fs, synchronously, as the
//   Linux build uses read(2) and write(2); fstatSync tells a terminal or
//   other character device from a file or pipe, and a failed request is
//   reported by Linux's number of its condition.
// - A page that hands the module a console (Module.vektorConsole): writes go
//   to the page's terminal, a read waits for the page's next line (Asyncify
//   unwinds the program while the page waits), and the end of the run is
//   told to the page.  Every stream is a terminal there.
//
// Anything else has no standard streams.

mergeInto(LibraryManager.library, {
  $vektorHost: {
    // Linux's numbers of the conditions that Node names in a failed
    // request's code (the names of libuv, which Node reports on every system).
    linuxErrors: {
      EPERM: 1, ENOENT: 2, ESRCH: 3, EINTR: 4, EIO: 5, ENXIO: 6, E2BIG: 7, EBADF: 9, EAGAIN: 11,
      ENOMEM: 12, EACCES: 13, EFAULT: 14, EBUSY: 16, EEXIST: 17, EXDEV: 18, ENODEV: 19, ENOTDIR: 20,
      EISDIR: 21, EINVAL: 22, ENFILE: 23, EMFILE: 24, ENOTTY: 25, ETXTBSY: 26, EFBIG: 27, ENOSPC: 28,
      ESPIPE: 29, EROFS: 30, EMLINK: 31, EPIPE: 32, ERANGE: 34, ENAMETOOLONG: 36, ENOSYS: 38,
      ENOTEMPTY: 39, ELOOP: 40, ENODATA: 61, ENONET: 64, EPROTO: 71, EOVERFLOW: 75, EILSEQ: 84,
      ENOTSOCK: 88, EDESTADDRREQ: 89, EMSGSIZE: 90, EPROTOTYPE: 91, ENOPROTOOPT: 92,
      EPROTONOSUPPORT: 93, ESOCKTNOSUPPORT: 94, ENOTSUP: 95, EAFNOSUPPORT: 97, EADDRINUSE: 98,
      EADDRNOTAVAIL: 99, ENETDOWN: 100, ENETUNREACH: 101, ECONNABORTED: 103, ECONNRESET: 104,
      ENOBUFS: 105, EISCONN: 106, ENOTCONN: 107, ESHUTDOWN: 108, ETIMEDOUT: 110, ECONNREFUSED: 111,
      EHOSTDOWN: 112, EHOSTUNREACH: 113, EALREADY: 114, EREMOTEIO: 121, EDQUOT: 122, ECANCELED: 125,
    },

    // The number of a failed request's condition.  A condition that libuv
    // has no name for comes with the system's own number, which on Linux is
    // the one wanted; elsewhere it becomes EIO.
    errorNumber: function(error) {
      var number = vektorHost.linuxErrors[error.code];
      if (number !== undefined) return number;
      if (process.platform === 'linux' && typeof error.errno === 'number' && error.errno < 0) return -error.errno;
      return vektorHost.linuxErrors.EIO;
    },

    // A descriptor left non-blocking by whoever started the program answers
    // EAGAIN: Node has no poll to wait in, so the request is made again
    // after a short sleep.
    pause: function() {
      Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5);
    },

    // Node's fs, asked for once; null where the host is not Node.
    fs: undefined,
    nodeFs: function() {
      if (vektorHost.fs === undefined) vektorHost.fs = ENVIRONMENT_IS_NODE ? require('fs') : null;
      return vektorHost.fs;
    },
  },

  vektor_host_stream__deps: ['$vektorHost'],
  vektor_host_stream: function(fd) {
    if (Module['vektorConsole']) return 0;
    var fs = vektorHost.nodeFs();
    if (!fs) return -1;
    try {
      return fs.fstatSync(fd).isCharacterDevice() ? 0 : 1;
    } catch (error) {
      return error.code === 'EBADF' ? -1 : 2;
    }
  },

  vektor_host_read__deps: ['$vektorHost', '$Asyncify'],
  vektor_host_read: function(fd, buffer, size) {
    var page = Module['vektorConsole'];
    if (page) {
      return Asyncify.handleSleep(function(wakeUp) {
        // The run goes on inside wakeUp; its end unwinds out of it.
        page.read(size).then(function(bytes) {
          HEAPU8.set(bytes.subarray(0, size), buffer);
          wakeUp(Math.min(bytes.length, size));
        }).catch(function(error) {
          if (error !== 'unwind') throw error;
        });
      });
    }
    var fs = vektorHost.nodeFs();
    for (;;) {
      try {
        return fs.readSync(fd, HEAPU8, buffer, size, null);
      } catch (error) {
        // Node on Windows reports the end of a pipe whose writer has gone
        // as the error EOF; on Linux the read simply delivers nothing.
        if (error.code === 'EOF') return 0;
        if (error.code === 'EAGAIN') vektorHost.pause();
        else if (error.code !== 'EINTR') return -vektorHost.errorNumber(error);
      }
    }
  },

  vektor_host_write__deps: ['$vektorHost'],
  vektor_host_write: function(fd, bytes, count) {
    var page = Module['vektorConsole'];
    if (page) {
      page.write(fd, HEAPU8.slice(bytes, bytes + count));
      return 0;
    }
    var fs = vektorHost.nodeFs();
    while (count > 0) {
      try {
        var n = fs.writeSync(fd, HEAPU8, bytes, count);
        bytes += n;
        count -= n;
      } catch (error) {
        if (error.code === 'EAGAIN') vektorHost.pause();
        else if (error.code !== 'EINTR') return vektorHost.errorNumber(error);
      }
    }
    return 0;
  },

  // The file name of the module, as the script names it: the page, which
  // hands the module its bytes itself, keeps that name too.
  vektor_host_module: function(name, capacity) {
    var file = String(wasmBinaryFile);
    return stringToUTF8(file.substring(file.lastIndexOf('/') + 1), name, capacity);
  },

  // Node ends at once with the status, every write having been made
  // already.  A page is told the status; the program then stops as
  // Emscripten stops a program that ends while the page lives on.
  vektor_host_exit: function(status) {
    var page = Module['vektorConsole'];
    if (page) {
      ABORT = true;
      page.exit(status);
      throw 'unwind';
    }
    process.exit(status);
  },
});
