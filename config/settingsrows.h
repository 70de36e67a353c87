// What the settings file's side (settingsfile.cpp) asks of the rows: the
// file is read and written by settings.cpp's rules, and only the file's side
// knows where it lives.
#pragma once
#include <cstddef>
#include <string>

// True when a row's value differs from what the file gave it.
bool settings_changed();
// The values in force become what the file holds: after a save.
void settings_remember();
// The number of the first line that is neither blank, a comment nor
// name = value; 0 when there is none.
size_t settings_unreadable_line(const std::string& text);
