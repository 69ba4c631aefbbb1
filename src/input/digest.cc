#include "input/digest.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;

// Below 2^62, from anything: a prime of the form 2^61 - 1 lets the high bits
// be added to the low ones.
constexpr uint64_t reduce(Wide x) {
  Wide once = (x & kPrime) + (x >> 61);
  return static_cast<uint64_t>((once & kPrime) + (once >> 61));
}

constexpr uint64_t canonical(uint64_t x) {
  while (x >= kPrime)
    x -= kPrime;
  return x;
}

constexpr uint64_t multiply(uint64_t a, uint64_t b) {
  return canonical(reduce(static_cast<Wide>(a) * b));
}

constexpr uint64_t power(uint64_t base, uint64_t exponent) {
  uint64_t result = 1;
  for (; exponent > 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = multiply(result, base);
    base = multiply(base, base);
  }
  return result;
}

// The base K, any number well inside the field, and its powers that the
// folding needs. The word at index j counts K^-j: a run of words folds
// forward in K, as Horner's rule does, and one power of the inverse puts the
// run in its place.
constexpr uint64_t kBase = 0x0123456789ABCDEFULL % kPrime;
constexpr uint64_t kBaseInverse = power(kBase, kPrime - 2);

constexpr size_t kWord = 8;

// Words go in blocks: within one, each word's product with its power of K
// is independent of the others, so that the multiplications overlap, and
// the block joins the run by one step of Horner's rule.
constexpr size_t kBlockWords = 32;
// A word's product with a power of K, which is below 2^61 - 1, is below
// 2^125: eight of them add up without overflow.
constexpr size_t kGroupWords = 8;

constexpr std::array<uint64_t, kBlockWords> block_powers() {
  std::array<uint64_t, kBlockWords> powers{};
  for (size_t i = 0; i < kBlockWords; ++i)
    powers[i] = power(kBase, kBlockWords - 1 - i);
  return powers;
}
constexpr std::array<uint64_t, kBlockWords> kBlockPowers = block_powers();
constexpr uint64_t kBlockShift = power(kBase, kBlockWords);

uint64_t word_at(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, kWord);
  return w;
}

// The sum of the products of the group of words at p with their powers,
// written out, so that the compiler need not be asked to unroll a loop.
template <size_t... k>
Wide group_sum(const char* p, const uint64_t* powers, std::index_sequence<k...>) {
  return ((static_cast<Wide>(word_at(p + k * kWord)) * powers[k]) + ...);
}

// The block of words at p.
template <size_t... g>
uint64_t block_sum(const char* p, std::index_sequence<g...>) {
  Wide sum = 0;
  // One step of the reduction keeps the sum of the groups inside 128 bits.
  auto add = [&sum](Wide group) { sum += (group & kPrime) + (group >> 61); };
  (add(group_sum(p + g * kGroupWords * kWord, kBlockPowers.data() + g * kGroupWords,
                 std::make_index_sequence<kGroupWords>())),
   ...);
  return reduce(sum);
}

// The words of a run of whole words after h, by Horner's rule in K: the last
// counts K^0.
uint64_t fold_words(const char* p, size_t words, uint64_t h) {
  size_t i = 0;
  for (; i + kBlockWords <= words; i += kBlockWords) {
    uint64_t block =
        block_sum(p + i * kWord, std::make_index_sequence<kBlockWords / kGroupWords>());
    h = reduce(static_cast<Wide>(h) * kBlockShift + block);
  }
  for (; i < words; ++i)
    h = reduce(static_cast<Wide>(h) * kBase + word_at(p + i * kWord));
  return h;
}

// A word of which only the bytes from `from` to `to` are given, the others 0.
uint64_t part_word(const char* bytes, size_t from, size_t to) {
  char word[kWord] = {};
  std::memcpy(word + from, bytes, to - from);
  return word_at(word);
}

}  // namespace

void fold_digest(Digest& d, const char* bytes, size_t n, int64_t offset) {
  if (n == 0) return;
  auto at = static_cast<uint64_t>(offset);
  uint64_t last = (at + n - 1) / kWord;  // the index of the last word touched
  size_t head = at % kWord;
  uint64_t h = 0;
  if (head != 0) {
    size_t taken = n < kWord - head ? n : kWord - head;
    h = part_word(bytes, head, head + taken);
    bytes += taken;
    n -= taken;
  }
  h = fold_words(bytes, n / kWord, h);
  size_t tail = n % kWord;
  if (tail != 0) h = reduce(static_cast<Wide>(h) * kBase + part_word(bytes + n - tail, 0, tail));
  uint64_t placed = multiply(canonical(h), power(kBaseInverse, last));
  d.value = canonical(d.value + placed);
}

Digest join_digests(Digest a, Digest b) {
  return {canonical(a.value + b.value)};
}
