#pragma once
// The resident set of a windowed game is mostly pages it mapped once and never reads again:
// the code of the GL driver's compiler that ran to start it, the program's own loading code,
// and, with the kernel's read-around, the neighbours of every page it did run. Letting go of
// them costs nothing (they stay in the page cache and come back on the first touch) and
// keeps what is resident to what the frames actually use.

namespace digsite {

// Drops this process's clean file-backed pages (shared-library and program code, read-only
// data; never a page it wrote) and asks for no read-around on them from now on, so that a
// page touched later maps alone. Hands freed heap back to the system too. Linux only; does
// nothing elsewhere or where /proc cannot be read.
void releaseStartupPages();

}  // namespace digsite
