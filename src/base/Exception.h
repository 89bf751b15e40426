#pragma once
// The root of every error the program raises.
//
// An exception carries a message and knows its class by name together with the
// names of its ancestors. The crash reporter and the GIF filter compare error
// classes by walking that chain by name, so every class declares its metaclass
// with CORVELLA_EXCEPTION_CLASS.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

// Name and parent of one exception class.
struct TExceptionClass {
  const char* Name;
  const TExceptionClass* Parent;

  // True when this class is `name` or descends from it.
  bool InheritsFrom(std::string_view name) const;
};

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  ~Exception() override = default;

  const std::string& Message() const { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

  static const TExceptionClass& StaticClass();
  virtual const TExceptionClass& ClassType() const { return StaticClass(); }
  std::string ClassName() const { return ClassType().Name; }
  bool InheritsFrom(std::string_view name) const { return ClassType().InheritsFrom(name); }
  // The class name first, then each ancestor's up to "Exception".
  std::vector<std::string> ClassNames() const;

  // A copy of the same dynamic class, for keeping an error past its handler.
  virtual Exception* Clone() const { return new Exception(*this); }
  [[noreturn]] virtual void Raise() const { throw *this; }

private:
  std::string FMessage;
};

// Declares an exception class `Name` deriving from `Parent` with Parent's
// constructors and its own metaclass entry.
#define CORVELLA_EXCEPTION_CLASS(Name, Parent)                                   \
  class Name : public Parent {                                                   \
  public:                                                                        \
    using Parent::Parent;                                                        \
    static const TExceptionClass& StaticClass()                                  \
    {                                                                            \
      static const TExceptionClass metaclass{#Name, &Parent::StaticClass()};     \
      return metaclass;                                                          \
    }                                                                            \
    const TExceptionClass& ClassType() const override { return StaticClass(); }  \
    Exception* Clone() const override { return new Name(*this); }                \
    [[noreturn]] void Raise() const override { throw *this; }                    \
  }

// Silent exception: ends the current operation without a report.
CORVELLA_EXCEPTION_CLASS(EAbort, Exception);
CORVELLA_EXCEPTION_CLASS(EConvertError, Exception);
CORVELLA_EXCEPTION_CLASS(EListError, Exception);
CORVELLA_EXCEPTION_CLASS(EInvalidOperation, Exception);
CORVELLA_EXCEPTION_CLASS(EInvalidPointer, Exception);
CORVELLA_EXCEPTION_CLASS(EOutOfMemory, Exception);
CORVELLA_EXCEPTION_CLASS(EOSError, Exception);
CORVELLA_EXCEPTION_CLASS(EInOutError, Exception);
CORVELLA_EXCEPTION_CLASS(EComponentError, Exception);
CORVELLA_EXCEPTION_CLASS(EStreamError, Exception);
CORVELLA_EXCEPTION_CLASS(EFCreateError, EStreamError);
CORVELLA_EXCEPTION_CLASS(EFOpenError, EStreamError);
CORVELLA_EXCEPTION_CLASS(EFilerError, EStreamError);
CORVELLA_EXCEPTION_CLASS(EReadError, EFilerError);
CORVELLA_EXCEPTION_CLASS(EWriteError, EFilerError);
CORVELLA_EXCEPTION_CLASS(EInvalidGraphic, Exception);
CORVELLA_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);
CORVELLA_EXCEPTION_CLASS(EThread, Exception);
// Processor faults turned into exceptions.
CORVELLA_EXCEPTION_CLASS(EExternal, Exception);
CORVELLA_EXCEPTION_CLASS(EAccessViolation, EExternal);
CORVELLA_EXCEPTION_CLASS(EIntError, EExternal);
CORVELLA_EXCEPTION_CLASS(EDivByZero, EIntError);
CORVELLA_EXCEPTION_CLASS(EIntOverflow, EIntError);
CORVELLA_EXCEPTION_CLASS(EMathError, EExternal);
CORVELLA_EXCEPTION_CLASS(EZeroDivide, EMathError);
CORVELLA_EXCEPTION_CLASS(EPrivilege, EExternal);
CORVELLA_EXCEPTION_CLASS(EStackOverflow, EExternal);
CORVELLA_EXCEPTION_CLASS(EExternalException, EExternal);

// Ends the current operation silently (raises EAbort).
[[noreturn]] void Abort();
