// A digest of the bytes that a pass over a file reads, cheap enough to take
// on every pass. The pre-scan and the layout each fold what they read, so a
// file rewritten between the two shows even where its stamp cannot: the
// same size, within one tick of a file system's clock. The digest of a part
// of a file depends only on its bytes and where they lie, so a pass may fold
// them in pieces of any size, and the digests of its ranges join in any
// order to that of the whole.
//
// It is a polynomial over the file's 8-byte words, modulo the prime
// 2^61 - 1, in a fixed base: any change of one word, and all but a vanishing
// share of other changes, give another digest. It guards against accidents,
// not against someone who sets out to forge one.

#ifndef QUIRLO_INPUT_DIGEST_H_
#define QUIRLO_INPUT_DIGEST_H_

#include <cstddef>
#include <cstdint>

struct Digest {
  uint64_t value = 0;  // below 2^61 - 1
};

// Folds the n bytes that lie at offset in the file into d.
void fold_digest(Digest& d, const char* bytes, size_t n, int64_t offset);

// The digest of two parts of a file that do not overlap, taken together.
Digest join_digests(Digest a, Digest b);

inline bool same_digest(Digest a, Digest b) {
  return a.value == b.value;
}

#endif  // QUIRLO_INPUT_DIGEST_H_
