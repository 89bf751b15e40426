#pragma once
// The socket layer's error: the error text followed by the conversation so far.

#include <string>

#include "base/Exception.h"

CORVELLA_EXCEPTION_CLASS(EZidudaSocketError, Exception);

// The error text followed, unless it already contains the log, by CR LF,
// "Socket log:", CR LF and the log.
std::string SocketErrorText(const std::string& text, const std::string& socketLog);
