#include "OdbcInst.h"

#include <odbcinst.h>

#include <string>

#include "CodePage.h"

namespace win {

BOOL SQLConfigDataSource(HWND parent, WORD request, const char* driver, const char* attributes) {
  std::u16string wideDriver = driver ? AnsiToWide(driver) : std::u16string();
  std::u16string wideAttributes = attributes ? AnsiToWide(attributes) : std::u16string();
  // The installer reads an attribute list up to a double NUL, past the first one.
  wideAttributes.append(2, u'\0');
  static_assert(sizeof(*LPCWSTR()) == sizeof(char16_t), "the installer's wide characters are UTF-16");
  return ::SQLConfigDataSourceW(reinterpret_cast<::HWND>(parent), request,
                                driver ? reinterpret_cast<LPCWSTR>(wideDriver.c_str()) : nullptr,
                                attributes ? reinterpret_cast<LPCWSTR>(wideAttributes.c_str()) : nullptr);
}

}  // namespace win
