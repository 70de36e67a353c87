// How the command line asks the window to open, for this game only: never
// saved, and the settings file's scale and full screen stay as they are
// unless the player changes them in the game.
#pragma once

// 0 to open at the saved scale, else this many times 320x240.
extern int windowscalechoice;
// -1 to open as the settings say, 0 in a window, 1 full screen.
extern int windowfullchoice;
