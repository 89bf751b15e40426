#pragma once
// The folder of one report's mail attachments (the log copy and the
// screenshot): made afresh for each report, readable by the user alone, so
// two processes reporting at once never share a file and nobody else can
// put a file or a link where the report writes. Removed with its files when
// the report is done, unless a mail client still has to read them.

#include <string>

class TReportFolder {
public:
  // Makes "<program>-report-XXXXXX" in the temporary folder. Path() is
  // empty when no folder could be made (the mail then goes without files).
  explicit TReportFolder(const std::string& programFileName);
  ~TReportFolder();
  TReportFolder(const TReportFolder&) = delete;
  TReportFolder& operator=(const TReportFolder&) = delete;

  // The folder with a trailing "/", or "".
  const std::string& Path() const { return FPath; }
  // Leaves the folder in place when the report is done.
  void Keep() { FKeep = true; }

private:
  std::string FPath;
  bool FKeep = false;
};

// Removes the folder and the files in it.
void RemoveReportFolder(const std::string& folder);

// Removes the report folders of this program that earlier runs kept for a
// mail client and that are older than `minimumAgeSeconds` (a client of a
// run still going may be reading a younger one). Only the user's own
// folders are touched.
void ClearKeptReportFolders(const std::string& programFileName, int minimumAgeSeconds);
