// Placeholders until motion, rendering and loading land.
#include "game/kelto.h"
#include <cstdlib>
void (*fatalexit)(int) = std::exit;
void moveball() {}
short bumpedleft() { return 0; }
short bumpedright() { return 0; }
short bumpeddown() { return 0; }
short bumpedup() { return 0; }
void drawboard() {}
void loadgraphics() {}
unsigned char* tov_loadpbmfile(const char*, const char*, int16_t, int16_t*) { return nullptr; }
void error(const char*, int, const char*, const char*, const char*) { fatalexit(255); std::abort(); }
