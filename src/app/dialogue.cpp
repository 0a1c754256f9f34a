#include "app/dialogue.h"

#include "app/exchange_sort.h"
#include "console/check_io.h"
#include "console/console_in.h"
#include "console/console_out.h"
#include "console/raise.h"
#include "number/extended.h"
#include "platform/compiler.h"

namespace vektor::app {

using namespace vektor::console;
using namespace std::string_view_literals;

TVector Vector;
std::int32_t Size;

namespace {

// Elements above the capacity have no place in the vector: the run ends
// before the first element prompt.
VEKTOR_NOINLINE void CheckCapacity(std::int32_t count) {
    if (count <= VectorCapacity) return;
    ErrorText message{};
    BoundedText text = message.Appender();
    AppendAscii(text, "Size ");
    AppendDecimal(text, count);
    AppendAscii(text, " exceeds the vector capacity of ");
    AppendDecimal(text, VectorCapacity);
    RaiseError(ErrorKind::RangeError, 0, message, VEKTOR_CALLER_ADDRESS());
}

}  // namespace

void ReadVector(TVector& vector, std::u16string_view name, std::int32_t count) {
    for (std::int32_t i = 1; i <= count; ++i) {
        WriteText(name);
        WriteChar(u'[');
        WriteInteger(i);
        WriteText(u"]:="sv);
        EndStatement();
        CheckIo();

        vector[i - 1] = number::RoundToDouble(ReadReal());
        ReadLine();
        CheckIo();
    }
}

void WriteVector(const TVector& vector, std::u16string_view name, std::int32_t count) {
    WriteText(u"Vektor "sv);
    WriteText(name);
    WriteLine();
    CheckIo();

    for (std::int32_t i = 1; i <= count; ++i) {
        WriteFixed(number::ExtendedFromDouble(vector[i - 1]), 8, 2);
        EndStatement();
        CheckIo();
    }

    WriteLine();
    CheckIo();
}

// cppcheck-suppress constParameter ; the lambda's double& exchanges the elements in place
void SortVector(TVector& vector, std::int32_t count) {
    ExchangeSort(vector, count, [](double& a, double& b) { SwapReals(a, b); });
}

// The exchange moves the eight bytes of each element as they are.  A copy
// through a double can pass the value through the x87 stack (i386), whose
// load quiets a signalling NaN: the bytes would change on the way.  The
// moves are fixed-size copies (CopyFixed): a memcpy into the vector would be
// a checked call at every exchange in the fortified build.
void SwapReals(double& a, double& b) {
    unsigned char t[sizeof(double)];
    CopyFixed<sizeof t>(t, &a);
    CopyFixed<sizeof t>(&a, &b);
    CopyFixed<sizeof t>(&b, t);
}

void RunDialogue() {
    WriteText(u"Zadej rozmer: "sv);
    EndStatement();
    CheckIo();

    Size = ReadInteger();
    ReadLine();
    CheckIo();
    CheckCapacity(Size);

    ReadVector(Vector, u"A", Size);
    WriteVector(Vector, u"A", Size);
    SortVector(Vector, Size);
    WriteVector(Vector, u"A", Size);

    ReadLine();
    CheckIo();
}

}  // namespace vektor::app
