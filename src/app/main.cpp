// Corvella: the program entry.
#include <cstdio>

int main()
{
  std::printf("Corvella %s\n", "0.1.0");
  return 0;
}
