// Errors of the data-access components.
#pragma once
#include <cstdint>

#include "vcl/System.h"

using HRESULT = int32_t;

class EOleError : public Exception {
 public:
  using Exception::Exception;
};

// A failure with a result code of the data-access components.
class EOleSysError : public EOleError {
 public:
  EOleSysError(const AnsiString& message, HRESULT errorCode) : EOleError(message), FErrorCode(errorCode) {}
  HRESULT ErrorCode() const { return FErrorCode; }

 private:
  HRESULT FErrorCode;
};

// A failure that the provider describes: the driver manager's or the driver's diagnostic.
class EOleException : public EOleSysError {
 public:
  EOleException(const AnsiString& message, HRESULT errorCode, const AnsiString& sqlState = AnsiString(),
                int nativeError = 0)
      : EOleSysError(message, errorCode), FSqlState(sqlState), FNativeError(nativeError) {}
  // The five-character state of the diagnostic ("28000"), empty when there was none.
  const AnsiString& SqlState() const { return FSqlState; }
  int NativeError() const { return FNativeError; }

 private:
  AnsiString FSqlState;
  int FNativeError;
};

// "OLE error %.8X": the text for a result code without a description.
AnsiString OleErrorText(HRESULT code);
// A provider's description as an error text: trailing blanks, control characters and full stops removed.
AnsiString TrimDescription(const AnsiString& description);

namespace ado {
// Result codes that the layer reports.
constexpr HRESULT kUnspecifiedError = static_cast<HRESULT>(0x80004005u);    // connection failures
constexpr HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154u);  // components missing
constexpr HRESULT kErrorsInCommand = static_cast<HRESULT>(0x80040E14u);     // statement failures
constexpr HRESULT kNoCommand = static_cast<HRESULT>(0x80040E0Cu);           // no statement text
constexpr HRESULT kProviderNotFound = static_cast<HRESULT>(0x800A0E7Au);
constexpr HRESULT kObjectOpen = static_cast<HRESULT>(0x800A0E79u);          // not allowed while open
}  // namespace ado
