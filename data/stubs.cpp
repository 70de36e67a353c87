// Placeholders until the archive and PCX code land.
#include "data/pcx.h"
int draw_pcx(const char*, const char*, unsigned int) { return 0; }
unsigned char* PCXtoPBM(const char*, const char*) { return nullptr; }
int save_pcx(const char*, int, int, int, int, uint16_t, const unsigned char*) { return 0; }
int EncodeLine(unsigned char*, const unsigned char*, int) { return 0; }
