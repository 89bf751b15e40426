/*
 * Keeps one process-wide last failure under FailureLock, logs each new failure to standard error
 * and passes a copy to a single optional observer. SetLastFailureFromCurrent builds the message
 * from the exception being handled before storing it.
 */
#include "crash/LastFailure.h"

#include <cstdio>
#include <exception>
#include <mutex>

#include "base/Exception.h"
#include "base/StrUtils.h"

namespace {

std::mutex FailureLock;
TZezevoZivFailure Failure;
void (*Observer)(const TZezevoZivFailure&) = nullptr;

std::string CurrentExceptionMessage(bool& found)
{
  // found stays false outside a handler and for an exception of neither Exception nor
  // std::exception type, so the caller falls back to its general message.
  found = false;
  const std::exception_ptr current = std::current_exception();
  if (!current)
    return {};
  found = true;
  try {
    std::rethrow_exception(current);
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    found = false;
  }
  return {};
}

}  // namespace

const char* ErrorCodeName(TZezevoZivErrorCode code)
{
  switch (code) {
    case eeNone: return "eeNone";
    case eeShowError: return "eeShowError";
    case eeLogError: return "eeLogError";
    case eeEmailMAPIError: return "eeEmailMAPIError";
    case eeEmailShellError: return "eeEmailShellError";
    case eeEmailSMTPError: return "eeEmailSMTPError";
  }
  // Reached only for a value outside the enumeration.
  return "eeNone";
}

void SetLastFailure(TZezevoZivErrorCode code, const std::string& message)
{
  // The copy and the observer are taken under the lock and used after it is released, so an
  // observer may call LastFailure or SetLastFailure without blocking on the non-recursive
  // FailureLock.
  TZezevoZivFailure copy;
  void (*observer)(const TZezevoZivFailure&);
  {
    std::lock_guard<std::mutex> lock(FailureLock);
    Failure.Code = code;
    Failure.Message = message;
    copy = Failure;
    observer = Observer;
  }
  std::fprintf(stderr, "%s\n",
               Format("[WARNING] - Code: %s - Message: \"%s\"", ErrorCodeName(code), message).c_str());
  // An eeNone failure is stored and logged but never passed to the observer.
  if (observer != nullptr && code != eeNone)
    observer(copy);
}

void SetLastFailureFromCurrent(TZezevoZivErrorCode code, const std::string& word)
{
  bool found = false;
  const std::string message = CurrentExceptionMessage(found);
  SetLastFailure(code, found ? Format("[%s] %s", word, message) : Format("General '%s' error.", word));
}

void ClearLastFailure()
{
  std::lock_guard<std::mutex> lock(FailureLock);
  Failure = {};
}

TZezevoZivFailure LastFailure()
{
  std::lock_guard<std::mutex> lock(FailureLock);
  return Failure;
}

void SetFailureObserver(void (*observer)(const TZezevoZivFailure&))
{
  std::lock_guard<std::mutex> lock(FailureLock);
  Observer = observer;
}
