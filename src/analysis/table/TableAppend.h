#pragma once
// Appending to a text table so that a failure leaves the table as it was:
// never half a row, never part of a batch of rows, never a header alone in a
// file that this call created.
#include <string>

namespace orlenta {

// Appends Body to the file Path; when the file does not exist yet it is
// created and Header goes first. A failure to open throws InOutError before
// anything is written; a failure to write or close cuts the file back to its
// size before the call (removes it if this call created it) and throws
// InOutError. Both carry errno. A symbolic link in Path's place is never
// followed: InOutError (ELOOP) naming it, the link and its target untouched.
void AppendToTable(const std::string& path, const std::string& header, const std::string& body);

}  // namespace orlenta
