#pragma once
// Qt's own messages (a library's warning about a picture Qt read all the
// same, a note about the session, a failed thread start) go to the log, not
// to stderr: the programs' stderr carries their own messages only, and the
// log keeps what helps to find a fault.
namespace orlenta {

void SendQtMessagesToLog();

}  // namespace orlenta
