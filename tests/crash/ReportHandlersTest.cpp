// The program's handlers of a report: their order, vetoes and retries, the
// thread they run in, and saving the log under their control.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "crash/LastFailure.h"
#include "crash/ParkedThread.h"
#include "crash/ReportHandlers.h"
#include "crash/SaveLog.h"
#include "crash/ZidudaOptions.h"
#include "support/TempFolder.h"

namespace {

// Clears the global slots a test set.
struct TGlobalSlots {
  // Runs even after a failed assertion, so no slot keeps a lambda that captures a finished test's
  // locals.
  ~TGlobalSlots()
  {
    SetExceptionNotify(nullptr);
    SetActionNotify(nullptr);
    SetErrorNotify(nullptr);
  }
};

}  // namespace

TEST(ReportHandlers, OwnersRunNewestFirstThenTheGlobalSlotAndEveryOneIsAsked)
{
  TGlobalSlots slots;
  TZidudaExceptionRecord record;
  std::vector<std::string> calls;
  TZezevoZivHandlerOwner first, second;
  // A second owner that exists at the same time; the two are asked newest first.
  first.OnActionNotify = [&](const TZidudaExceptionRecord&, int action, bool& execute) {
    calls.push_back("first " + std::to_string(action));
    execute = false;  // a veto does not keep the others from hearing of it
  };
  second.OnActionNotify = [&](const TZidudaExceptionRecord&, int action, bool&) {
    calls.push_back("second " + std::to_string(action));
    throw std::runtime_error("a handler's own failure");  // swallowed
  };
  SetActionNotify([&](const TZidudaExceptionRecord& seen, int action, bool& execute) {
    EXPECT_EQ(&seen, &record);
    calls.push_back("global " + std::to_string(action) + (execute ? " run" : " vetoed"));
  });
  // One veto makes NotifyAction return false. Yet the call list shows both owners and the global
  // slot are asked, the throwing owner does not stop the chain, and the global slot sees execute
  // already false.
  EXPECT_FALSE(NotifyAction(record, raBeforeSaveLog));
  EXPECT_EQ(calls, (std::vector<std::string>{"second 2", "first 2", "global 2 vetoed"}));

  {
    // An owner destroyed at the end of this block must not be called afterwards.
    TZezevoZivHandlerOwner gone;
    gone.OnActionNotify = [&](const TZidudaExceptionRecord&, int, bool&) { calls.push_back("gone"); };
  }
  calls.clear();
  first.OnActionNotify = nullptr;
  // With first's handler cleared and no one vetoing, NotifyAction returns true.
  EXPECT_TRUE(NotifyAction(record, raAfterOutput));
  EXPECT_EQ(calls, (std::vector<std::string>{"second 1", "global 1 run"}));
}

TEST(ReportHandlers, ExceptionAndErrorHandlersAnswerWithTheirFlags)
{
  TGlobalSlots slots;
  TZidudaExceptionRecord record;
  EXPECT_TRUE(NotifyException(record)) << "without handlers the reporter keeps the error";
  EXPECT_FALSE(NotifyError(record, raAfterSaveLog)) << "without handlers nothing is tried again";

  TZezevoZivHandlerOwner owner;
  // Setting handled to false makes NotifyException return false.
  owner.OnExceptionNotify = [](const TZidudaExceptionRecord&, bool& handled) { handled = false; };
  int asked = 0;
  SetErrorNotify([&](const TZidudaExceptionRecord&, int action, bool& retry) {
    EXPECT_EQ(action, raAfterSendMail);
    // asked becomes 1, 2, 3, so retry is true twice and false on the third ask.
    retry = ++asked < 3;
  });
  EXPECT_FALSE(NotifyException(record));

  // The mail sending's hooks come from the same handlers.
  std::vector<int> actions;
  SetActionNotify([&](const TZidudaExceptionRecord&, int action, bool& execute) {
    actions.push_back(action);
    execute = action != raBeforeSendMail;
  });
  // The hooks bind this record: Notify asks the action handlers and returns their execute flag.
  // AskRetry asks the error handlers with raAfterSendMail.
  const TSendHooks hooks = SendHooksFor(record);
  EXPECT_FALSE(hooks.Notify(raBeforeSendMail));
  EXPECT_TRUE(hooks.Notify(raAfterSendMail));
  // raBeforeSendMail and raAfterSendMail arrive as 4 and 5. Only the first is vetoed.
  EXPECT_EQ(actions, (std::vector<int>{4, 5}));
  EXPECT_TRUE(hooks.AskRetry());
  EXPECT_TRUE(hooks.AskRetry());
  EXPECT_FALSE(hooks.AskRetry());
}

TEST(ReportHandlers, RunInTheParkedFailingThread)
{
  TGlobalSlots slots;
  TZidudaExceptionRecord record;
  std::vector<std::thread::id> seen;
  SetActionNotify([&](const TZidudaExceptionRecord&, int, bool&) { seen.push_back(std::this_thread::get_id()); });
  SetExceptionNotify([&](const TZidudaExceptionRecord&, bool&) { seen.push_back(std::this_thread::get_id()); });

  // Nobody parked: the caller's own thread.
  std::thread([&] { NotifyAction(record, raBeforeOutput); }).join();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0], std::this_thread::get_id());

  // This thread parked while a report thread asks: every call comes here.
  seen.clear();
  std::atomic<bool> finished{false};
  std::thread report([&] {
    NotifyException(record);
    NotifyAction(record, raBeforeOutput);
    finished = true;
  });
  // While this thread is parked, it runs both calls the report thread makes, in their order.
  ParkFailingThread([&] { return finished.load(); }, false);
  report.join();
  EXPECT_EQ(seen, (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
}

namespace {

struct SaveLogFixture : ::testing::Test {
  SaveLogFixture() : Options(false, "/nowhere/demo")
  {
    // The log's folder is taken by a file: writing fails until it is mended.
    Folder.Write("logs", "not a folder");
    // LogPath names the file itself, inside a folder that does not exist yet.
    Options.SetLogPath(Folder.File("logs/demo.zzl"));
    Record.Options = &Options;
    Record.ReportText = Record.MailText = "ZezevoZiv 4.6\r\n\r\nthe report";
    SetActionNotify([this](const TZidudaExceptionRecord&, int action, bool& execute) {
      Events.push_back("action " + std::to_string(action));
      // Records each action and vetoes raBeforeSaveLog only while VetoWrite is set.
      execute = !(VetoWrite && action == raBeforeSaveLog);
    });
    SetErrorNotify([this](const TZidudaExceptionRecord&, int action, bool& retry) {
      Events.push_back("error " + std::to_string(action));
      // The post-decrement compares the old value, so Retries = 1 allows one retry and 0 allows
      // none.
      retry = Retries-- > 0;
      // The handler mends what failed before it asks again.
      Mend();
    });
  }

  void Mend()
  {
    std::filesystem::remove(Folder.File("logs"));
    std::filesystem::create_directories(Folder.File("logs"));
  }

  TTempFolder Folder;
  TGlobalSlots Slots;
  TZidudaModuleOptions Options;
  TZidudaExceptionRecord Record;
  std::vector<std::string> Events;
  bool VetoWrite = false;
  int Retries = 0;
};

}  // namespace

TEST_F(SaveLogFixture, AFailedWriteIsRecordedAndRetriedWhileAHandlerAsks)
{
  Retries = 1;
  SaveReportLog(Record, false);
  // Before saving comes action 2, the failed write brings error 3, and after saving comes action
  // 3. The retry after Mend succeeds, so no second error appears.
  EXPECT_EQ(Events, (std::vector<std::string>{"action 2", "error 3", "action 3"}));
  // The failure stays recorded even though the retried write succeeded.
  EXPECT_EQ(LastFailure().Code, eeLogError);
  EXPECT_EQ(LastFailure().Message.rfind("[Log] ", 0), 0u) << LastFailure().Message;
  // The file holds the report followed by four CR LF pairs.
  EXPECT_EQ(TTempFolder::Read(Folder.File("logs/demo.zzl")), Record.ReportText + "\r\n\r\n\r\n\r\n");
}

TEST_F(SaveLogFixture, WithoutARetryTheFailureStaysAndNothingIsWritten)
{
  // Retries is 0, so no retry happens, even though the handler mended the folder.
  SaveReportLog(Record, false);
  EXPECT_EQ(Events, (std::vector<std::string>{"action 2", "error 3", "action 3"}));
  EXPECT_EQ(LastFailure().Code, eeLogError);
  EXPECT_FALSE(std::filesystem::exists(Folder.File("logs/demo.zzl")));
}

TEST_F(SaveLogFixture, AVetoKeepsTheFileButTheHandlersHearOfIt)
{
  Mend();
  VetoWrite = true;
  SaveReportLog(Record, false);
  // A veto still reports error 3, but LastFailure stays eeNone, so it is not counted as a failure.
  EXPECT_EQ(Events, (std::vector<std::string>{"action 2", "error 3", "action 3"}));
  EXPECT_EQ(LastFailure().Code, eeNone);
  EXPECT_FALSE(std::filesystem::exists(Folder.File("logs/demo.zzl")));
}

TEST_F(SaveLogFixture, TheStepsToReproduceGoIntoTheLogAndTheMail)
{
  Mend();
  // LogFlags 2 adds the steps, under a Request: title and 40 dashes, to both the mail text and the
  // log.
  Options.SetLogFlags(2);
  Record.ReproduceText = "Click twice.";
  SaveReportLog(Record, false);
  const std::string expected =
      Record.ReportText + "\r\nRequest:\r\n" + std::string(40, '-') + "\r\nClick twice.";
  EXPECT_EQ(Record.MailText, expected);
  EXPECT_EQ(TTempFolder::Read(Folder.File("logs/demo.zzl")), expected + "\r\n\r\n\r\n\r\n");
  // The folder exists this time, so no error is reported.
  EXPECT_EQ(Events, (std::vector<std::string>{"action 2", "action 3"}));

  // A duplicate adds nothing; with the whole log asked for, the mail is the log.
  Options.SetSendWholeLog(true);
  Record.MailText.clear();
  SaveReportLog(Record, true);
  EXPECT_EQ(Record.MailText, expected + "\r\n\r\n\r\n");
}
