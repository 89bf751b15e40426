/*
 * Appends the socket log to error text once, and keeps one send-settings object created on first
 * use.
 */
#include "crash/ZidudaSocketError.h"

#include "crash/SendSettings.h"

std::string SocketErrorText(const std::string& text, const std::string& socketLog)
{
  if (text.find(socketLog) != std::string::npos)
    return text;
  return text + "\r\nSocket log:\r\n" + socketLog;
}

TSendSettings& SendSettings()
{
  static TSendSettings settings;
  return settings;
}
