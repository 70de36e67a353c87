// The yardstick: the least an SDL2 program pays to show a 320x240 picture
// scaled to 960x720 at every retrace. A streaming texture updated from a
// ready-made buffer (no palette conversion), cleared, copied, presented;
// with vsync asked for or not.
#pragma once
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "bench/present/pacing.h"
#include "platform/retrace.h"

inline int run_bare_loop(int warmup, int measured, long xpid, bool vsync = false)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("error %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow("Kelto bare loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          960, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, 320, 240)
                                    : nullptr;
    if (!texture) {
        std::printf("error %s\n", SDL_GetError());
        return 1;
    }
    std::printf("opened_ns %lld\n", (long long)retrace_now());
    // Two pictures shown in turn, so every retrace has something new to show.
    std::vector<Uint32> pictures[2];
    for (int k = 0; k < 2; k++) {
        pictures[k].resize(320 * 240);
        for (int i = 0; i < 320 * 240; i++)
            pictures[k][i] = 0xff000000u | (Uint32)((i % 320 + k * 7) * 0x010203u & 0xffffffu);
    }

    PacingLog log, wake;  // frames on screen; the clock's own wake-ups
    log.xpid = xpid;
    double present_ns = 0;
    for (int i = 0; i <= warmup + measured; i++) {
        retrace_wait();
        int64_t woke = retrace_now();
        SDL_PumpEvents();
        SDL_UpdateTexture(texture, nullptr, pictures[i & 1].data(), 320 * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        int64_t now = retrace_now();
        if (i == 0)
            std::printf("first_frame_ns %lld\n", (long long)now);
        if (i == warmup) {
            log.begin(now);
            wake.begin(woke);
        } else if (i > warmup) {
            log.step(now, 1);
            wake.step(woke, 1);
            present_ns += (double)(now - woke);
        }
    }
    log.end();
    if (measured > 0)
        log.report(stdout);
    if (measured > 0) {
        wake.report(stdout, "wake_", false);
        std::printf("present_ms %.4f\n", present_ns / measured * 1e-6);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
