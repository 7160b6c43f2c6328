#pragma once
// The process's memory allocator.

namespace platform {

// Gives every large block (a megabyte or more) pages of its own, whatever
// was freed before. A block that grows (the text of a memo showing a long
// cycle reaches tens of megabytes) then grows by mapping more pages, not by
// copying it whole into a larger block, which held the window's thread for
// up to a tenth of a second each time such a text doubled. The C library's
// own rule raises this bound after a large block is freed, so that the
// next large blocks come from the shared heap and are copied as they grow.
// Harmless where the C library has no such setting.
void GiveLargeBlocksTheirOwnPages();

}  // namespace platform
