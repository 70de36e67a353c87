// What the player's own commands at the window, those the game never sees,
// tell the rest of the program.
#pragma once

// Called after the screenshot key saved the screen, with the file's name.
extern void (*on_screenshot)(const char* name);
