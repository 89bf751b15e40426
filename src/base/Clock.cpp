#include "base/Clock.h"

#include <chrono>

namespace {

class TSteadyClock : public TClock {
public:
  int64_t Now() const override
  {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

}  // namespace

TClock& SystemClock()
{
  static TSteadyClock clock;
  return clock;
}
