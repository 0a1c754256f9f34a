# cmake -DINPUT=vektor.wasm -DOUTPUT=vektor-wasm.js -P embed-wasm.cmake: the
# module's bytes as a script (vektorWasm, two hexadecimal digits a byte),
# which the page loads from its folder where a browser fetches no file
# (file://).  The browser test checks that they are vektor.wasm's.
file(READ "${INPUT}" hex HEX)
file(WRITE "${OUTPUT}" "// vektor.wasm's bytes, written by the build (web/embed-wasm.cmake).\nvar vektorWasm = \"${hex}\";\n")
