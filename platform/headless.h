// The null driver's controls for tests and tools (platform/null): no window,
// no waiting.
#pragma once

// Called at every retrace with the picture shown from it: 320x240 colour
// indices and the six-bit palette in force.
typedef void (*present_fn)(long retrace, const unsigned char* indices, const unsigned char* palette);
void headless_on_present(present_fn fn);

// Retraces waited for since the program began (page flips and palette loads).
long headless_retraces();
// Palette loads since the program began.
long headless_palette_loads();
// True between x_text_mode and the next x_set_mode, and before the first.
bool headless_in_text_mode();

// Forgets counters, queued keys and the observer.
void headless_reset();
