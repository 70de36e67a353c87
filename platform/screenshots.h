// Screenshots: the screen as a PNG, named kelto-NNNN.png in the current
// folder when it takes them, otherwise in Kelto under the player's pictures
// folder.
#pragma once
#include <string>

// The screen as it looks now (window of the visible page, palette in force).
bool write_screen_png(const char* path);

// Saves a 320x240 RGB picture as the first free "kelto-NNNN.png" (0000-9999)
// in folder (the current folder when empty). Returns the name, folder and
// all, or "" with *why set to the reason (in a few words) when none could be
// written.
std::string save_screenshot(const unsigned char* rgb, std::string* why, const std::string& folder = "");

// Saves a 320x240 RGB picture as the first free kelto-NNNN.png in the
// current folder, or failing that in Kelto under the pictures folder (made
// when missing). Returns the file's full path, or "" with *why naming each
// place tried and why it failed.
std::string save_screenshot_anywhere(const unsigned char* rgb, std::string* why);
