// Placeholders until loading lands.
#include "game/kelto.h"
#include <cstdlib>
// Loads nothing and returns no bitmap; error exits through fatalexit with 255, aborting if that
// returns.
void (*fatalexit)(int) = std::exit;
void loadgraphics() {}
unsigned char* tov_loadpbmfile(const char*, const char*, int16_t, int16_t*) { return nullptr; }
void error(const char*, int, const char*, const char*, const char*) { fatalexit(255); std::abort(); }
