// Base of the component class library: strings, the root class, closures and exceptions.
#pragma once
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>

// Every text of the program is an 8-bit string in the ANSI code page (GBK).
using AnsiString = std::string;
using String = AnsiString;

// The readable name of a C++ type ("TForm1").
AnsiString TypeName(const std::type_info& type);

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The class name of the most derived class ("TForm1").
  AnsiString ClassName() const;
};

// A method pointer bound to an object: an event. Two closures are the same routine when their code is
// the same, whatever their objects.
template <class... Args>
class TClosure {
 public:
  using Method = void (TObject::*)(Args...);
  TClosure() = default;
  TClosure(std::nullptr_t) {}
  template <class C>
  TClosure(C* object, void (C::*method)(Args...))
      : Data(static_cast<TObject*>(object)), Code(static_cast<Method>(method)) {
    static_assert(std::is_base_of_v<TObject, C>, "closures bind methods of TObject classes");
  }
  TClosure(TObject* object, Method method) : Data(object), Code(method) {}

  explicit operator bool() const { return Code != nullptr; }
  void operator()(Args... args) const {
    if (Code) (Data->*Code)(args...);
  }
  bool SameRoutine(const TClosure& other) const { return Code == other.Code; }
  bool operator==(const TClosure& other) const { return Code == other.Code && Data == other.Data; }

  TObject* Data = nullptr;
  Method Code = nullptr;
};

using TNotifyEvent = TClosure<TObject*>;

// Root of the class library's errors.
class Exception : public TObject, public std::exception {
 public:
  explicit Exception(const AnsiString& message) : FMessage(message) {}
  const AnsiString& Message() const { return FMessage; }
  void SetMessage(const AnsiString& message) { FMessage = message; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  AnsiString FMessage;
};

#define VCL_EXCEPTION(Name, Base)                      \
  class Name : public Base {                           \
   public:                                             \
    using Base::Base;                                  \
  }

VCL_EXCEPTION(EConvertError, Exception);
VCL_EXCEPTION(EInvalidCast, Exception);
VCL_EXCEPTION(EListError, Exception);
VCL_EXCEPTION(EStringListError, Exception);
VCL_EXCEPTION(EComponentError, Exception);
VCL_EXCEPTION(EInvalidOperation, Exception);
VCL_EXCEPTION(EReadError, Exception);
VCL_EXCEPTION(EOutOfResources, Exception);

// Checked downcast that raises EInvalidCast ("Invalid class typecast").
template <class T, class U>
T* As(U* object) {
  if (object == nullptr) return nullptr;
  T* result = dynamic_cast<T*>(object);
  if (result == nullptr) throw EInvalidCast("Invalid class typecast");
  return result;
}
