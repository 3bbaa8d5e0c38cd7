#pragma once

#include <cstdint>

// How many bytes the files of data/ in the working directory that a backup
// carries (the store's own names only, see StoreNames) hold, as they stand
// when listed without any lock and without following a link; what cannot
// be listed counts nothing. A backup learns from it the work it has ahead,
// and names what it cannot take as it copies (see StoreCopy).
std::uint64_t StoreContentsSize();
