#include "gametext/textcontainer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fileio/fileio.h"

// Our own key: the text files this editor writes are scrambled with it unless the settings name another.
const ScrambleKey kDefaultScrambleKey = {'H', 'E', 'X', 'W', 'A', 'R', 'D', 'S', 'T', 'O', 'N', 'E', 'M', 'K'};

namespace {

constexpr std::string_view kMarker = "TPWM";

}  // namespace

bool ParseScrambleKey(std::string_view text, ScrambleKey& key) {
  if (text.size() != key.size()) return false;
  for (char c : text)
    if (c < 'A' || c > 'Z') return false;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(text[i]);
  return true;
}

namespace {

constexpr std::size_t kKeySize = std::tuple_size_v<ScrambleKey>;
constexpr std::size_t kLongStep = 128;
// The key laid end to end: the bytes of a step at key position `at` are run[at .. at + step).
using KeyRun = std::array<std::uint8_t, 11 * kKeySize>;
static_assert(sizeof(KeyRun) >= kKeySize - 1 + kLongStep);

// Whole steps of `Word`-wide XORs; the next step starts kStep % 14 key bytes further on.
// Works on local copies of the position and key offset: written through the references, each
// would be read again after every store, which may alias them.
template <typename Word, std::size_t kStep>
[[gnu::always_inline]] inline std::size_t XorSteps(std::uint8_t*& pos, std::size_t left, const KeyRun& run,
                                                   std::size_t& keyAt) {
  std::uint8_t* p = pos;
  std::size_t at = keyAt;
  for (; left >= kStep; left -= kStep, p += kStep) {
    for (std::size_t i = 0; i < kStep; i += sizeof(Word)) {
      Word a, k;
      std::memcpy(&a, p + i, sizeof a);
      std::memcpy(&k, run.data() + at + i, sizeof k);
      a ^= k;
      std::memcpy(p + i, &a, sizeof a);
    }
    at += kStep % kKeySize;
    if (at >= kKeySize) at -= kKeySize;
  }
  pos = p;
  keyAt = at;
  return left;
}

// Fewer bytes than a step: eight at a time, then one.
[[gnu::always_inline]] inline void XorFew(std::uint8_t* p, std::size_t count, const KeyRun& run, std::size_t at) {
  for (; count >= 8; count -= 8, p += 8) {
    std::uint64_t a, k;
    std::memcpy(&a, p, 8);
    std::memcpy(&k, run.data() + at, 8);
    a ^= k;
    std::memcpy(p, &a, 8);
    at = at + 8 >= kKeySize ? at + 8 - kKeySize : at + 8;
  }
  for (; count > 0; --count, ++p) {
    *p ^= run[at];
    at = at + 1 == kKeySize ? 0 : at + 1;
  }
}

// Long steps, then one word a step, then the few bytes left: one call, all inlined, since at a
// few KiB the calls and set-up weigh against a copy of about 30 cycles.
template <typename Word>
[[gnu::always_inline]] inline void XorAll(std::uint8_t* p, std::size_t left, const KeyRun& run) {
  std::size_t at = 0;
  left = XorSteps<Word, kLongStep>(p, left, run, at);
  left = XorSteps<Word, sizeof(Word)>(p, left, run, at);
  XorFew(p, left, run, at);
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
// The portable build XORs 16 bytes an operation; where the machine has 32-byte operations a
// scramble of a few KiB otherwise takes about three times a copy, which uses them.
using Wide = std::uint8_t __attribute__((vector_size(32)));
using Narrow = std::uint8_t __attribute__((vector_size(16)));

__attribute__((target("avx2"))) void XorWide(std::uint8_t* p, std::size_t left, const KeyRun& run) {
  XorAll<Wide>(p, left, run);
}

void XorBest(std::uint8_t* p, std::size_t left, const KeyRun& run) {
  static const bool kWide = __builtin_cpu_supports("avx2");
  if (kWide) return XorWide(p, left, run);
  XorAll<Narrow>(p, left, run);
}
#else
void XorBest(std::uint8_t* p, std::size_t left, const KeyRun& run) { XorAll<std::uint64_t>(p, left, run); }
#endif

}  // namespace

void ScrambleStream(std::string& bytes, std::size_t start, const ScrambleKey& key) {
  if (start >= bytes.size()) return;
  // Made once per key: built afresh, its wide loads would wait on the narrow stores just made.
  thread_local ScrambleKey runKey{};
  thread_local KeyRun run{};  // the all-zero key's run, as runKey starts
  if (runKey != key) {
    runKey = key;
    for (std::size_t at = 0; at < run.size(); at += kKeySize) std::memcpy(run.data() + at, key.data(), kKeySize);
  }
  XorBest(reinterpret_cast<std::uint8_t*>(bytes.data()) + start, bytes.size() - start, run);
}

namespace {

struct BreakBits {
  std::uint64_t Ends;  // CR, and LF unless it follows a CR
  std::uint64_t Nul;
};

// The bytes that end a line among the 64 from `p` (fewer at the end of the text), as bits;
// `crBefore` is 1 when the byte before `p` was CR, and is set for the next block.
inline BreakBits FindBreaks(const char* p, std::size_t size, std::uint64_t& crBefore) {
  std::uint64_t cr = 0, lf = 0, nul = 0;
#if defined(__SSE2__)
  if (size == 64) {
    const __m128i crs = _mm_set1_epi8('\r'), lfs = _mm_set1_epi8('\n'), nuls = _mm_setzero_si128();
    __m128i v[4];
    for (int i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    auto bitsOf = [&v](int i, __m128i c) {
      return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], c))))
             << (16 * i);
    };
    for (int i = 0; i < 4; ++i) cr |= bitsOf(i, crs), lf |= bitsOf(i, lfs);
    // A text has NUL at most once: one test for the block, the bits only where it is.
    const __m128i least = _mm_min_epu8(_mm_min_epu8(v[0], v[1]), _mm_min_epu8(v[2], v[3]));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, nuls)) != 0)
      for (int i = 0; i < 4; ++i) nul |= bitsOf(i, nuls);
  } else {
    // The last bytes, padded with a byte that ends no line.
    char padded[64];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, p, size);
    return FindBreaks(padded, 64, crBefore);
  }
#else
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == '\r') cr |= bit;
    if (p[i] == '\n') lf |= bit;
    if (p[i] == '\0') nul |= bit;
  }
#endif
  const BreakBits bits{cr | (lf & ~((cr << 1) | crBefore)), nul};
  crBefore = cr >> 63;
  return bits;
}

// Tests or assumes the marker and unscrambles behind it; the text starts at the position returned.
std::size_t OpenText(std::string& bytes, ReadMode mode, const ScrambleKey& key, const std::string& path, bool& marker) {
  std::size_t textStart = 0;
  if (mode == ReadMode::MarkerTested) {
    if (bytes.size() < kMarker.size())
      throw std::runtime_error("Cannot read the marker of \"" + path + "\": the file is shorter than four bytes");
    marker = std::string_view(bytes).substr(0, kMarker.size()) == kMarker;
    if (marker) textStart = kMarker.size();
  } else {
    marker = true;
    textStart = kMarker.size();
  }
  if (textStart >= bytes.size()) return bytes.size();
  if (marker) ScrambleStream(bytes, textStart, key);
  return textStart;
}

// Without the machine's instruction, which the portable build may not assume, std::popcount is
// a library call.
template <bool kPopcnt>
[[gnu::always_inline]] inline int BitCount(std::uint64_t x) {
  if constexpr (kPopcnt) {
    return std::popcount(x);
  } else {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
  }
}

// The ends of 64 bytes at a time are written to a local buffer, always four, then the rest when
// there are more, so that the work does not branch on how many lines a block holds; a full
// buffer is made into lines at once, written through a local pointer: through the vector, each
// store might alias its size and capacity, which would then be read again.
template <bool kPopcnt, typename Lines>
[[gnu::always_inline]] inline Lines Split(std::string_view text) {
  constexpr int kAlwaysWritten = 4;
  constexpr std::size_t kFlushAt = 192;
  const char* const base = text.data();
  const std::size_t size = text.size();
  Lines lines;
  lines.reserve(size / 16 + 1);                      // names lines are longer
  std::size_t ends[kFlushAt + 64 + kAlwaysWritten];  // not cleared: only what is written is read
  std::size_t* out = ends;
  std::size_t start = 0;
  auto next = [base, size](std::size_t at) {
    return at + 1 + static_cast<std::size_t>(base[at] == '\r' && at + 1 < size && base[at + 1] == '\n');
  };
  auto flush = [&] {
    if constexpr (std::is_same_v<Lines, LineViews>) {
      const std::size_t have = lines.size();
      lines.resize(have + static_cast<std::size_t>(out - ends));
      std::string_view* line = lines.data() + have;
      for (const std::size_t* at = ends; at != out; start = next(*at++)) *line++ = {base + start, *at - start};
    } else {
      for (const std::size_t* at = ends; at != out; start = next(*at++)) lines.emplace_back(base + start, *at - start);
    }
    out = ends;
  };
  std::size_t end = size;
  std::uint64_t crBefore = 0;
  for (std::size_t block = 0; block < size; block += 64) {
    const BreakBits bits = FindBreaks(base + block, std::min<std::size_t>(64, size - block), crBefore);
    std::uint64_t mask = bits.Ends;
    if (bits.Nul != 0) {
      const int nul = std::countr_zero(bits.Nul);
      end = block + static_cast<std::size_t>(nul);
      mask &= (std::uint64_t{1} << nul) - 1;
    }
    const int count = BitCount<kPopcnt>(mask);
    for (int k = 0; k < kAlwaysWritten; ++k, mask &= mask - 1)
      out[k] = block + static_cast<std::size_t>(std::countr_zero(mask));
    for (int k = kAlwaysWritten; k < count; ++k, mask &= mask - 1)
      out[k] = block + static_cast<std::size_t>(std::countr_zero(mask));
    out += count;
    if (out - ends >= static_cast<std::ptrdiff_t>(kFlushAt)) flush();
    if (bits.Nul != 0) break;
  }
  flush();
  if (start < end) lines.emplace_back(base + start, end - start);
  return lines;
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
template <typename Lines>
__attribute__((target("popcnt,bmi,avx2"))) Lines SplitFast(std::string_view text) {
  return Split<true, Lines>(text);
}

template <typename Lines>
Lines SplitBest(std::string_view text) {
  static const bool kFast =
      __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("avx2");
  return kFast ? SplitFast<Lines>(text) : Split<false, Lines>(text);
}
#else
template <typename Lines>
Lines SplitBest(std::string_view text) {
  return Split<false, Lines>(text);
}
#endif

}  // namespace

LineList SplitTextLines(std::string_view text) { return SplitBest<LineList>(text); }

LineViews SplitTextViews(std::string_view text) { return SplitBest<LineViews>(text); }

TextLines::TextLines(const TextLines& other) : Text(other.Text), Lines(other.Lines), Marker(other.Marker) {
  for (std::string_view& line : Lines) line = {Text.data() + (line.data() - other.Text.data()), line.size()};
}

TextLines::TextLines(TextLines&& other) noexcept { *this = std::move(other); }

TextLines& TextLines::operator=(const TextLines& other) {
  if (this != &other) *this = TextLines(other);
  return *this;
}

TextLines& TextLines::operator=(TextLines&& other) noexcept {
  if (this == &other) return *this;
  // A short text lives inside the string object and moves to another address.
  const char* const from = other.Text.data();
  Text = std::move(other.Text);
  Lines = std::move(other.Lines);
  Marker = other.Marker;
  if (Text.data() != from)
    for (std::string_view& line : Lines) line = {Text.data() + (line.data() - from), line.size()};
  other.Text.clear();
  other.Lines.clear();
  return *this;
}

TextContainer ReadTextContainer(const std::string& path, ReadMode mode, const ScrambleKey& key) {
  ResetFileAttributes(path);
  return ParseTextContainer(ReadWholeFile(path), mode, key, path);
}

TextContainer ParseTextContainer(std::string bytes, ReadMode mode, const ScrambleKey& key, const std::string& path) {
  TextContainer result;
  const std::size_t textStart = OpenText(bytes, mode, key, path, result.Marker);
  result.Lines = SplitTextLines(std::string_view(bytes).substr(textStart));
  return result;
}

TextLines ParseTextLines(std::string bytes, ReadMode mode, const ScrambleKey& key, const std::string& path) {
  TextLines result;
  const std::size_t textStart = OpenText(bytes, mode, key, path, result.Marker);
  result.Text = std::move(bytes);
  result.Lines = SplitTextViews(std::string_view(result.Text).substr(textStart));
  return result;
}

std::string BuildTextContainer(const LineList& lines, bool marked, const ScrambleKey& key) {
  // Sized once and scrambled in place behind the marker: no growth, no second copy.
  const std::size_t start = marked ? kMarker.size() : 0;
  std::size_t size = start;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  if (marked) bytes += kMarker;
  for (const std::string& line : lines) bytes.append(line).append("\r\n", 2);
  if (marked) ScrambleStream(bytes, start, key);
  return bytes;
}

void WriteTextContainer(const std::string& path, const LineList& lines, bool marked, const ScrambleKey& key) {
  WriteFileAtomic(path, BuildTextContainer(lines, marked, key));
}

bool BeginsWithContainerMarker(std::string_view bytes) { return bytes.substr(0, kMarker.size()) == kMarker; }
