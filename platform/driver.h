// What a display driver does for the Mode X layer (platform/modex.cpp), which
// keeps the frame store, the palette and the keyboard buffer itself. Each
// driver is a library of its own (null, SDL2, web) and a binary links one;
// none of these is called by the game.
#pragma once
#include <string>

// Opens the display at the first x_set_mode after text mode; false, saying
// why, when it cannot (the Mode X layer then ends the program).
bool driver_open(std::string* why);

// Closes it again at x_text_mode, handing the terminal back; called at
// every x_text_mode, so a driver that was never opened does nothing.
void driver_close();

// Blocks until the next retrace begins (one already in progress does not
// count).
void driver_wait_retrace();

// The retrace's change (page flip, palette load) has been made: the driver
// hands out what belongs to this retrace, such as the sound stream up to
// the next one.
void driver_retrace(bool flip);

// Shows the picture of the frame store now, if it shows anything new
// (platform/picture.h). Called after every retrace and each x_set_mode.
void driver_present();

// A page flip has been shown: the driver's chance to stop the game there
// (a pause) or do what it does once a pass.
void driver_flipped();

// A palette load lights a colour up while the game plays: a bumper's flash.
void driver_flash();

// Takes in what the player did since the last pump: run by kbhit, getch and
// every retrace's wait.
void driver_pump();

// True when getch may wait for a key: there is a display to type at.
bool driver_can_wait();
