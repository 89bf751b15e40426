#include "skin/bsSkinPlatform.h"

#include <atomic>

namespace {

TSkinPlatform& DefaultPlatform()
{
  static TSkinPlatform platform;
  return platform;
}

std::atomic<TSkinPlatform*> GPlatform{nullptr};

}  // namespace

TSkinPlatform& SkinPlatform()
{
  TSkinPlatform* platform = GPlatform.load(std::memory_order_acquire);
  return platform ? *platform : DefaultPlatform();
}

void SetSkinPlatform(TSkinPlatform* platform)
{
  GPlatform.store(platform, std::memory_order_release);
}
