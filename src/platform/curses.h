#pragma once
// The one place that includes curses. Its header defines macros with everyday names (clear,
// erase, move, refresh, timeout, ...) that would collide with ordinary C++ code, so only the
// terminal's own source file includes this one.

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
