#pragma once
// The crash reporter's option record: one per module, carried in the module's
// option block, and one global working copy (GlobalOptions) that a report
// reads while it runs.
//
// The record serialises itself in a fixed binary layout (WriteToStream /
// ReadFromStream). Strings are scrambled with one key byte; the block version
// of the module decides which fields an older block carries.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TStream;

// The general-information lines of the report, one bit each in LogFields.
constexpr int LogFieldCount = 23;
constexpr int TextCount = 71;
constexpr uint16_t CurrentBlockVersion = 460;
constexpr uint8_t StringKey = 0x5A;

using TCustomizedTexts = std::array<std::string, TextCount>;

class TZidudaModuleOptions {
public:
  TZidudaModuleOptions(bool moduleIsOptions, std::string moduleFileName);
  virtual ~TZidudaModuleOptions() = default;

  virtual void Changed() {}
  virtual void SetActive(bool value);
  virtual void SetFreezeActivate(bool value);
  // Copies every field, both filter lists and the texts; `other` null raises
  // EConvertError "Impossible to assign nil as TZidudaModuleOptions.".
  virtual void Assign(const TZidudaModuleOptions* other);
  virtual void SetDefaults();
  virtual void WriteToStream(TStream& stream) const;
  // Reads the layout written by a block of `blockVersion`; fields that
  // version lacks keep their values.
  virtual void ReadFromStream(TStream& stream, uint16_t blockVersion = CurrentBlockVersion);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  const std::string& GetText(int index) const { return FTexts.at(static_cast<size_t>(index)); }
  void SetText(int index, std::string value);
  static const TCustomizedTexts& DefaultTexts();

  // Full path of the module's log file (see LogPath).
  std::string LogFileName() const;

  // Field access, named as in the option record.
  bool ModuleIsOptions() const { return FModuleIsOptions; }
  int UpdateCount() const { return FUpdateCount; }
#define CORVELLA_OPTION(Type, Name) \
  const Type& Name() const { return F##Name; } \
  void Set##Name(Type value) { F##Name = std::move(value); CheckChanged(); }
  CORVELLA_OPTION(std::string, SmtpFrom)
  CORVELLA_OPTION(std::string, SmtpHost)
  CORVELLA_OPTION(std::string, SmtpUserID)
  CORVELLA_OPTION(std::string, SmtpPassword)
  CORVELLA_OPTION(uint16_t, SmtpPort)
  CORVELLA_OPTION(uint8_t, TerminateOperation)
  CORVELLA_OPTION(int32_t, FreezeTimeout)
  CORVELLA_OPTION(std::string, FreezeMessage)
  CORVELLA_OPTION(bool, CustomStyle)
  CORVELLA_OPTION(std::string, ModuleFileName)
  CORVELLA_OPTION(uint32_t, LogFields)
  CORVELLA_OPTION(std::vector<std::string>, FilterClasses)
  CORVELLA_OPTION(std::vector<std::string>, FilterMessages)
  CORVELLA_OPTION(bool, EditorFlag)
  CORVELLA_OPTION(bool, FilterActive)
  CORVELLA_OPTION(bool, ShowDialog)
  CORVELLA_OPTION(bool, LogInMessageBody)
  CORVELLA_OPTION(bool, AttachScreenshot)
  CORVELLA_OPTION(bool, ShowSendDialog)
  CORVELLA_OPTION(bool, ShowTerminateButton)
  CORVELLA_OPTION(bool, SaveLogFile)
  CORVELLA_OPTION(bool, SendWholeLog)
  CORVELLA_OPTION(uint8_t, LogFlags)
  CORVELLA_OPTION(uint8_t, DetailsTab)
  CORVELLA_OPTION(int32_t, ErrorsBeforeTerminate)
  CORVELLA_OPTION(std::string, LogPath)
  CORVELLA_OPTION(std::string, MailAddresses)
  CORVELLA_OPTION(std::string, MailSubject)
  CORVELLA_OPTION(std::string, MailMessage)
  CORVELLA_OPTION(uint8_t, SendMode)
#undef CORVELLA_OPTION
  bool FreezeActivate() const { return FFreezeActivate; }
  bool Active() const { return FActive; }
  int32_t ErrorsToKeep() const { return FErrorsToKeep; }
  // Keeping no report makes no sense: 0 is stored as 1.
  void SetErrorsToKeep(int32_t value);

  // The module whose record notifies (the one containing the reporter).
  static void SetReporterModuleFileName(std::string fileName);

protected:
  void CheckChanged();
  bool FActive = true;
  bool FFreezeActivate = false;

private:
  bool FModuleIsOptions;
  int FUpdateCount = 0;
  std::string FSmtpFrom, FSmtpHost, FSmtpUserID, FSmtpPassword;
  uint16_t FSmtpPort = 25;
  uint8_t FTerminateOperation = 1;
  int32_t FFreezeTimeout = 60;
  std::string FFreezeMessage;
  bool FCustomStyle = true;
  std::string FModuleFileName;
  uint32_t FLogFields = 0xFFFFFFFFu;
  std::vector<std::string> FFilterClasses, FFilterMessages;
  TCustomizedTexts FTexts;
  bool FEditorFlag = true, FFilterActive = true, FShowDialog = true, FLogInMessageBody = false,
       FAttachScreenshot = false, FShowSendDialog = true, FShowTerminateButton = true,
       FSaveLogFile = true, FSendWholeLog = false;
  uint8_t FLogFlags = 0, FDetailsTab = 0;
  int32_t FErrorsToKeep = 32, FErrorsBeforeTerminate = 3;
  std::string FLogPath, FMailAddresses, FMailSubject, FMailMessage;
  uint8_t FSendMode = 0;
};

// The class actually instantiated: publishes every change of the reporter's
// own record and starts or stops the freeze watcher with Active and
// FreezeActivate.
class TZidudaModuleOptionsEx : public TZidudaModuleOptions {
public:
  using TZidudaModuleOptions::TZidudaModuleOptions;
  void Changed() override;
  void SetActive(bool value) override;
  void SetFreezeActivate(bool value) override;
  // The serialised record last published by Changed (flag byte 1, then the
  // option stream); empty before the first change.
  const std::string& Published() const { return FPublished; }

private:
  void FollowFreezeWatcher(bool wasRunning);
  std::string FPublished;
};

// Option stream strings: a trailing CR LF is dropped, bytes are xor-ed with
// the key. Exposed for the build-time tool and the tests.
void WriteOptionString(TStream& stream, const std::string& value);
std::string ReadOptionString(TStream& stream);
