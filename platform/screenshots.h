// Where screenshots go: the current folder when it takes them, otherwise
// Kelto in the player's pictures folder.
#pragma once
#include <string>

// The pictures folder named by a user-dirs.dirs text: its last
// XDG_PICTURES_DIR line, "$HOME/..." or an absolute path in double quotes,
// with $HOME read as home. "" when the text names none that is valid.
std::string userdirs_pictures(const std::string& text, const std::string& home);

// The player's pictures folder: as named in $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config when unset), else by $XDG_PICTURES_DIR, else ~/Pictures; ""
// when there is no home to find it from. env reads a variable, nullptr when
// unset.
std::string picturesfolder(const char* (*env)(const char*));

// Saves a 320x240 RGB picture as the first free kelto-NNNN.png in the
// current folder, or failing that in Kelto under the pictures folder (made
// when missing). Returns the file's full path, or "" with *why naming each
// place tried and why it failed.
std::string save_screenshot_anywhere(const unsigned char* rgb, std::string* why);
