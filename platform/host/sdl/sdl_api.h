// The SDL2 functions the display host calls, taken from the library when
// the display host opens, not when the program starts: a program that runs
// headless never loads SDL2 and the forty-odd libraries under it.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::sdl {

#define KV_SDL_FUNCTIONS(X)   \
  X(CaptureMouse)             \
  X(ClearQueuedAudio)         \
  X(CloseAudioDevice)         \
  X(CreateSystemCursor)       \
  X(CreateWindow)             \
  X(DestroyWindow)            \
  X(FillRect)                 \
  X(FreeCursor)               \
  X(GetClipboardText)         \
  X(GetCurrentAudioDriver)    \
  X(GetCurrentVideoDriver)    \
  X(GetDisplayDPI)            \
  X(GetDisplayUsableBounds)   \
  X(GetError)                 \
  X(GetModState)              \
  X(GetWindowPosition)        \
  X(GetWindowSize)            \
  X(GetWindowSurface)         \
  X(HasClipboardText)         \
  X(InitSubSystem)            \
  X(LockSurface)              \
  X(Log)                      \
  X(LogSetOutputFunction)     \
  X(MapRGB)                   \
  X(OpenAudioDevice)          \
  X(PauseAudioDevice)         \
  X(PollEvent)                \
  X(QueueAudio)               \
  X(Quit)                     \
  X(SetClipboardText)         \
  X(SetCursor)                \
  X(SetHint)                  \
  X(SetHintWithPriority)      \
  X(SetWindowTitle)           \
  X(StartTextInput)           \
  X(UnlockSurface)            \
  X(UpdateWindowSurface)      \
  X(UpdateWindowSurfaceRects) \
  X(WaitEvent)                \
  X(WaitEventTimeout)         \
  X(free)

struct Api {
#define KV_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  KV_SDL_FUNCTIONS(KV_SDL_MEMBER)
#undef KV_SDL_MEMBER
};

// Loads SDL2 the first time it is asked; null, with the reason in *error,
// when the library or one of its functions is missing. Loaded, it stays.
const Api* LoadApi(std::string* error);

}  // namespace platform::sdl
