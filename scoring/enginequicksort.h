#pragma once
// The engine's one sorting scheme where the order of equal keys shows in a result: a quicksort with
// the middle element's key as the pivot (Hoare's partition), exchanging whole elements. It is not
// stable: three equal elements A, B, C end as C, B, A. Lists print tied rows as the sort leaves them,
// so every such sort (a race's orders, the series ranking) goes through this one function.

#include <utility>

// Sorts keys[lo..hi] (inclusive) by `less`; where `rows` is given, rows[] is exchanged alongside, so a
// sort of keys can tell which row went where. lo >= hi leaves them as they are.
template <typename Key, typename Less>
void EngineQuickSort(Key* keys, int* rows, int lo, int hi, const Less& less)
{
    while (lo < hi) {
        int i = lo;
        int j = hi;
        const Key pivot = keys[lo + (hi - lo) / 2];
        do {
            while (less(keys[i], pivot))
                ++i;
            while (less(pivot, keys[j]))
                --j;
            if (i <= j) {
                if (i != j) {
                    std::swap(keys[i], keys[j]);
                    if (rows)
                        std::swap(rows[i], rows[j]);
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // The two parts are sorted apart, so which comes first changes nothing: the smaller one by
        // recursion, the larger one in this loop, so the depth stays logarithmic.
        if (j - lo < hi - i) {
            EngineQuickSort(keys, rows, lo, j, less);
            lo = i;
        } else {
            EngineQuickSort(keys, rows, i, hi, less);
            hi = j;
        }
    }
}
