#pragma once
// A data directory's store filled for the benchmarks: random draws and random summed formulas.

namespace kestrel {
class Store;
}

namespace kestrel::test {

// Stores `draws` random draws from period 2007001 and, in each table of positions 1..positions,
// `formulas` random sums of one to four columns (two in three of them kill formulas), idx 1..n.
void storeRandomBook(Store& store, int draws, int formulas, int positions);

} // namespace kestrel::test
