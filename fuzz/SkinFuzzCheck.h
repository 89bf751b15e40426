#pragma once
// Shared by the skin fuzz targets: the only failures a skin load may report.

#include <cstdlib>
#include <cstdio>
#include <string>

#include "base/Exception.h"

inline void CheckSkinLoadError(const Exception& error)
{
  const std::string& m = error.Message();
  const bool known = m == "Stream read error" || m == "compression error" || m == "Bitmap image is not valid" ||
                     m.ends_with("' is not a valid integer value") ||
                     m.starts_with("The skin archive's ");
  if (!known) {
    std::fprintf(stderr, "unexpected skin load error: %s: %s\n", error.ClassName().c_str(), m.c_str());
    std::abort();
  }
}
