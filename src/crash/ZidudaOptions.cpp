/*
 * Holds the reporter's options for one module: defaults, copying, and a versioned binary block in
 * which each string is length-prefixed and XORed byte by byte with StringKey. SetActive,
 * SetFreezeActivate, SetErrorsToKeep and SetText call CheckChanged. CheckChanged calls the virtual
 * Changed only while FUpdateCount is not positive, and only for an options record whose module
 * file name matches the reporter's. SetDefaults, Assign and ReadFromStream call BeginUpdate first
 * and EndUpdate last, so their check runs once, at the end. TZidudaModuleOptionsEx implements
 * Changed by publishing the written block, and starts or stops the freeze watcher when the active
 * and freeze flags change.
 */
#include "crash/ZidudaOptions.h"

#include "base/FileUtils.h"
#include "base/Stream.h"
#include "base/StrUtils.h"
#include "base/UserFolders.h"
#include "crash/ReporterState.h"

namespace {

// A function-local static, so the name exists before any record is constructed. Every record's
// CheckChanged compares against this one name.
std::string& ReporterModuleFileName()
{
  static std::string name;
  return name;
}

void WriteBool(TStream& stream, bool value) { stream.WriteByte(value ? 1 : 0); }
bool ReadBool(TStream& stream) { return stream.ReadByte() != 0; }

// Texts an older block does not carry, by the block version that added them.
uint16_t TextIntroducedIn(int index)
{
  // Text indices that blocks before version 450 lack return 450; text 15 was added in 420 and text
  // 14 in 421. All other texts return 0 and are read from a block of any version.
  if ((index >= 8 && index <= 11) || (index >= 16 && index <= 18) || index == 23 || index == 37 ||
      index == 45 || index == 47 || index == 48 || index >= 53)
    return 450;
  if (index == 15)
    return 420;
  if (index == 14)
    return 421;
  return 0;
}

}  // namespace

void WriteOptionString(TStream& stream, const std::string& value)
{
  std::string bytes = value;
  // Exactly one trailing CR LF is dropped, and only when it is the first CR LF in the value:
  // "abc\r\n" is written as "abc", while "a\r\nb\r\n" stays whole.
  if (bytes.size() > 1) {
    const size_t firstBreak = bytes.find("\r\n");
    if (firstBreak != std::string::npos && firstBreak == bytes.size() - 2)
      bytes.resize(bytes.size() - 2);
  }
  for (char& c : bytes)
    c = static_cast<char>(static_cast<uint8_t>(c) ^ StringKey);
  // The length is written as a 32-bit word ahead of the XORed bytes. ReadOptionString reads it
  // back as signed and XORs with the same key.
  stream.WriteDWord(static_cast<uint32_t>(bytes.size()));
  stream.WriteString(bytes);
}

std::string ReadOptionString(TStream& stream)
{
  const int32_t count = stream.ReadInt32();
  // A length read from a file is never trusted: it must fit what is left.
  if (count < 0 || count > stream.Size() - stream.Position())
    throw EReadError("Stream read error");
  std::string bytes(static_cast<size_t>(count), '\0');
  stream.ReadBuffer(bytes.data(), count);
  for (char& c : bytes)
    c = static_cast<char>(static_cast<uint8_t>(c) ^ StringKey);
  return bytes;
}

// ---------------------------------------------------------------------------

TZidudaModuleOptions::TZidudaModuleOptions(bool moduleIsOptions, std::string moduleFileName)
    : FModuleIsOptions(moduleIsOptions), FModuleFileName(std::move(moduleFileName))
{
  // SetDefaults is virtual; the derived part does not exist yet, which is
  // what we want: a record under construction notifies nobody.
  FTexts = DefaultTexts();
  // Only the texts and these two strings are set here; SetDefaults resets many more fields.
  FSmtpFrom = "crash-reports@corvella.invalid";
  FFreezeMessage = "The application seems to be frozen.";
}

const TCustomizedTexts& TZidudaModuleOptions::DefaultTexts()
{
  // Built on first use. The position of each string is the index used by SetText, TextIntroducedIn
  // and the order of the block.
  static const TCustomizedTexts texts = {
      "Information.", "Question.", "Error.",
      "An error has occurred during program execution.\r\nPlease read the following information for further details.",
      "General", "General Information", "Call Stack", "Call Stack Information", "Modules",
      "Modules Information", "CPU", "CPU Information", "&OK", "&Terminate", "&Restart", "&Details",
      "&Send this error via Email", "&Attach a Screenshot image", "&Copy to Clipboard",
      "Application", "Start Date", "Name/Description", "Version Number", "Parameters", "Exception",
      "Date", "Address", "Module", "Type", "Message", "Active Controls", "Form Class", "Form Text",
      "Control Class", "Control Text", "Computer", "Name", "User", "Total Memory", "Free Memory",
      "Total Disk", "Free Disk", "Operating System", "Type", "Build #", "Update", "Language",
      "Address", "Module", "Unit", "Class", "Procedure/Method", "Line", "SMTP.", "Message",
      "Resolving MX record...", "Connecting with SMTP server...", "Connected with SMTP server.",
      "Sending message...", "Request", "Please describe the steps to reproduce the error:", "&OK",
      "Handle", "Name", "Description", "Version", "Size", "Path", "Registers", "Stack",
      "Memory Dump"};
  return texts;
}

void TZidudaModuleOptions::SetReporterModuleFileName(std::string fileName)
{
  ReporterModuleFileName() = std::move(fileName);
}

void TZidudaModuleOptions::CheckChanged()
{
  // Changed runs only when no update is open, the record holds a module's options, and its module
  // file name is non-empty and equal to the reporter's.
  if (FUpdateCount <= 0 && FModuleIsOptions && !FModuleFileName.empty() &&
      FModuleFileName == ReporterModuleFileName())
    Changed();
}

void TZidudaModuleOptions::EndUpdate()
{
  --FUpdateCount;
  CheckChanged();
}

void TZidudaModuleOptions::SetActive(bool value)
{
  FActive = value;
  CheckChanged();
}

void TZidudaModuleOptions::SetFreezeActivate(bool value)
{
  FFreezeActivate = value;
  CheckChanged();
}

void TZidudaModuleOptions::SetErrorsToKeep(int32_t value)
{
  // A zero is stored as 1. Any other value, negative ones included, is stored as given.
  FErrorsToKeep = value == 0 ? 1 : value;
  CheckChanged();
}

void TZidudaModuleOptions::SetText(int index, std::string value)
{
  // An index outside the texts makes at throw std::out_of_range before anything changes or
  // CheckChanged runs.
  FTexts.at(static_cast<size_t>(index)) = std::move(value);
  CheckChanged();
}

void TZidudaModuleOptions::SetDefaults()
{
  // With the update open, the CheckChanged calls inside the setters below do nothing. The single
  // check in EndUpdate sees all the defaults in place.
  BeginUpdate();
  FSmtpFrom = "crash-reports@corvella.invalid";
  FSmtpHost.clear();
  FSmtpUserID.clear();
  FSmtpPassword.clear();
  FSmtpPort = 25;
  FTerminateOperation = 1;
  // Going through the setter lets the derived record start or stop the freeze watcher.
  SetFreezeActivate(false);
  FFreezeTimeout = 60;
  FFreezeMessage = "The application seems to be frozen.";
  FCustomStyle = true;
  FLogFields = 0xFFFFFFFFu;
  FFilterClasses.clear();
  FFilterMessages.clear();
  FTexts = DefaultTexts();
  FEditorFlag = FFilterActive = FShowDialog = true;
  FLogInMessageBody = FAttachScreenshot = false;
  FShowSendDialog = FShowTerminateButton = FSaveLogFile = true;
  FSendWholeLog = false;
  FLogFlags = FDetailsTab = 0;
  FErrorsToKeep = 32;
  FErrorsBeforeTerminate = 3;
  FLogPath.clear();
  FMailAddresses.clear();
  FMailSubject.clear();
  FMailMessage.clear();
  FSendMode = 0;
  SetActive(true);
  EndUpdate();
}

void TZidudaModuleOptions::Assign(const TZidudaModuleOptions* other)
{
  // Assigning a record to itself returns without opening an update or calling Changed.
  if (other == nullptr)
    throw EConvertError("Impossible to assign nil as TZidudaModuleOptions.");
  if (other == this)
    return;
  BeginUpdate();
  FSmtpFrom = other->FSmtpFrom;
  FSmtpHost = other->FSmtpHost;
  FSmtpUserID = other->FSmtpUserID;
  FSmtpPassword = other->FSmtpPassword;
  FSmtpPort = other->FSmtpPort;
  FTerminateOperation = other->FTerminateOperation;
  SetFreezeActivate(other->FFreezeActivate);
  FFreezeTimeout = other->FFreezeTimeout;
  FFreezeMessage = other->FFreezeMessage;
  FCustomStyle = other->FCustomStyle;
  // The module file name is copied, but FModuleIsOptions is not, so whether the target notifies
  // can change at EndUpdate.
  FModuleFileName = other->FModuleFileName;
  FLogFields = other->FLogFields;
  FFilterClasses = other->FFilterClasses;
  FFilterMessages = other->FFilterMessages;
  FTexts = other->FTexts;
  FEditorFlag = other->FEditorFlag;
  FFilterActive = other->FFilterActive;
  FShowDialog = other->FShowDialog;
  FLogInMessageBody = other->FLogInMessageBody;
  FAttachScreenshot = other->FAttachScreenshot;
  FShowSendDialog = other->FShowSendDialog;
  FShowTerminateButton = other->FShowTerminateButton;
  FSaveLogFile = other->FSaveLogFile;
  FSendWholeLog = other->FSendWholeLog;
  FLogFlags = other->FLogFlags;
  FDetailsTab = other->FDetailsTab;
  FErrorsToKeep = other->FErrorsToKeep;
  FErrorsBeforeTerminate = other->FErrorsBeforeTerminate;
  FLogPath = other->FLogPath;
  FMailAddresses = other->FMailAddresses;
  FMailSubject = other->FMailSubject;
  FMailMessage = other->FMailMessage;
  FSendMode = other->FSendMode;
  SetActive(other->FActive);
  EndUpdate();
}

// The field order here must match what ReadFromStream reads for a version-450-or-later block,
// field for field.
void TZidudaModuleOptions::WriteToStream(TStream& stream) const
{
  for (const bool flag : {FEditorFlag, FFilterActive})
    WriteBool(stream, flag);
  stream.WriteByte(FLogFlags);
  for (const bool flag : {FShowDialog, FLogInMessageBody, FSendWholeLog, FAttachScreenshot,
                          FShowSendDialog, FSaveLogFile})
    WriteBool(stream, flag);
  stream.WriteByte(FDetailsTab);
  WriteBool(stream, FCustomStyle);
  WriteBool(stream, FFreezeActivate);

  stream.WriteDWord(static_cast<uint32_t>(FFreezeTimeout));
  WriteOptionString(stream, FFreezeMessage);
  WriteOptionString(stream, FSmtpFrom);
  WriteOptionString(stream, FSmtpHost);
  stream.WriteWord(FSmtpPort);
  WriteOptionString(stream, FSmtpUserID);
  WriteOptionString(stream, FSmtpPassword);

  stream.WriteByte(FTerminateOperation);
  WriteBool(stream, FShowTerminateButton);
  stream.WriteDWord(static_cast<uint32_t>(FErrorsToKeep));
  stream.WriteDWord(static_cast<uint32_t>(FErrorsBeforeTerminate));
  WriteOptionString(stream, FMailAddresses);
  WriteOptionString(stream, FMailSubject);
  stream.WriteByte(FSendMode);
  stream.WriteDWord(FLogFields);
  WriteOptionString(stream, FLogPath);

  // Classes and messages go out as pairs, with the shorter list padded with empty strings, so
  // reading back gives two lists of equal length.
  const size_t pairs = std::max(FFilterClasses.size(), FFilterMessages.size());
  stream.WriteDWord(static_cast<uint32_t>(pairs));
  for (size_t i = 0; i < pairs; ++i) {
    WriteOptionString(stream, i < FFilterClasses.size() ? FFilterClasses[i] : std::string());
    WriteOptionString(stream, i < FFilterMessages.size() ? FFilterMessages[i] : std::string());
  }

  WriteOptionString(stream, FMailMessage);
  for (const std::string& text : FTexts)
    WriteOptionString(stream, text);
}

void TZidudaModuleOptions::ReadFromStream(TStream& stream, uint16_t version)
{
  // The catch closes the update before rethrowing. Fields read before the failure keep their new
  // values.
  BeginUpdate();
  try {
    FEditorFlag = ReadBool(stream);
    FFilterActive = ReadBool(stream);
    FLogFlags = stream.ReadByte();
    FShowDialog = ReadBool(stream);
    FLogInMessageBody = ReadBool(stream);
    if (version >= 450) {
      FSendWholeLog = ReadBool(stream);
      FAttachScreenshot = ReadBool(stream);
      FShowSendDialog = ReadBool(stream);
    }
    if (version >= 401) {
      FSaveLogFile = ReadBool(stream);
      FDetailsTab = stream.ReadByte();
    }
    if (version >= 403)
      FCustomStyle = ReadBool(stream);
    if (version >= 420) {
      // Going through the setter keeps the freeze watcher in step. A 421 block that stores 60000
      // gives a timeout of 60.
      SetFreezeActivate(ReadBool(stream));
      FFreezeTimeout = stream.ReadInt32();
      if (version < 422)
        FFreezeTimeout /= 1000;  // stored in milliseconds before
      FFreezeMessage = ReadOptionString(stream);
    }
    if (version >= 450)
      FSmtpFrom = ReadOptionString(stream);
    if (version >= 420)
      FSmtpHost = ReadOptionString(stream);
    if (version >= 450)
      FSmtpPort = stream.ReadWord();
    if (version >= 421) {
      FSmtpUserID = ReadOptionString(stream);
      FSmtpPassword = ReadOptionString(stream);
      FTerminateOperation = stream.ReadByte();
    }
    FShowTerminateButton = ReadBool(stream);
    // Going through the setter turns a stored 0 into 1.
    SetErrorsToKeep(stream.ReadInt32());
    FErrorsBeforeTerminate = stream.ReadInt32();
    FMailAddresses = ReadOptionString(stream);
    FMailSubject = ReadOptionString(stream);
    FSendMode = stream.ReadByte();
    FLogFields = stream.ReadDWord();
    if (version < 450)
      stream.ReadByte();  // a byte older blocks kept after the fields
    FLogPath = ReadOptionString(stream);

    FFilterClasses.clear();
    FFilterMessages.clear();
    const int32_t pairs = stream.ReadInt32();
    // Every pair takes at least 8 bytes: a count beyond that is corrupt.
    if (pairs < 0 || pairs > (stream.Size() - stream.Position()) / 8)
      throw EReadError("Stream read error");
    for (int32_t i = 0; i < pairs; ++i) {
      FFilterClasses.push_back(ReadOptionString(stream));
      FFilterMessages.push_back(ReadOptionString(stream));
    }

    FMailMessage = ReadOptionString(stream);
    // Texts newer than the block's version keep their current values.
    for (int i = 0; i < TextCount; ++i)
      if (version >= TextIntroducedIn(i))
        FTexts[static_cast<size_t>(i)] = ReadOptionString(stream);

    // In blocks before 450 the dialog flag is negated. A nonzero send mode becomes 2 when an SMTP
    // host was read, and 1 otherwise.
    if (version < 450) {
      FShowDialog = !FShowDialog;
      if (FSendMode != 0)
        FSendMode = FSmtpHost.empty() ? 1 : 2;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TZidudaModuleOptions::LogFileName() const
{
  // A path ending in .zzl, in any case, is the file itself. Otherwise it is a folder: "/var/log"
  // with module "/opt/app/bin/tool" gives "/var/log/tool.zzl".
  if (SameText(ExtractFileExt(FLogPath), ".zzl"))
    return FLogPath;
  // Without a configured path the log lies beside the module, or in the
  // user's state folder when the module is a shared installation.
  std::string folder = IncludeTrailingPathDelimiter(FLogPath);
  // With no path, a module that has a folder puts the log in the State folder ProgramFoldersFor
  // returns for that folder. A module without a folder gives the bare file name.
  if (FLogPath.empty())
    if (folder = ExtractFilePath(FModuleFileName); !folder.empty())
      folder = ProgramFoldersFor(folder).State;
  return folder + ExtractFileName(ChangeFileExt(FModuleFileName, ".zzl"));
}

// ---------------------------------------------------------------------------

void TZidudaModuleOptionsEx::Changed()
{
  // The published data is a byte of 1 followed by the block; FPublished keeps a copy of it.
  TMemoryStream stream;
  stream.WriteByte(1);
  WriteToStream(stream);
  FPublished = stream.DataString();
  PublishReporterOptions(FPublished);
}

void TZidudaModuleOptionsEx::FollowFreezeWatcher(bool wasRunning)
{
  // Only the record the reporter currently uses drives the watcher. For any other record, flag
  // changes are stored but start or stop nothing.
  if (!IsCurrentReporterRecord(this))
    return;
  const bool run = FActive && FFreezeActivate;
  if (run != wasRunning)
    SetFreezeWatcherRunning(run);
}

void TZidudaModuleOptionsEx::SetActive(bool value)
{
  // The running state is taken before the change, so the watcher is told only on a transition:
  // turning Active off with freezing on stops it, and turning it off again does nothing.
  const bool wasRunning = FActive && FFreezeActivate;
  TZidudaModuleOptions::SetActive(value);
  FollowFreezeWatcher(wasRunning);
}

void TZidudaModuleOptionsEx::SetFreezeActivate(bool value)
{
  const bool wasRunning = FActive && FFreezeActivate;
  TZidudaModuleOptions::SetFreezeActivate(value);
  FollowFreezeWatcher(wasRunning);
}
