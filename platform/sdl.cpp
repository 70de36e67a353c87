// Placeholder SDL2 backend: behaves like the headless one until the window lands.
#include <SDL.h>
#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "platform/retrace.h"
int x_set_mode(int, int) { fs_reset(); return 1; }
void x_page_flip(int x, int y) { fs_flip(x, y); retrace_wait(); }
void x_put_pal_raw(const unsigned char* p, int n, int s) { retrace_wait(); fs_load_palette(p, n, s); }
void x_text_mode() { fs_clear(); }
int kbhit() { return key_waiting(); }
int getch() { return key_pop(); }
