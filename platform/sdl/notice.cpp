// The sound's volume shown for a moment after a volume key: eight bars in a
// corner of the picture, lit up to the volume, all of them red while muted.
// It is drawn by the renderer over the picture, on screen only: the frame
// store, the picture a screenshot saves and the game never see it.
#include "platform/sdl/backend.h"

#include "audio/sound.h"
#include "platform/retrace.h"

namespace {

constexpr int64_t kShownNs = 1500000000;  // a second and a half
int64_t shownsince = -1;                  // when the notice came up, -1 when none is up
bool fresh = false;                       // up or changed, and not drawn yet

}  // namespace

void sdl_notice_volume()
{
    shownsince = retrace_now();
    fresh = true;
}

bool sdl_notice_due()
{
    if (fresh) {
        fresh = false;
        return true;
    }
    if (shownsince < 0 || retrace_now() - shownsince < kShownNs)
        return false;
    shownsince = -1;  // gone: the picture is drawn again without it
    return true;
}

void sdl_draw_notice(SDL_Renderer* renderer, sdl_rect box)
{
    if (shownsince < 0)
        return;
    // in the picture's own pixels, 4 wide a bar and up to 16 high, from
    // (8, 8) of the screen, scaled as the picture is
    const int scale = box.w / 320;
    const int left = box.x + 8 * scale, top = box.y + 8 * scale;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_Rect back = {left - 2 * scale, top - 2 * scale, (kVolumeSteps * 6 + 2) * scale, 20 * scale};
    SDL_RenderFillRect(renderer, &back);
    for (int i = 0; i < kVolumeSteps; i++) {
        const int height = 4 + 12 * (i + 1) / kVolumeSteps;
        if (sound_muted())
            SDL_SetRenderDrawColor(renderer, 200, 40, 40, 255);
        else if (i < sound_volume())
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        else
            SDL_SetRenderDrawColor(renderer, 80, 80, 80, 255);
        SDL_Rect bar = {left + i * 6 * scale, top + (16 - height) * scale, 4 * scale, height * scale};
        SDL_RenderFillRect(renderer, &bar);
    }
}
