/*
 * Appends a diagnostic record, putting the driver's prefix before the message.
 */
#include "Diag.h"

namespace mdbodbc {

void DiagList::Add(const std::string& state, const std::string& message, SQLINTEGER native) {
  records_.push_back(DiagRecord{state, native, std::string(kMessagePrefix) + message});
}

}  // namespace mdbodbc
