// Calls of the installer as the program makes them.
#pragma once
#include <odbcinst.h>

#include <string>
#include <vector>

#include "OdbcClient.h"
#include "OdbcSandbox.h"

// SQLConfigDataSourceW(hwnd 1, request, our driver, pairs joined by sep, ended by two NULs).
inline bool ConfigDsn(WORD request, const std::vector<std::string>& pairs, char sep) {
  std::u16string attrs;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i) attrs.push_back(static_cast<char16_t>(sep));
    attrs += U16(pairs[i]);
  }
  attrs.push_back(0);
  attrs.push_back(0);
  std::u16string driver = U16(OdbcSandbox::kDriverName);
  return SQLConfigDataSourceW(reinterpret_cast<HWND>(1), request, reinterpret_cast<LPCWSTR>(driver.c_str()),
                              reinterpret_cast<LPCWSTR>(attrs.c_str()));
}

// The program's registration of VAVEDAR for the file at path (with the fixture's password).
inline bool RegisterHerbDsn(const std::string& path, char sep) {
  std::string dir = path.substr(0, path.rfind('/'));
  return ConfigDsn(ODBC_ADD_DSN,
                   {"DSN=VAVEDAR", "DBQ=" + path, "DefaultDir=" + dir, "FIL=MS Access", "MaxBufferSize=2048",
                    "PageTimeout=5", "Description=栖禾岫云药鉴系统", "PWD=246-13579086"},
                   sep);
}
