#pragma once
// Runs out of room on purpose: while one of these lives, the process may
// write no file past `bytes` (RLIMIT_FSIZE). The system then refuses the
// write with EFBIG ("File too large") as a full disk refuses it with ENOSPC,
// through the same calls, without a special file system. The signal the
// limit raises is ignored meanwhile, so the refusal arrives as an error code.

#include <signal.h>
#include <sys/resource.h>

class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes)
  {
    ::getrlimit(RLIMIT_FSIZE, &FSaved);
    FSavedHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FSaved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit()
  {
    ::setrlimit(RLIMIT_FSIZE, &FSaved);
    ::signal(SIGXFSZ, FSavedHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FSaved{};
  sighandler_t FSavedHandler = SIG_DFL;
};
