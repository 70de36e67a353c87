// What the game prints when a table cannot be loaded, for the loader and
// for the tools that say what the game will make of a table.
#pragma once

constexpr const char kNoPaletteMessage[] = "Error opening palette file.\n";
constexpr const char kShortPaletteMessage[] = "Error reading palette file.\n";
// The bitmap loader's fatal report: the free memory line, then the kind of
// failure, the source file, its build time and date, and the line below.
constexpr const char kFreeMemoryMessage[] = "Available Memmory %u\n";
constexpr const char kFatalMessage[] = "%s error in %s compiled at %s on %s on line %d";
// The lines the bitmap loader reports for each failure.
constexpr int kLineNoMember = 521;
constexpr int kLineNoCount = 522;
constexpr int kLineNoItems = 523;
constexpr int kLineShortItems = 524;
constexpr int kLineBadHeader = 525;
