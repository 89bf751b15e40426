#pragma once
// Tells whether the files of one folder, or of its sub-folders, have changed:
// created, written, renamed into or out of it, or deleted. It never blocks;
// the owner asks from its own timer and decides how long to wait for a burst
// of writes to settle.
//
// The watch follows the folder's path, not the folder it first found there:
// when the folder is deleted, moved away or replaced by another one renamed
// onto its path (as a checkout, an unzip or an export script does), the
// watch waits for a folder at the path and watches that one. A folder that
// was moved away is no longer watched.

#include <sys/types.h>

#include <map>
#include <string>

class TFolderWatch {
public:
  // Sub-folders deeper than this, and more folders than the second bound,
  // are not watched; names starting with "." (such as ".git") are skipped.
  static constexpr int MaxDepth = 8;
  static constexpr int MaxFolders = 256;

  // Starts watching folder. Raises EOSError when the folder cannot be watched.
  explicit TFolderWatch(const std::string& folder);
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // True when a change happened since the last call: a file changed, a
  // sub-folder came or went, the folder went, or a folder came back at the
  // path. Reads every pending event, so a burst counts once.
  bool Changed();
  // True while no folder is at the path (it went and has not come back).
  bool Waiting() const { return FHandle < 0; }

private:
  // Watches the folder at the path and its sub-folders; false, with nothing
  // watched, when the path is no folder that can be watched. error gets
  // the system's reason then.
  bool Arm(int* error = nullptr);
  void Disarm();
  void AddSubFolders(const std::string& folder, int depth);
  // True while the path still names the folder that is watched.
  bool SameFolderAtPath() const;

  std::string FFolder;
  int FHandle = -1;
  int FRoot = -1;  // the folder's own watch
  dev_t FDevice = 0;
  ino_t FInode = 0;
  std::map<int, std::string> FFolders;  // watch -> folder
};
