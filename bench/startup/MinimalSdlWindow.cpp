// The yardstick of the start-up benchmark: the least a program needs to show
// a window of the wizard's size through SDL2 with our presenting settings,
// fill it, put it on the screen and report when that happened (the same way
// the real program reports its first frame). It then waits to be killed.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main()
{
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_sdl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 781, 583,
                                        SDL_WINDOW_BORDERLESS);
  if (window == nullptr)
    return 1;
  bool reported = false;
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT)
        return 0;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr && !reported) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 212, 208, 200));
      if (SDL_UpdateWindowSurface(window) == 0) {
        reported = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (const char* file = std::getenv("CORVELLA_FIRST_FRAME_REPORT"))
          if (FILE* out = std::fopen(file, "w")) {
            std::fprintf(out, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fclose(out);
          }
      }
    }
    SDL_Delay(10);
  }
}
