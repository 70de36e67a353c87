// Where the game finds its table when it is not in the current folder.
#pragma once
#include <string>
#include <vector>

// Where the installed table is, from the folder of the installed program.
#ifndef KELTO_DATA_FROM_BIN
#define KELTO_DATA_FROM_BIN "../share/kelto"
#endif

// The places to look, in order and without repeats: kelto.dat in the current
// folder; kelto/kelto.dat under the data home, then under each of the data
// dirs (base/folders.h, where relative folders are ignored);
// then the table installed with the program, found from exedir (the folder
// of the running program, empty when unknown) so that a moved install still
// finds its own. env reads a
// variable, nullptr when unset.
std::vector<std::string> tablesearchpath(const char* (*env)(const char*), const std::string& exedir);

// Points tablepath at the table to play: given, when the command line names
// one, else the first path of tablesearchpath that opens as a file. When none
// opens, standard error lists every path tried, one a line, after "PROGRAM:
// no table opens; tried:", and the loading then fails as it always has
// (tablepath is given, or stays "kelto.dat"). The game and its tools alike.
void findtable(const char* given, const char* program = "kelto");
