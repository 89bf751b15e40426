/*
 * Tests the thread class, its Synchronize hand-over to the main thread, error capture, suspension,
 * termination, the wake hook and the event object. The fixture calls SetMainThread, making the
 * test thread the main thread, so calls passed to Synchronize run there while it waits.
 * TLambdaThread runs a given body and, when created suspended, starts only on Go or Resume.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/Exception.h"
#include "base/Clock.h"
#include "vcl/Threads.h"

namespace {

// A thread that runs a given body; the test thread acts as the UI thread.
class TLambdaThread : public TThread {
public:
  // Starts suspended; passing false resumes it at once.
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body, bool suspended = true)
      : TThread(true), FBody(std::move(body))
  {
    if (!suspended)
      Resume();
  }
  // Terminate and then Resume let a suspended thread run to its end. WaitFor is used only when Go
  // started the thread and it has not yet finished.
  ~TLambdaThread() override
  {
    Terminate();
    Resume();
    if (!Finished() && FStartedOnce)
      WaitFor();
  }
  void Go()
  {
    FStartedOnce = true;
    Resume();
  }
  using TThread::WaitWhileSuspended;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TLambdaThread&)> FBody;
  // Only Go sets this, so a thread started by the constructor is not waited for here.
  bool FStartedOnce = false;
};

class ThreadsTest : public ::testing::Test {
protected:
  void SetUp() override { SetMainThread(); }
};

TEST_F(ThreadsTest, SynchronizeRunsOnTheMainThreadAndWaits)
{
  std::thread::id ranOn;
  std::atomic<bool> afterSync{false};
  TLambdaThread thread([&](TLambdaThread& self) {
    self.Synchronize([&] { ranOn = std::this_thread::get_id(); });
    afterSync = true;
  });
  thread.Go();
  // Nothing runs the hand-over until the UI loop checks for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(afterSync);
  // WaitFor on the main thread runs the queued call, which lets the worker get past Synchronize.
  thread.WaitFor();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(afterSync);
}

TEST_F(ThreadsTest, SynchronizeRaisesTheMethodsErrorInTheCallingThread)
{
  std::string caught;
  TLambdaThread thread([&](TLambdaThread& self) {
    try {
      self.Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      caught = e.Message();
    }
  });
  thread.Go();
  thread.WaitFor();
  // The exception thrown on the main thread comes back out of Synchronize in the worker, with its
  // message kept.
  EXPECT_EQ(caught, "bad value");
}

TEST_F(ThreadsTest, AnErrorEscapingExecuteIsKeptNotPropagated)
{
  TLambdaThread thread([](TLambdaThread&) { throw EReadError("Stream read error"); });
  thread.Go();
  thread.WaitFor();
  // The error is kept on the thread with its class name and message, and WaitFor does not rethrow
  // it.
  ASSERT_NE(thread.FatalException(), nullptr);
  EXPECT_EQ(thread.FatalException()->ClassName(), "EReadError");
  EXPECT_EQ(thread.FatalException()->Message(), "Stream read error");
}

TEST_F(ThreadsTest, SuspendHoldsTheThreadAtItsGate)
{
  std::atomic<int> passes{0};
  TLambdaThread thread([&](TLambdaThread& self) {
    while (!self.Terminated()) {
      self.WaitWhileSuspended();
      ++passes;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  thread.Go();
  while (passes < 3)
    std::this_thread::yield();
  thread.Suspend();
  // The 10 ms let a pass already under way reach the gate; over the next 20 ms at most one more
  // pass may count.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int held = passes;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LE(passes - held, 1);
  thread.Resume();
  while (passes < held + 3)
    std::this_thread::yield();
  thread.Terminate();
  thread.WaitFor();
}

TEST_F(ThreadsTest, OnTerminateRunsOnTheMainThreadAfterExecute)
{
  std::thread::id ranOn;
  TLambdaThread thread([](TLambdaThread& self) { self.SetReturnValue(7); });
  thread.OnTerminate = [&](TThread&) { ranOn = std::this_thread::get_id(); };
  thread.Go();
  // WaitFor returns the value set with SetReturnValue.
  EXPECT_EQ(thread.WaitFor(), 7);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ThreadsTest, AWakeHookIsCalledWhenACallIsQueued)
{
  std::atomic<int> wakes{0};
  SetWakeMainThread([&] { ++wakes; });
  TLambdaThread thread([](TLambdaThread& self) { self.Synchronize([] {}); });
  thread.Go();
  thread.WaitFor();
  SetWakeMainThread(nullptr);
  // One queued call woke the main thread once. The hook is removed before the check, so it does
  // not outlive this test.
  EXPECT_EQ(wakes, 1);
}

TEST(Event, AutoResetReleasesOneWaitAndManualResetStaysSet)
{
  // The arguments are manual reset, then initial state. This event starts signalled and resets
  // itself after one wait.
  TEvent autoReset(false, true);
  EXPECT_EQ(autoReset.WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(autoReset.WaitFor(0), TWaitResult::wrTimeout);

  TEvent manual(true, false);
  EXPECT_EQ(manual.WaitFor(1), TWaitResult::wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrTimeout);
}

TEST(Event, SetFromAnotherThreadEndsAWait)
{
  TEvent event(false, false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    event.SetEvent();
  });
  // -1 waits with no time limit, until the other thread sets the event.
  EXPECT_EQ(event.WaitFor(-1), TWaitResult::wrSignaled);
  setter.join();
}

}  // namespace

TEST(Event, ATimedWaitEndsByTheProcessClock)
{
  TVirtualClock clock;
  // With a virtual process clock, a timed wait ends only when that clock reaches its limit.
  SetProcessClock(&clock);
  TEvent event(false, false);
  std::atomic<bool> timedOut{false};
  std::thread waiter([&] { timedOut = event.WaitFor(100) == TWaitResult::wrTimeout; });
  while (clock.Waiters() == 0)
    std::this_thread::yield();
  clock.Advance(99);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // After 99 virtual milliseconds and a real sleep the waiter is still there; one more millisecond
  // ends its wait.
  EXPECT_EQ(clock.Waiters(), 1) << "real time passing does not end it";
  clock.Advance(1);
  waiter.join();
  EXPECT_TRUE(timedOut);
  SetProcessClock(nullptr);
}
