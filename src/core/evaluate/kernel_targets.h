#pragma once
// The instruction sets the batch kernels are built for. On x86-64 with GCC each generic kernel
// is cloned for AVX-512, AVX2 and the baseline (the dynamic loader picks the clone the processor
// runs), and a few kernels have hand-written AVX-512 forms as well. A build may define
// KESTREL_BATCH_KERNEL itself, empty to check the baseline kernels on their own.

#ifndef KESTREL_BATCH_KERNEL
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define KESTREL_BATCH_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#define KESTREL_AVX512_KERNELS 1
#else
#define KESTREL_BATCH_KERNEL
#endif
#endif
