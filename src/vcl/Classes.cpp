#include "vcl/Classes.h"

#include <algorithm>

#include "base/StrUtils.h"

TComponent::TComponent(TComponent* owner)
{
  if (owner != nullptr)
    owner->InsertComponent(this);
}

TComponent::~TComponent()
{
  // Tell everyone who asked, then free what we own, then leave our owner.
  SendFreeNotifications();
  DestroyComponents();
  if (FOwner != nullptr)
    FOwner->RemoveComponent(this);
}

void TComponent::SendFreeNotifications()
{
  FComponentState |= csDestroying;
  // The notified list can change while notifying, so work on a copy.
  const std::vector<TComponent*> notifies = FFreeNotifies;
  FFreeNotifies.clear();
  for (TComponent* c : notifies) {
    auto& back = c->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    c->Notification(this, opRemove);
  }
}

void TComponent::DestroyComponents()
{
  // Last created first, so later components never see earlier ones vanish
  // before themselves.
  while (!FComponents.empty()) {
    TComponent* child = FComponents.back();
    delete child;  // the child's destructor removes it from FComponents
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
  if (name.empty())
    return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name))
      return c;
  return nullptr;
}

void TComponent::BeginLoading()
{
  FComponentState |= csLoading;
  for (TComponent* c : FComponents)
    c->BeginLoading();
}

void TComponent::EndLoading()
{
  // Every component leaves the loading state before any Loaded runs, so a
  // Loaded handler sees its siblings as fully loaded; then Loaded runs owner
  // first, in creation order.
  std::vector<TComponent*> loaded;
  CollectLoading(loaded);
  for (TComponent* c : loaded)
    c->FComponentState &= ~static_cast<unsigned>(csLoading);
  for (TComponent* c : loaded)
    c->Loaded();
}

void TComponent::CollectLoading(std::vector<TComponent*>& list)
{
  if (IsLoading())
    list.push_back(this);
  for (TComponent* c : FComponents)
    c->CollectLoading(list);
}

void TComponent::Loaded() {}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on)
{
  if (on)
    FComponentState |= flag;
  else
    FComponentState &= ~static_cast<unsigned>(flag);
}

void TComponent::FreeNotification(TComponent* component)
{
  if (component == nullptr || component == this)
    return;
  if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
      component->FFreeNotifies.end())
    component->FFreeNotifies.push_back(this);
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
  if (component == nullptr)
    return;
  auto& theirs = component->FFreeNotifies;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
}

void TComponent::InsertComponent(TComponent* component)
{
  if (component->FOwner != nullptr)
    component->FOwner->RemoveComponent(component);
  component->FOwner = this;
  FComponents.push_back(component);
  // A component created while its owner is being built is part of that build.
  if (IsLoading())
    component->BeginLoading();
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
  auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it == FComponents.end())
    return;
  FComponents.erase(it);
  component->FOwner = nullptr;
  // Owners hear of every owned component that leaves, so a form can clear
  // its member pointers.
  Notification(component, opRemove);
}
