// The web driver's sound (platform/web/sound.cpp).
#pragma once

// Hands the page the stream of the retrace just begun: a page flip, or a
// palette load (flip false).
void web_sound_retrace(bool flip);
