# Writes OUTPUT, a C++ source that holds the bytes of the file INPUT as the
# array vektor::testing::NAME and its length as NAME_SIZE, so that a test
# carries its data inside the executable (also under an emulator, whatever
# file system it sees).  Run as: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed-bytes.cmake
file(READ "${INPUT}" hex HEX)
file(SIZE "${INPUT}" size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes to a line.
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
string(CONCAT source "// Made by cmake/embed-bytes.cmake from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace vektor::testing {\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const std::size_t ${NAME}_SIZE;\n"
  "const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
  "const std::size_t ${NAME}_SIZE = ${size};\n"
  "}  // namespace vektor::testing\n")
# Written only where it changed, so that only then is it compiled again.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${source}" @ONLY)
