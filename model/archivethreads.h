#pragma once

// How many threads opening and saving an archive use: one for each core unless told otherwise.
namespace ArchiveThreads {

// 0 goes back to one for each core.
void Set(int count);
int Count();

} // namespace ArchiveThreads
