// The readable source form of a database, turned into a Database by ParseSource.
//
//   # A line starting with '#' is a comment; blank lines are ignored.
//   [database]
//   password = 318-20261221      (at most 20 characters; no password when left out)
//   sort order = 2052            (2052 or Chinese PRC, 1033 or General; 2052 when left out)
//
//   [table RK_XYYJC_TYPE]        (a table, then its columns in order)
//   TYPE = text 50               (Text of at most 50 characters; "text" alone is 255)
//   Notes = memo                 (Memo: long text)
//
//   [row]                        (a row of the table above: column = value)
//   TYPE = 解表药                 the rest of the line, without blanks at both ends
//   TYPE = "  a \"quoted\" text\t"  quoted: kept exactly; escapes \\ \" \n \r \t
//   TYPE =                       the empty text
//   TYPE = NULL                  NULL; so is every column that a row leaves out
//   Notes = <<END                every line up to the line "END", joined by CR LF
//   ...
//   END
#pragma once
#include <string>

#include "MdbWriter.h"

namespace mdbw {

// Throws std::runtime_error("FILE:LINE: what is wrong").
Database ParseSource(const std::string& text, const std::string& fileName);
Database ReadSourceFile(const std::string& path);

}  // namespace mdbw
