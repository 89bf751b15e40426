#pragma once
// Free notification between the skin components: the skin data refers to a
// stored skin and a resource string component it does not own, and such a
// reference is cleared when its target is destroyed.

#include <algorithm>
#include <vector>

class TbsFreeNotifier;

class TbsFreeListener {
public:
  // `source` is being destroyed; drop every reference to it.
  virtual void FreeNotification(TbsFreeNotifier* source) = 0;

protected:
  ~TbsFreeListener() = default;
};

class TbsFreeNotifier {
public:
  TbsFreeNotifier() = default;
  TbsFreeNotifier(const TbsFreeNotifier&) = delete;
  TbsFreeNotifier& operator=(const TbsFreeNotifier&) = delete;
  virtual ~TbsFreeNotifier()
  {
    const std::vector<TbsFreeListener*> listeners = std::move(FListeners);
    FListeners.clear();
    for (TbsFreeListener* listener : listeners)
      listener->FreeNotification(this);
  }

  void AddFreeListener(TbsFreeListener* listener)
  {
    if (std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
      FListeners.push_back(listener);
  }
  void RemoveFreeListener(TbsFreeListener* listener)
  {
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
  }

private:
  std::vector<TbsFreeListener*> FListeners;
};
