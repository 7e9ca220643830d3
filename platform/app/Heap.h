#pragma once

#include <cstddef>

namespace platform::heap {

// Blocks of at least this many bytes get mappings of their own, which go back to the system
// when they are freed.
inline constexpr size_t OWN_MAPPING_BYTES = size_t(1) << 20;

// Fixes how the C heap places large blocks, once per process (the application does it). By
// default the heap raises that limit to the size of every large block freed (up to 32 MiB),
// so after one song's decoded tracks are freed, the next song's come from the main heap,
// whose free space stays resident between other blocks for as long as the process runs.
void configure();

}  // namespace platform::heap
