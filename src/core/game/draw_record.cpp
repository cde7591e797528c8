/*
 * Computes a draw's 88 attribute columns from its five numbers. A first pass over the positions
 * fills the per-position columns and feeds Totals through addPairSteps and addNumber. A second
 * pass fills the neighbour columns P and Q, which need the whole draw. The whole-draw columns are
 * written last, from Totals, the derived periods and the date.
 */
#include "core/game/draw_record.h"

#include <algorithm>
#include <cstdlib>

namespace kestrel {
namespace {

bool isPrime(int n) {
    // Numbers run 1..15, so these six are every prime in range. 1 is neither prime nor composite,
    // and addNumber counts it in neither group.
    return n == 2 || n == 3 || n == 5 || n == 7 || n == 11 || n == 13;
}

struct Totals {
    int sum = 0;
    int bigCount = 0, bigSum = 0, smallCount = 0, smallSum = 0;
    int evenCount = 0, evenSum = 0, oddCount = 0, oddSum = 0;
    int compositeCount = 0, compositeSum = 0, primeCount = 0, primeSum = 0;
    int rising = 0, falling = 0, risingJump = 0, fallingJump = 0;
    int repeatedFromPrevious = 0, samePlaceAsPrevious = 0;
    // smallest and largest start at the opposite ends of 1..15, so the first number replaces both.
    int widestStep = 0, smallest = 15, largest = 1;
};

// Compares each number with the one before it in draw order: 4 after 3 counts as rising, and 3
// after 5 counts as a falling jump. The widest step is the largest absolute gap between
// neighbours.
void addPairSteps(Totals& t, int before, int n) {
    if (n == before + 1)
        ++t.rising;
    if (before == n + 1)
        ++t.falling;
    if (n == before + 2)
        ++t.risingJump;
    if (before == n + 2)
        ++t.fallingJump;
    t.widestStep = std::max(t.widestStep, std::abs(n - before));
}

void addNumber(Totals& t, int n) {
    if (isPrime(n)) {
        ++t.primeCount;
        t.primeSum += n;
    } else if (n != 1) {
        ++t.compositeCount;
        t.compositeSum += n;
    }
    t.sum += n;
    // Numbers 1..5 are small and 6..15 big, the same split column B uses.
    if (n < 6) {
        ++t.smallCount;
        t.smallSum += n;
    } else {
        ++t.bigCount;
        t.bigSum += n;
    }
    if (n % 2 == 0) {
        ++t.evenCount;
        t.evenSum += n;
    } else {
        ++t.oddCount;
        t.oddSum += n;
    }
    t.smallest = std::min(t.smallest, n);
    t.largest = std::max(t.largest, n);
}

struct DerivedPeriods {
    int beforeLast; // L5K
    int last;       // L1O
    int current;    // L2O
};

// Manual takes the last two digits s of the period and steps back cyclically over kPeriodsPerYear:
// s = 5 gives 3, 4, 5, and s = 1 gives 257, 258, 1. Online takes the three-digit in-year number j
// and cycles over 358: j = 1 gives 358, 1, 2.
DerivedPeriods derivePeriods(std::int32_t period, PeriodRule rule) {
    if (rule == PeriodRule::Manual) {
        const int s = period % 100;
        return {(kPeriodsPerYear + s - 3) % kPeriodsPerYear + 1, (kPeriodsPerYear + s - 2) % kPeriodsPerYear + 1, s};
    }
    const int j = period % 1000;
    return {(356 + j) % 358 + 1, j, j % 358 + 1};
}

} // namespace

DrawNumbers DrawRecord::numbers() const {
    DrawNumbers n{};
    for (int p = 1; p <= kPositionCount; ++p)
        n[p - 1] = number(p);
    return n;
}

DrawRecord buildDrawRecord(const DrawNumbers& numbers, const std::optional<DrawNumbers>& previous, std::int32_t period,
                           PeriodRule rule, const DrawDate& date) {
    DrawRecord r;
    r.period = period;
    auto set = [&r](int slot, char letter, std::int32_t v) { r.values[attributeIndexOf(slot, letter)] = v; };

    Totals t;
    for (int i = 1; i <= kPositionCount; ++i) {
        const int n = numbers[i - 1];
        if (i > 1)
            addPairSteps(t, numbers[i - 2], n);
        // Without a previous draw both repeat counts stay 0. Otherwise one count takes numbers
        // found anywhere in the previous draw, and the other only those at the same position.
        if (previous) {
            if (std::find(previous->begin(), previous->end(), n) != previous->end())
                ++t.repeatedFromPrevious;
            if (n == (*previous)[i - 1])
                ++t.samePlaceAsPrevious;
        }
        addNumber(t, n);

        set(i, 'A', n);
        set(i, 'B', n > 5 ? 1 : 0);
        set(i, 'C', n & 1);
        set(i, 'D', n % 5);
        set(i, 'E', n % 3);
        set(i, 'F', (n - 1) / 2 + 1);
        set(i, 'G', n * n);
        set(i, 'H', 15 - n);
        set(i, 'I', n >= 0 && n < 31 ? (1 << n) : 0);
        set(i, 'J', n * n * n);
    }
    for (int i = 1; i <= kPositionCount; ++i) {
        // Neighbours wrap around the draw. For position 1, left is position 5 and right is
        // position 2; for position 5, left is 4 and right is 1.
        const int left = numbers[(i + 3) % kPositionCount];
        const int right = numbers[i % kPositionCount];
        set(i, 'P', left + right);
        set(i, 'Q', std::abs(left - right));
    }

    const DerivedPeriods periods = derivePeriods(period, rule);
    set(1, 'K', t.rising);
    set(2, 'K', t.falling);
    set(3, 'K', t.risingJump);
    set(4, 'K', t.fallingJump);
    set(5, 'K', periods.beforeLast);
    set(1, 'O', periods.last);
    set(2, 'O', periods.current);
    set(3, 'O', date.day);
    set(4, 'O', date.month);
    set(5, 'O', date.year);
    set(1, 'L', t.sum);
    set(2, 'L', t.sum % 10);
    set(3, 'L', t.bigCount);
    set(4, 'L', t.smallCount);
    set(5, 'L', t.bigSum);
    set(1, 'M', t.smallSum);
    set(2, 'M', t.evenCount);
    set(3, 'M', t.oddCount);
    set(4, 'M', t.evenSum);
    set(5, 'M', t.oddSum);
    set(1, 'N', t.compositeCount);
    set(2, 'N', t.primeCount);
    set(3, 'N', t.compositeSum);
    set(4, 'N', t.primeSum);
    set(5, 'N', t.repeatedFromPrevious);
    set(1, 'R', t.widestStep);
    set(2, 'R', t.largest - t.smallest);
    set(3, 'R', t.samePlaceAsPrevious);
    return r;
}

} // namespace kestrel
