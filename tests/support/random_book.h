#pragma once
// A data directory filled for the benchmarks: random draws and random summed formulas, and a
// workbench open on it.

#include "core/store/settings_store.h"
#include "core/workbench/workbench.h"
#include "support/temp_dir.h"

namespace kestrel {
class Store;
}

namespace kestrel::test {

// Stores `draws` random draws from period 2007001 and, in each table of positions 1..positions,
// `formulas` random sums of one to four columns (two in three of them kill formulas), idx 1..n.
void storeRandomBook(Store& store, int draws, int formulas, int positions);

// A workbench on a fresh temporary data directory holding such a book, its list read.
struct RandomBookWorkbench {
    RandomBookWorkbench(int draws, int formulas, int positions);

    TempDir dir;
    MemorySettingsStore settings;
    Workbench workbench{settings};
};

} // namespace kestrel::test
