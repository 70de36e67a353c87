// The yardstick: the least an SDL2 program pays to show a 320x240 picture
// scaled to 960x720 at every retrace. A streaming texture updated from a
// ready-made buffer (no palette conversion), cleared, copied, presented; on
// SDL's default renderer (OpenGL under X11), with vsync asked for or not, or
// on its software renderer drawing straight into the window's own surface.
#pragma once
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "bench/present/pacing.h"
#include "platform/retrace.h"

enum class BareKind { gl, gl_vsync, software };

inline int run_bare_loop(BareKind kind, int warmup, int measured, long xpid)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("error %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (kind == BareKind::software)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Kelto bare loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    Uint32 flags = kind == BareKind::gl_vsync   ? SDL_RENDERER_PRESENTVSYNC
                   : kind == BareKind::software ? SDL_RENDERER_SOFTWARE
                                                : 0;
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 240)
                 : nullptr;
    if (!texture) {
        std::printf("error %s\n", SDL_GetError());
        return 1;
    }
    std::printf("opened_ns %lld\n", (long long)retrace_now());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        std::printf("renderer %s\n", info.name);
    // With OpenGL the context is current now: a swap interval of 0 after
    // asking for vsync means SDL only pretends, sleeping after each present.
    if (kind != BareKind::software)
        std::printf("swap_interval %d\n", SDL_GL_GetSwapInterval());
    // Two pictures shown in turn, so every retrace has something new to show.
    std::vector<Uint32> pictures[2];
    for (int k = 0; k < 2; k++) {
        pictures[k].resize(320 * 240);
        for (int i = 0; i < 320 * 240; i++)
            pictures[k][i] = 0xff000000u | (Uint32)((i % 320 + k * 7) * 0x010203u & 0xffffffu);
    }

    RetraceLog log;
    log.xpid = xpid;
    for (int i = 0; i <= warmup + measured; i++) {
        int64_t deadline = retrace_wait();
        SDL_PumpEvents();
        SDL_UpdateTexture(texture, nullptr, pictures[i & 1].data(), 320 * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        int64_t now = retrace_now();
        if (i == 0)
            std::printf("first_frame_ns %lld\n", (long long)now);
        if (i == warmup)
            log.begin(now);
        if (i >= warmup)
            log.step(deadline, now, 1, true);
    }
    if (measured > 0)
        log.report(stdout, retrace_now());
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
