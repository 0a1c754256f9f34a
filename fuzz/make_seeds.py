#!/usr/bin/env python3
"""Writes the seed corpora of four fuzz targets into fuzz/corpus/<target>/:
fuzz_parse_integer, fuzz_parse_real, fuzz_write_fixed and fuzz_dialogue.
The seeds of the fifth, fuzz_soft_extended, are kept by hand in its
folder, as is a new target's.

The seeds are the cases that the program's documentation lists: the integer
and real tokens of the number syntax, the values of the fixed-point listing
and the other widths and decimals, the unsupported extended encodings, and
whole dialogues. Run it again after changing a list here; it replaces the
seed directories, and libFuzzer adds nothing to them (the fuzz tests write
what they add into their build folder).
"""

import math
import pathlib
import re
import shutil
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"

INTEGER_TOKENS = [
    "42", "+42", "0042", "-42", "0", "-0", "00", "010",
    "2147483647", "2147483648", "-2147483648", "-2147483649",
    "$1F", "x1f", "X1F", "0x1F", "0X1f", "-$10", "-x8", "+0x7fff",
    "$FFFFFFFF", "$80000000", "-$80000000", "-$FFFFFFFF", "$000000001", "$100000000",
    "-", "+", "$", "x", "0x", "--1", "+-1",
    "1.5", "1e3", "12abc", "1,000", "$G", "4294967296", "9" * 11,
    "0" * 32, "1" * 32, "caf\xe9",
]

REAL_TOKENS = [
    "1.5", "-2.25", "3", "5.", ".5", ".", "+.", "-.", "-0",
    "1e3", "1E+3", "100000e-2", "2.5e-1", "25E-2", "e5", "E-7", ".e1",
    "1e", "1e+", "1.5.3", "1e5.0", "1,5", "1.5x", "inf", "nan", "0x10", "$10", "-", "+",
    "1e4932", "1.2e4932", "1e5119", "1e5120", "1e99999999999", "-1e5120",
    "1e-5119", "1e-5120", "-1e-5120", "0.1", "1e33", "0e5120",
    "1E309", "-1E309", "1E-400", "1E6000", "1E5000", "12345.67",
    ("1234567890" * 7)[:64], "18446744073709551615", "18446744073709551616",
    "0." + "0" * 40 + "1e40", "caf\xe9",
]


def extended(value):
    """The 10 bytes of the extended value nearest to a double (exact)."""
    if math.isnan(value):
        return struct.pack("<QH", 0xC000000000000000, 0x7FFF)
    sign = 0x8000 if math.copysign(1.0, value) < 0 else 0
    if math.isinf(value):
        return struct.pack("<QH", 1 << 63, sign | 0x7FFF)
    if value == 0:
        return struct.pack("<QH", 0, sign)
    mantissa, exponent = math.frexp(abs(value))  # value = mantissa * 2^exponent, 0.5 <= mantissa < 1
    significand = int(mantissa * (1 << 53)) << 11
    return struct.pack("<QH", significand, sign | (exponent - 1 + 16383))


def pattern(sign_and_exponent, significand):
    return struct.pack("<QH", significand, sign_and_exponent)


LISTING_VALUES = [
    0.0, -0.0, 0.005, 0.015, 0.125, 0.995, 1.005, 2.675, 4.345, 99.995, -1.5, -0.001, -0.005,
    3.14159, 42.0, 1234.5678, 99999.995, 1e6, 12345678.9, 123456789.125, 1e20, 1e35, 1e36,
    2.0 ** 120, 1.5e36, 1.06e37, 1e40, 9.96e40, -2.5e50, 1.7976931348623157e308, 5e-324,
    math.inf, -math.inf, math.nan,
]

OTHER_FORMS = [  # value, width, decimals
    (12.5, 0, 0), (2.5, 0, 0), (0.5, 0, 0), (-0.4, 0, 0), (1 / 3, 0, 20), (1e40, 30, 2),
    (0.0, 0, -1), (123.456, 12, -1), (1e6, 0, 2), (1.5, -5, 216), (1.5, 300, 217),
    (-7.25, 26, -3), (1e-300, 8, 2), (6.02e23, 40, 5),
]

SPECIAL_PATTERNS = {
    "unnormal": pattern(0x4000, 0x4000000000000000),
    "unnormal-negative": pattern(0xC000, 0x1234567890ABCDEF),
    "pseudo-denormal": pattern(0x0000, 0x8000000000000000),
    "pseudo-denormal-negative": pattern(0x8000, 0x8000000000000001),
    "pseudo-infinity": pattern(0x7FFF, 0),
    "pseudo-nan": pattern(0x7FFF, 0x4000000000000001),
    "largest-extended": pattern(0x7FFE, 0xFFFFFFFFFFFFFFFF),
    "smallest-subnormal-extended": pattern(0x0000, 1),
    "largest-subnormal-extended": pattern(0x0000, 0x7FFFFFFFFFFFFFFF),
    "smallest-normal-extended": pattern(0x0001, 0x8000000000000000),
    "quiet-nan-negative": pattern(0xFFFF, 0xC000000000000000),
    "signalling-nan": pattern(0x7FFF, 0x8000000000000001),
}


def width_and_decimals(width, decimals):
    return struct.pack("<ii", width, decimals)


# Set-up bytes of the dialogue target: flags, read size, failing read,
# failing write (fuzz_dialogue.cpp).
PIPE = bytes([0, 127, 0, 0])
CONSOLE = bytes([1, 127, 0, 0])
BYTE_AT_A_TIME = bytes([0, 0, 0, 0])

HUNDRED = "100\n" + "".join(f"{(i * 37) % 101 - 50}.{i % 10}5\n" for i in range(1, 101)) + "\n"

DIALOGUES = {
    "size3": (PIPE, "3\n3\n1\n2\n\n"),
    "size3-console": (CONSOLE, "3\n3\n1\n2\n\n"),
    "size3-byte-at-a-time": (BYTE_AT_A_TIME, "3\n3\n1\n2\n\n"),
    "size3-crlf": (PIPE, "3\r\n3\r\n1\r\n2\r\n\r\n"),
    "size2-negative-value": (CONSOLE, "2\n5\n-1.5\n\n"),
    "size0": (PIPE, "0\n\n"),
    "size-negative": (PIPE, "-5\n\n"),
    "size-most-negative": (PIPE, "-2147483648\n\n"),
    "size1": (PIPE, "1\n7\n\n"),
    "size100": (PIPE, HUNDRED),
    "size100-console": (CONSOLE, HUNDRED),
    "repeated-values": (PIPE, "3\n2\n1\n2\n\n"),
    "wide-value": (PIPE, "2\n1\n12345.67\n\n"),
    "input-ends-early": (PIPE, "3\n1\n"),
    "empty-input": (PIPE, ""),
    "size-line-two-numbers": (PIPE, "3 7\n3\n1\n2\n\n"),
    "decimal-comma": (PIPE, "3\n1,5\n2\n3\n\n"),
    "overflow-1e309": (PIPE, "3\n1E309\n2\n3\n\n"),
    "overflow-negative-1e309": (CONSOLE, "2\n-1E309\n\n"),
    "overflow-1e5000": (PIPE, "2\n1E5000\n\n"),
    "underflow-and-infinity": (PIPE, "2\n1E-400\n1E6000\n\n"),
    "letters-for-size": (PIPE, "abc\n"),
    "separators": (PIPE, "\n\n\t2\n\x003\x0c\n1\n\n"),
    "end-of-input-byte": (PIPE, "2\n5\x1a7\n"),
    "lone-cr": (PIPE, "1\nabc\rdef\n\n"),
    "size101": (PIPE, "101\n"),
    "size150": (PIPE, "150\n1\n2\n\n"),
    "hexadecimal-size": (PIPE, "$3\n1\n2\n3\n\n"),
    "hexadecimal-size150": (PIPE, "$96\n"),
    "long-token": (PIPE, "1\n" + "1" * 70 + "\n\n"),
    "read-fails": (bytes([0, 127, 2, 0]), "3\n3\n1\n2\n\n"),
    "write-fails": (bytes([0, 127, 0, 1]), HUNDRED),
    "write-fails-at-end": (bytes([0, 127, 0, 0x81]), "2\n1\n2\n\n"),
    "console-write-fails": (bytes([1, 127, 0, 3]), "3\n3\n1\n2\n\n"),
    "no-standard-input": (bytes([2, 127, 0, 0]), "3\n3\n1\n2\n\n"),
    "no-standard-output": (bytes([4, 127, 0, 0]), "3\n3\n1\n2\n\n"),
    "no-standard-error": (bytes([8, 127, 0, 0]), "abc\n"),
}


def slug(text):
    return re.sub(r"[^A-Za-z0-9.+-]", "_", text)[:40] or "empty"


def fresh(target):
    directory = CORPUS / target
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    return directory


def write_tokens(target, tokens):
    directory = fresh(target)
    for i, token in enumerate(tokens):
        (directory / f"{i:02d}-{slug(token)}").write_bytes(token.encode("latin-1"))


def main():
    write_tokens("fuzz_parse_integer", INTEGER_TOKENS)
    write_tokens("fuzz_parse_real", REAL_TOKENS)

    directory = fresh("fuzz_write_fixed")
    for i, value in enumerate(LISTING_VALUES):
        (directory / f"listing-{i:02d}-{slug(repr(value))}").write_bytes(extended(value) + width_and_decimals(8, 2))
    for i, (value, width, decimals) in enumerate(OTHER_FORMS):
        name = f"form-{i:02d}-{slug(repr(value))}-w{width}-d{decimals}"
        (directory / name).write_bytes(extended(value) + width_and_decimals(width, decimals))
    for name, bits in SPECIAL_PATTERNS.items():
        (directory / f"encoding-{name}").write_bytes(bits + width_and_decimals(8, 2))
        (directory / f"encoding-{name}-exponent").write_bytes(bits + width_and_decimals(12, -1))

    directory = fresh("fuzz_dialogue")
    for name, (setup, text) in DIALOGUES.items():
        (directory / name).write_bytes(setup + text.encode("latin-1"))


if __name__ == "__main__":
    main()
