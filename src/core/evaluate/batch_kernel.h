#pragma once
// How the vectorised kernels are built: the loops take restrict-qualified arrays of a fixed
// length, which lets the compiler vectorise them without run-time overlap checks. On x86-64 they
// are built for AVX-512 and AVX2 as well as for the baseline, and the dynamic loader picks the one
// the processor runs. A build may define KESTREL_BATCH_KERNEL itself, to check one instruction set
// on its own.

#ifndef KESTREL_BATCH_KERNEL
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define KESTREL_BATCH_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define KESTREL_BATCH_KERNEL
#endif
#endif
