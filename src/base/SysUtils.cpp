#include "base/SysUtils.h"

#include <cstring>

std::string SysErrorMessage(int errorCode)
{
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be the buffer.
  const char* text = strerror_r(errorCode, buffer, sizeof buffer);
  return text;
}
