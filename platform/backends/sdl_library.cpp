// dlopen of the SDL2 shared library and dlsym of each function the window host calls.
#include "platform/backends/sdl_library.h"

#include <dlfcn.h>

namespace platform::backends {

namespace {

// The SDL functions are bound into a local table, which is copied to the shared one only when
// every name was found, so callers see either a complete library or none. load_sdl has to succeed
// before sdl() is used, because until then the shared table holds null pointers. The outcome of
// the first attempt is final: success returns the same table again, failure the same reason.
SdlLibrary g_library;
bool g_loaded = false;

} // namespace

const SdlLibrary* load_sdl(std::string& problem) {
    if (g_loaded) return &g_library;
    // Both outlive the call, so a later call reports the first failure without trying the library
    // again.
    static std::string failure;
    static bool tried = false;
    if (tried) {
        problem = failure;
        return nullptr;
    }
    tried = true;
    void* handle = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, which must not be assigned to a string.
        const char* why = ::dlerror();
        failure = why ? why : "libSDL2-2.0.so.0 cannot be loaded";
        problem = failure;
        return nullptr;
    }
    // Zeroed, so a member added to SdlLibrary without a bind line below stays null and goes
    // unreported.
    SdlLibrary lib{};
    bool found = true;
    std::string missing;
    // The cast takes its type from the member, so nothing checks that the name in quotes belongs
    // to it; the two must be kept in step by hand.
    auto bind = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        if (!function && missing.empty()) missing = name;
        return function != nullptr;
    };
    // `found &&` stops the lookups at the first failure, so `missing` names the first absent
    // function in this order.
    found = found && bind(lib.Init, "SDL_Init");
    found = found && bind(lib.Quit, "SDL_Quit");
    found = found && bind(lib.SetHint, "SDL_SetHint");
    found = found && bind(lib.GetError, "SDL_GetError");
    found = found && bind(lib.CreateWindow, "SDL_CreateWindow");
    found = found && bind(lib.GetDesktopDisplayMode, "SDL_GetDesktopDisplayMode");
    found = found && bind(lib.DestroyWindow, "SDL_DestroyWindow");
    found = found && bind(lib.ShowWindow, "SDL_ShowWindow");
    found = found && bind(lib.SetWindowTitle, "SDL_SetWindowTitle");
    found = found && bind(lib.RaiseWindow, "SDL_RaiseWindow");
    found = found && bind(lib.GetWindowSize, "SDL_GetWindowSize");
    found = found && bind(lib.GetWindowFlags, "SDL_GetWindowFlags");
    found = found && bind(lib.SetWindowFullscreen, "SDL_SetWindowFullscreen");
    found = found && bind(lib.WarpMouseInWindow, "SDL_WarpMouseInWindow");
    found = found && bind(lib.ShowCursor, "SDL_ShowCursor");
    found = found && bind(lib.GetMouseState, "SDL_GetMouseState");
    found = found && bind(lib.CreateRenderer, "SDL_CreateRenderer");
    found = found && bind(lib.DestroyRenderer, "SDL_DestroyRenderer");
    found = found && bind(lib.RenderSetLogicalSize, "SDL_RenderSetLogicalSize");
    found = found && bind(lib.SetRenderDrawColor, "SDL_SetRenderDrawColor");
    found = found && bind(lib.RenderClear, "SDL_RenderClear");
    found = found && bind(lib.RenderCopy, "SDL_RenderCopy");
    found = found && bind(lib.RenderPresent, "SDL_RenderPresent");
    found = found && bind(lib.GetRendererOutputSize, "SDL_GetRendererOutputSize");
    found = found && bind(lib.CreateTexture, "SDL_CreateTexture");
    found = found && bind(lib.DestroyTexture, "SDL_DestroyTexture");
    found = found && bind(lib.UpdateTexture, "SDL_UpdateTexture");
    found = found && bind(lib.PollEvent, "SDL_PollEvent");
    found = found && bind(lib.WaitEventTimeout, "SDL_WaitEventTimeout");
    found = found && bind(lib.PumpEvents, "SDL_PumpEvents");
    found = found && bind(lib.PushEvent, "SDL_PushEvent");
    found = found && bind(lib.Delay, "SDL_Delay");
    if (!found) {
        failure = "libSDL2-2.0.so.0 lacks " + missing;
        problem = failure;
        ::dlclose(handle);
        return nullptr;
    }
    // The handle is deliberately left open from here on, since closing it could unmap the code
    // these pointers lead to.
    g_library = lib;
    g_loaded = true;
    return &g_library;
}

const SdlLibrary& sdl() {
    return g_library;
}

} // namespace platform::backends
