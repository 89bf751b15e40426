/*
 * Tests the thread timer against the display's virtual clock. It covers ticks at each interval on
 * the user-interface thread, parking while disabled or without a handler, restarting a wait when
 * the interval changes, and ticks on the worker without sync. It also covers errors reported to
 * the application, window-timer ticks when not threaded, and destruction while a tick waits.
 * RunUntil advances the virtual clock to a given time while pumping messages, so handed-over ticks
 * run on the test thread. Record keeps each tick's clock time and thread under a lock.
 */
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Exception.h"
#include "vcl/ClockSteps.h"
#include "vcl/ThreadTimer.h"
#include "vcl/VclTest.h"

class ThreadTimer : public VclTest {
protected:
  TVirtualClock& Clock() { return Display.VirtualClock(); }
  void RunUntil(int64_t end) { RunClockUntil(Clock(), end, [this] { Pump(); }); }

  // Starts recording the clock's time of every tick.
  void Record(TThreadTimer& timer)
  {
    timer.SetOnTimer([this](TComponent*) {
      std::lock_guard<std::mutex> guard(FLock);
      Ticks.push_back(Clock().Now());
      TickThreads.push_back(std::this_thread::get_id());
    });
  }

  std::vector<int64_t> TickTimes()
  {
    std::lock_guard<std::mutex> guard(FLock);
    return Ticks;
  }

  std::mutex FLock;
  std::vector<int64_t> Ticks;
  std::vector<std::thread::id> TickThreads;
};

TEST_F(ThreadTimer, TicksOnTheUserInterfaceThreadAtEachInterval)
{
  TThreadTimer timer(nullptr);
  timer.SetInterval(100);
  Record(timer);
  RunUntil(350);
  // Ticks come at 100, 200 and 300; the next one, at 400, lies past 350.
  EXPECT_EQ(TickTimes(), (std::vector<int64_t>{100, 200, 300}));
  for (std::thread::id id : TickThreads)
    EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(ThreadTimer, WithoutAHandlerOrWhenDisabledTheWorkerStaysParked)
{
  TThreadTimer timer(nullptr);
  timer.SetInterval(100);
  RunUntil(500);
  EXPECT_EQ(Clock().Waiters(), 0) << "no handler: never started";

  Record(timer);
  RunUntil(600);
  timer.SetEnabled(false);
  RunUntil(1000);
  // The handler was set at 500, so the first tick comes 100 later, at 600. Disabling then stops
  // the ticks and leaves no waiter on the clock.
  EXPECT_EQ(TickTimes(), (std::vector<int64_t>{600}));
  EXPECT_EQ(Clock().Waiters(), 0);

  // Enabled again, the interval counts from then.
  timer.SetEnabled(true);
  RunUntil(1100);
  EXPECT_EQ(TickTimes(), (std::vector<int64_t>{600, 1100}));

  // An interval of 0 stops the ticks too.
  timer.SetInterval(0);
  RunUntil(2000);
  EXPECT_EQ(TickTimes(), (std::vector<int64_t>{600, 1100}));
}

TEST_F(ThreadTimer, ANewIntervalRestartsTheWaitInProgress)
{
  TThreadTimer timer(nullptr);
  timer.SetInterval(100);
  Record(timer);
  RunUntil(60);
  timer.SetInterval(50);  // the wait begun at 0 ends early and starts again
  RunUntil(200);
  // The new 50 ms wait starts at 60, giving ticks at 110 and 160 instead of the old tick at 100.
  EXPECT_EQ(TickTimes(), (std::vector<int64_t>{110, 160}));
}

TEST_F(ThreadTimer, WithoutSyncEventTicksRunOnTheWorkerAndErrorsReachTheApplication)
{
  TThreadTimer timer(nullptr);
  timer.SetInterval(100);
  timer.SetSyncEvent(false);
  std::atomic<int> ticks{0};
  std::thread::id tickThread;
  timer.SetOnTimer([&](TComponent*) {
    tickThread = std::this_thread::get_id();
    if (++ticks == 2)
      throw EConvertError("bad tick");
  });
  std::vector<std::string> reported;
  std::thread::id reportThread;
  App->OnException = [&](TComponent* sender, const Exception& error) {
    EXPECT_EQ(sender, &timer);
    reported.push_back(error.Message());
    reportThread = std::this_thread::get_id();
  };
  RunUntil(300);
  EXPECT_EQ(ticks, 3) << "an error does not stop the timer";
  EXPECT_NE(tickThread, std::this_thread::get_id());
  EXPECT_EQ(reported, (std::vector<std::string>{"bad tick"}));
  // The error was thrown on the worker but reported on the test thread, with the timer as the
  // sender.
  EXPECT_EQ(reportThread, std::this_thread::get_id());
}

TEST_F(ThreadTimer, ErrorsOfSynchronisedTicksGoToTheApplication)
{
  TThreadTimer timer(nullptr);
  timer.SetInterval(100);
  timer.SetOnTimer([](TComponent*) { throw EConvertError("tick failed"); });
  int reports = 0;
  App->OnException = [&](TComponent*, const Exception&) { ++reports; };
  RunUntil(200);
  // Both ticks up to 200 threw, and each was reported once.
  EXPECT_EQ(reports, 2);
}

TEST_F(ThreadTimer, NotThreadedTicksComeFromAWindowTimer)
{
  TThreadTimer timer(nullptr);
  timer.SetThreaded(false);
  timer.SetInterval(100);
  int ticks = 0;
  timer.SetOnTimer([&ticks](TComponent*) { ++ticks; });
  ASSERT_NE(timer.TimerWindow(), nullptr);
  EXPECT_EQ(Clock().Waiters(), 0) << "the worker is not used";
  Display.Advance(99);
  Pump();
  EXPECT_EQ(ticks, 0);
  Display.Advance(1);
  Pump();
  EXPECT_EQ(ticks, 1);

  // Back to threaded: the window timer stops, the worker takes over.
  timer.SetThreaded(true);
  RunUntil(Clock().Now() + 250);
  // One tick from the window timer plus two from the worker in the next 250 ms make three.
  EXPECT_EQ(ticks, 3);
}

TEST_F(ThreadTimer, DestroyedWhileItsTickWaitsForTheUserInterfaceThread)
{
  auto timer = std::make_unique<TThreadTimer>(nullptr);
  timer->SetInterval(100);
  int ticks = 0;
  timer->SetOnTimer([&ticks](TComponent*) { ++ticks; });
  // SettleWorkers lets the worker begin its wait on the clock, and advancing by 100 then ends that
  // wait.
  SettleWorkers(Clock(), [] {});
  Clock().Advance(100);
  // Let the worker queue its hand-over without running it here.
  while (Clock().Waiters() != 0)
    std::this_thread::yield();
  // The short real sleep gives the worker time to queue the hand-over after it leaves the clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  timer.reset();
  RunUntil(500);
  // Pumping after the reset must not run the handler of the destroyed timer.
  EXPECT_EQ(ticks, 0);
}
