// The game state and the frame loop.
#include "game/kelto.h"
#include "platform/modex.h"

unsigned char pal[768];
unsigned char bumperpal[768];
unsigned char backdrop[153792];
unsigned char* ball;
unsigned char objectdrop[153600];
unsigned char c = 0;
short cameray = 240;
short dragupy = 60;
short dragdowny = 180;
float ballmomx = 0;
float ballmomy = 0;
float gravity = -0.05f;
float friction = 0.001f;
float ballx = 301;
float bally = 202;
short bumpercolor = 255;  // main sets 100 before anything reads it

void resetstate()
{
    cameray = 240;
    c = 0;
    ballx = 301.0f;
    bally = 202.0f;
    ballmomx = 0;
    ballmomy = 0;
    bumpercolor = 100;
    gravity = -0.05f;
    friction = 0.001f;
    dragupy = 60;
    dragdowny = 180;
}

void rungame(const passhooks* hooks)
{
    resetstate();
    loadgraphics();
    for (long pass = 1; c != 27; pass++) {
        if (hooks && hooks->beforepass)
            hooks->beforepass(pass);
        drawboard();
        x_page_flip(0, 40);
        if (hooks && hooks->beforekeys)
            hooks->beforekeys(pass);
        if (kbhit()) {
            c = (unsigned char)getch();
            applykey(c);
        }
        if (hooks && hooks->afterpass && !hooks->afterpass(pass))
            break;
    }
    x_text_mode();
}

void applykey(unsigned char code)
{
    switch (code) {
    case 32: ballmomy += 8.0f; break;
    case 115: ballmomy += 2.0f; break;
    case 97: ballmomx += 2.0f; break;
    case 100: ballmomx += -2.0f; break;
    case 43:
        cameray++;
        if (cameray > 240)
            cameray = 240;
        break;
    case 45:
        cameray--;
        if (cameray < 0)
            cameray = 0;
        break;
    default: break;
    }
}
