// SDL2 loaded when a window is wanted, not when the program starts: a show played headless or
// in a terminal, or a self-running copy on a machine without SDL2, never needs the library.
#pragma once

#include <SDL.h>
#include <string>

namespace platform::backends {

// The functions of SDL2 that the window host calls.
struct SdlLibrary {
    decltype(&SDL_Init) Init;
    decltype(&SDL_Quit) Quit;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_CreateWindow) CreateWindow;
    decltype(&SDL_GetDesktopDisplayMode) GetDesktopDisplayMode;
    decltype(&SDL_DestroyWindow) DestroyWindow;
    decltype(&SDL_ShowWindow) ShowWindow;
    decltype(&SDL_SetWindowTitle) SetWindowTitle;
    decltype(&SDL_RaiseWindow) RaiseWindow;
    decltype(&SDL_GetWindowSize) GetWindowSize;
    decltype(&SDL_GetWindowFlags) GetWindowFlags;
    decltype(&SDL_SetWindowFullscreen) SetWindowFullscreen;
    decltype(&SDL_WarpMouseInWindow) WarpMouseInWindow;
    decltype(&SDL_ShowCursor) ShowCursor;
    decltype(&SDL_GetMouseState) GetMouseState;
    decltype(&SDL_CreateRenderer) CreateRenderer;
    decltype(&SDL_DestroyRenderer) DestroyRenderer;
    decltype(&SDL_RenderSetLogicalSize) RenderSetLogicalSize;
    decltype(&SDL_GetRendererOutputSize) GetRendererOutputSize;
    decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor;
    decltype(&SDL_RenderClear) RenderClear;
    decltype(&SDL_RenderCopy) RenderCopy;
    decltype(&SDL_RenderPresent) RenderPresent;
    decltype(&SDL_CreateTexture) CreateTexture;
    decltype(&SDL_DestroyTexture) DestroyTexture;
    decltype(&SDL_UpdateTexture) UpdateTexture;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&SDL_PumpEvents) PumpEvents;
    decltype(&SDL_PushEvent) PushEvent;
    decltype(&SDL_Delay) Delay;
};

// The library, loaded on the first call; null with the reason when it cannot be loaded or
// lacks a function.
const SdlLibrary* load_sdl(std::string& problem);

// The loaded library (load_sdl must have succeeded).
const SdlLibrary& sdl();

} // namespace platform::backends
