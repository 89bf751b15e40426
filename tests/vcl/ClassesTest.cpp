/*
 * Tests TComponent ownership, free notification, loading and name lookup with a probe component
 * that writes its destruction and Loaded calls to a shared log. The fixture points gLog at its own
 * vector for the length of each test and sets it back to null afterwards, so a probe freed outside
 * a test logs nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Classes.h"

namespace {

std::vector<std::string>* gLog = nullptr;

// Logs its destruction, its Loaded call and the removal of what it refers to.
class TProbe : public TComponent {
public:
  TProbe(TComponent* owner, std::string name) : TComponent(owner) { SetName(std::move(name)); }
  ~TProbe() override
  {
    if (gLog)
      gLog->push_back("free " + Name());
  }
  void Watch(TProbe* other)
  {
    FWatched = other;
    if (other)
      other->FreeNotification(this);
  }
  TProbe* Watched() const { return FWatched; }

protected:
  void Loaded() override
  {
    TComponent::Loaded();
    if (gLog)
      gLog->push_back("loaded " + Name());
  }
  // The base Notification runs first. The watched pointer is then cleared only when the component
  // being removed is the one watched.
  void Notification(TComponent* component, TOperation operation) override
  {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FWatched)
      FWatched = nullptr;
  }

private:
  TProbe* FWatched = nullptr;
};

class ClassesTest : public ::testing::Test {
protected:
  void SetUp() override { gLog = &FLog; }
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> FLog;
};

TEST_F(ClassesTest, OwnerFreesWhatItOwnsLastCreatedFirst)
{
  auto* form = new TProbe(nullptr, "form");
  new TProbe(form, "a");
  auto* b = new TProbe(form, "b");
  new TProbe(b, "b1");
  // Only direct children count: b1 is owned by b, not by form, so the count is 2.
  EXPECT_EQ(form->ComponentCount(), 2);
  delete form;
  // The owner logs first because a destructor's body runs before the base TComponent destructor
  // frees the owned components. Those go last-created first: b, which frees its own b1, and then
  // a.
  EXPECT_EQ(FLog, (std::vector<std::string>{"free form", "free b", "free b1", "free a"}));
}

TEST_F(ClassesTest, FreeingAnOwnedComponentLeavesItsOwner)
{
  TProbe form(nullptr, "form");
  auto* a = new TProbe(&form, "a");
  delete a;
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(ClassesTest, NotificationClearsAReferenceToADestroyedComponent)
{
  TProbe form(nullptr, "form");
  auto* skin = new TProbe(nullptr, "skin");
  auto* user = new TProbe(&form, "user");
  user->Watch(skin);
  delete skin;
  EXPECT_EQ(user->Watched(), nullptr);
  // And the other way round: the watcher dying first leaves no dangling entry.
  auto* skin2 = new TProbe(nullptr, "skin2");
  user->Watch(skin2);
  // user registered itself with skin2 by FreeNotification. Freeing user first must drop that
  // entry, so that freeing skin2 afterwards notifies nothing.
  delete user;
  delete skin2;
}

TEST_F(ClassesTest, EndLoadingCallsLoadedOnEveryComponentAfterAllValuesAreSet)
{
  TProbe form(nullptr, "form");
  form.BeginLoading();
  auto* a = new TProbe(&form, "a");
  EXPECT_TRUE(a->IsLoading());
  form.EndLoading();
  EXPECT_FALSE(a->IsLoading());
  // Loaded reaches the owner first and then the components it owns, and only at EndLoading.
  EXPECT_EQ(FLog, (std::vector<std::string>{"loaded form", "loaded a"}));
}

TEST_F(ClassesTest, FindComponentIgnoresCase)
{
  TProbe form(nullptr, "form");
  auto* next = new TProbe(&form, "btnNext");
  EXPECT_EQ(form.FindComponent("BTNNEXT"), next);
  EXPECT_EQ(form.FindComponent("btnBack"), nullptr);
}

}  // namespace
