#include "crash/ReportHandlers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "crash/ReportProgress.h"

namespace {

// The owner list and the global slots.
std::mutex HandlersLock;
std::vector<TZezevoZivHandlerOwner*> Owners;
TExceptionNotify GlobalException;
TActionNotify GlobalAction;
TErrorNotify GlobalError;

// The posted-callback slot.
std::mutex CallbackLock;
std::condition_variable CallbackDone;
bool Parked = false;
std::thread::id ParkedThread;
const std::function<void()>* Posted = nullptr;

// The handlers of one kind in calling order: owners newest first, then the
// global slot. Copied, so a handler may change the registrations.
template <typename THandler>
std::vector<THandler> Collect(THandler TZezevoZivHandlerOwner::*member, const THandler& global)
{
  std::lock_guard<std::mutex> lock(HandlersLock);
  std::vector<THandler> handlers;
  for (auto owner = Owners.rbegin(); owner != Owners.rend(); ++owner)
    if ((*owner)->*member)
      handlers.push_back((*owner)->*member);
  if (global)
    handlers.push_back(global);
  return handlers;
}

template <typename TCall>
void CallSwallowing(const TCall& call)
{
  try {
    call();
  } catch (...) {
    // A handler's failure must not end the report.
  }
}

}  // namespace

TZezevoZivHandlerOwner::TZezevoZivHandlerOwner()
{
  std::lock_guard<std::mutex> lock(HandlersLock);
  Owners.push_back(this);
}

TZezevoZivHandlerOwner::~TZezevoZivHandlerOwner()
{
  std::lock_guard<std::mutex> lock(HandlersLock);
  Owners.erase(std::remove(Owners.begin(), Owners.end(), this), Owners.end());
}

void SetExceptionNotify(TExceptionNotify handler)
{
  std::lock_guard<std::mutex> lock(HandlersLock);
  GlobalException = std::move(handler);
}

void SetActionNotify(TActionNotify handler)
{
  std::lock_guard<std::mutex> lock(HandlersLock);
  GlobalAction = std::move(handler);
}

void SetErrorNotify(TErrorNotify handler)
{
  std::lock_guard<std::mutex> lock(HandlersLock);
  GlobalError = std::move(handler);
}

bool NotifyException(const TZidudaExceptionRecord& record)
{
  TExceptionNotify global;
  {
    std::lock_guard<std::mutex> lock(HandlersLock);
    global = GlobalException;
  }
  const auto handlers = Collect(&TZezevoZivHandlerOwner::OnExceptionNotify, global);
  bool handled = true;
  if (!handlers.empty())
    RunInFailingThread([&] {
      for (const auto& handler : handlers)
        CallSwallowing([&] { handler(record, handled); });
    });
  return handled;
}

bool NotifyAction(const TZidudaExceptionRecord& record, int action)
{
  TActionNotify global;
  {
    std::lock_guard<std::mutex> lock(HandlersLock);
    global = GlobalAction;
  }
  const auto handlers = Collect(&TZezevoZivHandlerOwner::OnActionNotify, global);
  bool execute = true;
  if (!handlers.empty())
    RunInFailingThread([&] {
      for (const auto& handler : handlers)
        CallSwallowing([&] { handler(record, action, execute); });
    });
  return execute;
}

bool NotifyError(const TZidudaExceptionRecord& record, int action)
{
  TErrorNotify global;
  {
    std::lock_guard<std::mutex> lock(HandlersLock);
    global = GlobalError;
  }
  const auto handlers = Collect(&TZezevoZivHandlerOwner::OnErrorNotify, global);
  bool retry = false;
  if (!handlers.empty())
    RunInFailingThread([&] {
      for (const auto& handler : handlers)
        CallSwallowing([&] { handler(record, action, retry); });
    });
  return retry;
}

TSendHooks SendHooksFor(const TZidudaExceptionRecord& record)
{
  TSendHooks hooks;
  const TZidudaExceptionRecord* kept = &record;
  hooks.Notify = [kept](int action) { return NotifyAction(*kept, action); };
  hooks.AskRetry = [kept] { return NotifyError(*kept, raAfterSendMail); };
  return hooks;
}

void RunInFailingThread(const std::function<void()>& call)
{
  std::unique_lock<std::mutex> lock(CallbackLock);
  // A failing thread lost to a fatal signal runs nothing any more: the
  // handlers run here instead.
  if (!Parked || ParkedThread == std::this_thread::get_id() || FailingThreadAbandoned()) {
    lock.unlock();
    CallSwallowing(call);
    return;
  }
  // One call at a time: a second poster waits for the slot to be free.
  CallbackDone.wait(lock, [] { return Posted == nullptr || !Parked; });
  if (!Parked) {
    lock.unlock();
    CallSwallowing(call);
    return;
  }
  Posted = &call;
  while (Posted == &call && !FailingThreadAbandoned())
    CallbackDone.wait_for(lock, std::chrono::milliseconds(10));
  if (Posted == &call) {
    Posted = nullptr;
    CallbackDone.notify_all();
  }
}

void BeginParking()
{
  std::lock_guard<std::mutex> lock(CallbackLock);
  Parked = true;
  ParkedThread = std::this_thread::get_id();
}

void EndParking()
{
  RunPostedCallback();
  std::lock_guard<std::mutex> lock(CallbackLock);
  Parked = false;
  ParkedThread = std::thread::id();
  CallbackDone.notify_all();
}

bool RunPostedCallback()
{
  std::unique_lock<std::mutex> lock(CallbackLock);
  if (Posted == nullptr)
    return false;
  const std::function<void()>* call = Posted;
  // The poster waits until the slot is clear, so the call stays valid while
  // it runs; the lock is not held, so the call may post nothing itself but
  // may take other locks.
  lock.unlock();
  CallSwallowing(*call);
  lock.lock();
  Posted = nullptr;
  CallbackDone.notify_all();
  return true;
}
