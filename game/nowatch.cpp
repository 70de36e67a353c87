// kelto --watch where there is no table file of the player's to look at
// (the web page, whose tables come from the page): the game plays once, as
// without it, and the module carries no file watching.
#include "game/kelto.h"
#include "game/watch.h"

void watchgame(const passobservers& watch) { rungame(watch); }
