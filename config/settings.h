// The player's settings: one table of rows (name, variable, default), which
// both reads and writes a plain "name = value" file with # comments.
//
// Reading never fails the game: a line that cannot be read, an unknown name
// or a bad value gets one warning "FILE:LINE: ..." and its default. Writing
// changes only the lines of the settings the game changed, in place or added
// at the end, so every other line stays as the player wrote it; the file is
// replaced atomically.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The values in force: their defaults until a file sets them.
extern int setting_scale;  // the window: this many times 320x240
extern bool setting_fullscreen;
extern bool setting_pause_on_focus_loss;
// The sound: volume in steps 0 (silent) to 8 (full), and mute.
extern int setting_volume;
extern bool setting_mute;
// How the window is drawn: 0 auto, 1 gpu, 2 software, named by
// renderer_words.
extern int setting_renderer;
extern const char* const renderer_words[3];

// The file in use: the one given to settings_use_file, else
// $XDG_CONFIG_HOME/kelto/kelto.cfg, else ~/.config/kelto/kelto.cfg; "" when
// there is no home to put it in.
std::string settings_path();
void settings_use_file(const char* path);
// The folder of the default settings file ("" as above), where other
// per-player files live too.
std::string settings_folder();

// Every row back to its default, as if no file had been read.
void settings_defaults();

// Reads the file in use, warnings to warn. A missing file is no warning. A
// file that exists but cannot be read (or is too large to be a settings
// file) gets one warning and is never written over. Returns false then.
bool settings_load(FILE* warn);
// The reading itself: text is the file's contents, named file in warnings.
void settings_read(const std::string& text, const char* file, FILE* warn);

// Writes the settings whose values changed since the file was read (the
// player toggled full screen, sized the window); nothing when none did, or
// when settings_load was never called.
// Returns false, after one warning, when the file could not be written.
bool settings_save(FILE* warn);
// The writing itself: the file's new text for the old one, with every row
// that changed since reading set to its value in force.
std::string settings_rewrite(const std::string& old);

// Removes the file in use and says so on out; a file that cannot be removed
// gets a message on err. Returns false then.
bool settings_reset(FILE* out, FILE* err);

// The rows with their defaults and what they mean, for --help: "name =
// default" and its meaning.
struct setting_doc {
    std::string term, text;
};
std::vector<setting_doc> settings_docs();
