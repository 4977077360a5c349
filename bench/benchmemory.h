#pragma once

// The process's resident memory, for benchmarks that weigh what an operation adds at its peak. On
// systems without /proc every figure is -1.
namespace BenchMemory {

// Returns freed heap memory to the system and starts a new peak at the memory now resident, which it
// answers in KiB.
long StartPeak();
// The peak resident memory since StartPeak, in KiB.
long PeakKiB();

} // namespace BenchMemory
