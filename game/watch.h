// kelto --watch TABLE: the game over the table's file, started over on it
// whenever the file changes, the view kept.
#pragma once
#include "game/pass.h"

// Plays the table at tablepath as rungame does, until Escape, starting over
// each time its file has changed and the change loads; the game's own
// playon, if any, still ends the game. Ends the program when the table
// cannot be copied at the start.
void watchgame(const passobservers& watch);
