// The failure classes: one small tree rooted in Exception.  Every failure
// carries its message and the code address at which it was raised; its class
// name is printed in the failure report.
#pragma once

#include <cstdint>
#include <memory>

#include "console/raise.h"

namespace vektor::failure {

struct Exception {
    console::ErrorText message{};
    const void* address = nullptr;

    virtual ~Exception() = default;
    virtual const char16_t* ClassName() const { return u"Exception"; }
};

struct EInOutError : Exception {
    std::int32_t IoCode = 0;
    const char16_t* ClassName() const override { return u"EInOutError"; }
};

// A value outside the range that its holder can take.
struct ERangeError : Exception {
    const char16_t* ClassName() const override { return u"ERangeError"; }
};

struct EHeapException : Exception {
    const char16_t* ClassName() const override { return u"EHeapException"; }
};

struct EOutOfMemory : EHeapException {
    const char16_t* ClassName() const override { return u"EOutOfMemory"; }
};

// The system's record of a processor fault.
struct FaultRecord {
    std::uint32_t code;
    const void* address;
};

// Processor fault codes of the floating-point conditions.
inline constexpr std::uint32_t kFaultFloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kFaultFloatInvalidOperation = 0xC0000090;
inline constexpr std::uint32_t kFaultFloatOverflow = 0xC0000091;

// Failures made from processor faults.
struct EExternal : Exception {
    FaultRecord fault{};
    const char16_t* ClassName() const override { return u"EExternal"; }
};

struct EMathError : EExternal {
    const char16_t* ClassName() const override { return u"EMathError"; }
};

struct EOverflow : EMathError {
    const char16_t* ClassName() const override { return u"EOverflow"; }
};

struct EInvalidOp : EMathError {
    const char16_t* ClassName() const override { return u"EInvalidOp"; }
};

struct EZeroDivide : EMathError {
    const char16_t* ClassName() const override { return u"EZeroDivide"; }
};

// The failure for a processor fault: the floating-point overflow, invalid
// operation and division by zero become their math errors; any other fault
// an EExternal naming its code.  The caller owns the result.
std::unique_ptr<EExternal> FaultToFailure(const FaultRecord& fault);

// The console layer's failures become these classes from here on.
void SetUpFailureLayer();
void TearDownFailureLayer();

// The failure that stands for exhausted memory, made when the layer is set
// up, so that reporting it needs no memory.
const EOutOfMemory& OutOfMemoryFailure();

}  // namespace vektor::failure
