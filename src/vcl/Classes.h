#pragma once
// The component model: an owner owns and frees the components placed on it,
// and a component that refers to another one is told when that one is
// destroyed, so no reference outlives its target.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TComponent;

using TNotifyEvent = std::function<void(TComponent* sender)>;

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
  csLoading = 1,
  csReading = 2,
  csWriting = 4,
  csDestroying = 8,
  csDesigning = 16,
};

class TComponent {
public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents[static_cast<size_t>(index)]; }
  // The owned component of that name (without regard to case), or null.
  TComponent* FindComponent(const std::string& name) const;

  unsigned ComponentState() const { return FComponentState; }
  bool IsLoading() const { return (FComponentState & csLoading) != 0; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }

  // Marks this component and everything it owns as being loaded. Forms are
  // built in code: the constructor sets the design-time values inside
  // BeginLoading/EndLoading, and EndLoading calls Loaded on every component.
  void BeginLoading();
  void EndLoading();

  // Asks `component` to tell this one, through Notification, when it is
  // destroyed. Owners get that notice for what they own without asking.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Hands ownership of component to this one (taking it from its old owner).
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

protected:
  // Called after loading ended; the values set while loading are all in place.
  virtual void Loaded();
  // A component this one refers to is being destroyed (operation opRemove) or
  // was inserted into an owner (opInsert). Clear references to it here.
  virtual void Notification(TComponent* component, TOperation operation);
  void SetComponentStateFlag(TComponentStateFlag flag, bool on);
  // Marks the component destroying and tells those who asked for a free
  // notification, now rather than after the derived destructors ran. A
  // control whose watchers would otherwise touch it while it leaves its
  // parent calls this first in its destructor; the base destructor then has
  // no one left to tell.
  void SendFreeNotifications();

private:
  void DestroyComponents();
  void CollectLoading(std::vector<TComponent*>& list);

  TComponent* FOwner = nullptr;
  std::string FName;
  int FTag = 0;
  unsigned FComponentState = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};
