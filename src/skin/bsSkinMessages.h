#pragma once
// The skin broadcast: the messages that tell every form its skin is about to
// change or has changed, and the small interface through which the window
// system delivers them.
//
// The skin layer knows no windows. The framework registers, at start-up, a
// provider of the application's forms in list order; each form is a
// TSkinMessageTarget that delivers a message synchronously to its window.

#include <cstdint>
#include <functional>
#include <vector>

constexpr unsigned SKINMSG_BEFORECHANGE = 1225;
constexpr unsigned SKINMSG_CHANGE = 1226;
constexpr unsigned SKINMSG_AFTERCHANGE = 1227;
constexpr unsigned SKINMSG_STRINGSCHANGE = 1274;
// lParam of every skin message.
constexpr intptr_t SKINMSG_LPARAM = 1000;

// A form as the skin broadcast sees it.
class TSkinMessageTarget {
public:
  virtual ~TSkinMessageTarget() = default;
  // Sends the message to the form's window and returns when it is handled,
  // creating the window first when it does not exist yet.
  virtual void SendSkinMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
};

// The application's forms in list order.
using TSkinFormListProvider = std::function<std::vector<TSkinMessageTarget*>()>;

// Sets the provider (an empty function: no application forms). The framework
// calls this once at start-up; tests set a fake.
void SetSkinFormListProvider(TSkinFormListProvider provider);
// The application's forms, through the provider; empty when none is set.
std::vector<TSkinMessageTarget*> SkinFormList();
