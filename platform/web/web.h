// What the parts of the web backend share. The page's side of each call is
// a function of the module object (Module.kelto*), set by page.js.
#pragma once

// Waits for the next retrace on our 59.94 Hz grid: the first animation
// frame at or after its deadline.
void web_retrace();
// True between x_text_mode and the next x_set_mode, and before the first.
bool web_in_text_mode();
