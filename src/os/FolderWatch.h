#pragma once
// Tells whether the files of one folder have changed: created, written,
// renamed into or out of it, or deleted. It never blocks; the owner asks
// from its own timer and decides how long to wait for a burst of writes to
// settle.

#include <string>

class TFolderWatch {
public:
  // Starts watching folder. Raises EOSError when the folder cannot be watched.
  explicit TFolderWatch(const std::string& folder);
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // True when a change happened since the last call. Reads every pending
  // event, so a burst counts once.
  bool Changed();

private:
  int FHandle = -1;
};
