#pragma once
// Small system helpers shared by every layer.

#include <string>

// The system's text for an errno value, as shown in file error messages.
std::string SysErrorMessage(int errorCode);
