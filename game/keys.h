// The keys the game answers to, as the codes it reads from the keyboard.
#pragma once

constexpr unsigned char kKeyLaunch = 32;       // space: the launch, a push up
constexpr unsigned char kKeyNudgeUp = 115;     // s
constexpr unsigned char kKeyNudgeLeft = 97;    // a
constexpr unsigned char kKeyNudgeRight = 100;  // d
constexpr unsigned char kKeyCameraDown = 43;   // +: the window one row further down the board
constexpr unsigned char kKeyCameraUp = 45;     // -
constexpr unsigned char kKeyQuit = 27;         // Escape ends the game
