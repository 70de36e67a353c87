// The player's folders as the desktop's base directory rules name them, for
// every part of the program that keeps or finds a file of the player's (the
// settings, the screenshots, the tables). Each reads the environment through
// env, which gives a variable or nullptr when it is unset, so that a test can
// hand in its own.
//
// One rule holds for every variable: a value that is not an absolute path
// (empty, or relative to whatever folder the program started in) is ignored
// as if unset. HOME too: a relative home is no home.
#pragma once
#include <string>
#include <vector>

// Our own folder's name inside the player's folders: "kelto", as the
// desktop's programs name theirs; "Kelto" on Windows.
extern const char kOurFolder[];

// The environment of the process.
const char* process_env(const char* name);

// The absolute folder a variable names, else below ("/.config") under
// home_folder, else "": the one rule of the config and data homes.
std::string folder_under_home(const char* (*env)(const char*), const char* variable, const char* below);

// $HOME, or "" when it is unset or not absolute.
std::string home_folder(const char* (*env)(const char*));
// $XDG_CONFIG_HOME, else ~/.config; "" when neither is known.
std::string config_home(const char* (*env)(const char*));
// $XDG_DATA_HOME, else ~/.local/share; "" when neither is known.
std::string data_home(const char* (*env)(const char*));
// The absolute folders of $XDG_DATA_DIRS in order, else (unset or empty)
// /usr/local/share and /usr/share.
std::vector<std::string> data_dirs(const char* (*env)(const char*));

// The pictures folder named by a user-dirs.dirs text: its last
// XDG_PICTURES_DIR line, "$HOME/..." or an absolute path in double quotes,
// with $HOME read as home. "" when the text names none that is valid.
std::string userdirs_pictures(const std::string& text, const std::string& home);
// The player's pictures folder: as named in user-dirs.dirs under the config
// home, else by $XDG_PICTURES_DIR, else ~/Pictures; "" when there is no home
// to find it from.
std::string pictures_folder(const char* (*env)(const char*));

// Makes folder and every missing folder above it with the given mode. True
// when folder is a folder at the end; false with errno set otherwise.
bool make_folders(const std::string& folder, unsigned mode);
