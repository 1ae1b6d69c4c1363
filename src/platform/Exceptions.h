// The exception classes of the platform layer. Messages are full sentences naming the value at fault.
#pragma once

#include <exception>
#include <string>

namespace nv {

// Carries a message string behind std::exception and derives the platform's error classes from it,
// so a handler can catch one kind, a group such as EStreamError, or all of them through Exception.
class Exception : public std::exception {
  std::string FMessage;

 public:
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  // The pointer refers to FMessage and is valid only while this exception object lives.
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }
};

// Parent must already be declared, so base classes come first in the list below. The constructor
// is explicit and hands the message up to Exception.
#define NV_EXCEPTION_CLASS(Name, Parent)                   \
  class Name : public Parent {                             \
   public:                                                 \
    explicit Name(std::string Message) : Parent(std::move(Message)) {} \
  };

NV_EXCEPTION_CLASS(EConvertError, Exception)
NV_EXCEPTION_CLASS(EVariantError, Exception)
NV_EXCEPTION_CLASS(EStreamError, Exception)
NV_EXCEPTION_CLASS(EReadError, EStreamError)
NV_EXCEPTION_CLASS(EWriteError, EStreamError)
NV_EXCEPTION_CLASS(EFOpenError, EStreamError)
NV_EXCEPTION_CLASS(EFCreateError, EStreamError)
NV_EXCEPTION_CLASS(EListError, Exception)
NV_EXCEPTION_CLASS(EAssignError, Exception)
NV_EXCEPTION_CLASS(EInvalidOperation, Exception)
NV_EXCEPTION_CLASS(EPrinterError, Exception)
// The library's own checks.
NV_EXCEPTION_CLASS(ENvGridError, Exception)

#undef NV_EXCEPTION_CLASS

}  // namespace nv
