// The sound's volume and mute as the player leaves them: the settings give
// them when the window opens, the volume keys change them, and what the
// player changed is kept. The command line's --mute mutes this game alone:
// it is never written to the settings, whatever else changes.
#include "platform/sdl/backend.h"

#include "audio/sound.h"
#include "config/settings.h"

namespace {

int heardvolume = -1;  // the volume and mute as last seen, once the window opened
bool heardmute = false;

}  // namespace

void sdl_apply_sound_settings()
{
    // Muted by the command line or the settings: either one.
    sound_set_volume(setting_volume);
    if (setting_mute)
        sound_set_muted(true);
    heardvolume = sound_volume();
    heardmute = sound_muted();
}

bool sdl_sound_settings_changed()
{
    if (heardvolume < 0)
        return false;
    bool changed = false;
    if (sound_volume() != heardvolume) {
        heardvolume = setting_volume = sound_volume();
        changed = true;
    }
    if (sound_muted() != heardmute) {
        heardmute = setting_mute = sound_muted();
        changed = true;
    }
    return changed;
}
