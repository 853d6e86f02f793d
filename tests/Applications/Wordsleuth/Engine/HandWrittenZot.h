// A tiny dictionary written out by hand from the layout: the words "b",
// "abd", "ab", "Ab", "abc" (and "ab" again) with blocks ending at 6 bytes.
#pragma once

#include <cstdint>
#include <vector>

// Sorted: Ab, ab, abc, abd, b. A block ends at 6 bytes or more, but not
// between Ab and ab; abd shares "ab" with abc.
inline const std::vector<uint8_t> kHandWrittenZot = {
    'Z', 'o', 't', '1', 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 51,    // magic, words, blocks, index at 51
    0, 0, 0, 32, 0, 0, 0, 8, 0, 0, 0, 3, 0, 0, 0, 0,            // index size, longest block, longest word
    0, 2, 'A', 'b', 0, 2, 'a', 'b',                             // block at 32
    0, 3, 'a', 'b', 'c', 2, 1, 'd',                             // block at 40
    0, 1, 'b',                                                  // block at 48
    0, 0, 0, 32, 0, 0, 0, 24, 0, 0, 0, 40, 0, 0, 0, 26, 0, 0, 0, 48, 0, 0, 0, 30,
    // Keys: "a" (the first letter), "abc" (after "ab"), "b" (after "abd").
    'a', 0, 'a', 'b', 'c', 0, 'b', 0};
