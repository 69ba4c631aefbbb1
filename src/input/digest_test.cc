#include "input/digest.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Bytes of text and of every other kind, the same on every run.
std::string sample_bytes(size_t n) {
  std::string s;
  uint32_t seed = 7;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    s += (i % 3 == 0) ? static_cast<char>(seed >> 24) : static_cast<char>('a' + (seed >> 16) % 26);
  }
  return s;
}

Digest digest_of(const std::string& bytes, int64_t offset) {
  Digest d;
  fold_digest(d, bytes.data(), bytes.size(), offset);
  return d;
}

// The digest of bytes at offset, folded in pieces that end at the given cuts.
Digest folded_in_pieces(const std::string& bytes, int64_t offset, const std::vector<size_t>& cuts) {
  Digest d;
  size_t from = 0;
  for (size_t cut : cuts) {
    fold_digest(d, bytes.data() + from, cut - from, offset + static_cast<int64_t>(from));
    from = cut;
  }
  fold_digest(d, bytes.data() + from, bytes.size() - from, offset + static_cast<int64_t>(from));
  return d;
}

}  // namespace

// A pass folds what each read gives, and reads end anywhere: the digest is
// that of the bytes and their place alone.
TEST(Digest, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  std::string bytes = sample_bytes(1000);
  for (int64_t offset : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{8}, int64_t{9}, int64_t{4099},
                         int64_t{5000000001}}) {
    Digest whole = digest_of(bytes, offset);
    std::vector<std::vector<size_t>> cut_sets = {
        {1}, {7}, {8}, {9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {13, 64, 65, 500, 999}, {31, 32, 33}};
    for (const auto& cuts : cut_sets) {
      EXPECT_TRUE(same_digest(folded_in_pieces(bytes, offset, cuts), whole))
          << "offset " << offset << ", first cut " << cuts[0];
    }
  }
}

// The pre-scan's ranges join to what one pass over the file gives, in any
// order, wherever they are cut.
TEST(Digest, RangesJoinInAnyOrderToTheWhole) {
  std::string bytes = sample_bytes(70000);
  Digest whole = digest_of(bytes, 0);
  for (size_t cut : {size_t{1}, size_t{8}, size_t{12345}, size_t{65536}, size_t{69999}}) {
    Digest front = digest_of(bytes.substr(0, cut), 0);
    Digest back = digest_of(bytes.substr(cut), static_cast<int64_t>(cut));
    EXPECT_TRUE(same_digest(join_digests(front, back), whole)) << "cut at " << cut;
    EXPECT_TRUE(same_digest(join_digests(back, front), whole)) << "cut at " << cut;
  }
}

// What a rewrite of the same size does to a file: a byte changed, two bytes
// or two words swapped, a line moved, the text shifted by a byte.
TEST(Digest, ChangesOfTheSameSizeGiveAnotherDigest) {
  std::string bytes = sample_bytes(600);
  Digest original = digest_of(bytes, 0);
  std::set<uint64_t> seen = {original.value};
  auto expect_new = [&](const std::string& changed, const std::string& what) {
    Digest d = digest_of(changed, 0);
    EXPECT_FALSE(same_digest(d, original)) << what;
    EXPECT_TRUE(seen.insert(d.value).second) << what << " gives the digest of another change";
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit : {0, 7}) {
      std::string changed = bytes;
      changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
      expect_new(changed, "bit " + std::to_string(bit) + " of byte " + std::to_string(i));
    }
  }
  for (size_t distance : {size_t{1}, size_t{8}, size_t{64}, size_t{256}}) {
    for (size_t i = 0; i + distance < bytes.size(); i += 37) {
      std::string swapped = bytes;
      std::swap(swapped[i], swapped[i + distance]);
      if (swapped == bytes) continue;
      expect_new(swapped, "bytes " + std::to_string(i) + " and " + std::to_string(i + distance) +
                              " swapped");
    }
  }
  std::string words_swapped = bytes.substr(8, 8) + bytes.substr(0, 8) + bytes.substr(16);
  expect_new(words_swapped, "the first two words swapped");
  expect_new(bytes.substr(1) + bytes.substr(0, 1), "the text shifted by one byte");
  expect_new(bytes.substr(300) + bytes.substr(0, 300), "the halves swapped");
}

// The same bytes at another place in a file are other bytes of it.
TEST(Digest, TheSameBytesElsewhereGiveAnotherDigest) {
  std::string bytes = sample_bytes(100);
  Digest at_zero = digest_of(bytes, 0);
  for (int64_t offset : {1, 8, 64, 65536}) {
    EXPECT_FALSE(same_digest(digest_of(bytes, offset), at_zero)) << "offset " << offset;
  }
  EXPECT_TRUE(same_digest(digest_of("", 12), Digest{})) << "no bytes, no change";
}
