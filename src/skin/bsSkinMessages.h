#pragma once
// The skin broadcast: the messages that tell every form its skin is about to
// change or has changed, and the small interface through which the window
// system delivers them.
//
// The skin layer knows no windows. At start-up the framework registers its
// list of forms (TSkinFormList); each form is seen as a TSkinMessageTarget that
// delivers a message synchronously to its window.

#include <cstdint>
#include <vector>

class TComponent;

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

// The application's forms, as the framework knows them.
class TSkinFormList {
public:
  virtual ~TSkinFormList() = default;
  // The form that component is, or null when it is not a form.
  virtual TSkinMessageTarget* FormOf(TComponent* component) = 0;
  // Every form of the application, in list order.
  virtual std::vector<TSkinMessageTarget*> Forms() = 0;
};

// Registers the framework's list (not owned; null: no forms at all). Set once
// at start-up; tests set a fake.
void SetSkinFormList(TSkinFormList* formList);
TSkinFormList* SkinFormList();
