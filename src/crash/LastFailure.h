#pragma once
// The reporter's account of its own last failure: a log it could not write, a
// dialog it could not show, a mail it could not send. Read by the program
// through the reporter's interface; every road that fails records itself here.

#include <string>

enum TZezevoZivErrorCode {
  eeNone = 0,
  eeShowError = 1,
  eeLogError = 2,
  eeEmailMAPIError = 3,
  eeEmailShellError = 4,
  eeEmailSMTPError = 5
};

struct TZezevoZivFailure {
  TZezevoZivErrorCode Code = eeNone;
  std::string Message;
};

const char* ErrorCodeName(TZezevoZivErrorCode code);

// Stores the failure and writes the warning line to the debug output.
void SetLastFailure(TZezevoZivErrorCode code, const std::string& message);
// The message is "[word] " followed by the message of the exception being
// handled, or "General 'word' error." outside a handler.
void SetLastFailureFromCurrent(TZezevoZivErrorCode code, const std::string& word);
void ClearLastFailure();
TZezevoZivFailure LastFailure();

// Called with every failure after it was stored (the progress dialog shows
// SMTP failures while it is open). One observer; empty removes it.
void SetFailureObserver(void (*observer)(const TZezevoZivFailure&));
