#include "browser/ItemOrder.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unicode/ucol.h>
#include <unordered_map>

namespace {

// ASCII symbols weigh less than every byte of the collation's keys (none is below 0x02): control
// characters, then punctuation and symbols in the order the system's own lists use them. Each is a
// unit of two bytes, the first of them 0, so that where one text has a symbol and the other goes on
// with letters, the symbol goes first.
constexpr std::string_view kSymbolOrder = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>\x7f";

// A byte that no code page conversion can read still has a place: after everything else.
constexpr unsigned char kUnreadableByte = 0xFF;

bool IsPassedOver(unsigned char c) {
    return c == '-' || c == '\'';
}

bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The Japanese collation, made once for the process. Keys are its sort keys at the primary
// strength; ties are broken at the secondary strength, where accents count and case, width and kana
// type do not. The keys of ASCII letters and digits are looked up once, so that the common all-ASCII
// name never reaches the collation at all. Sort keys rather than collation elements: an element
// iterator makes the collation work out its expansions first, which costs more than listing a
// folder of thousands of videos.
class Collation {
public:
    // The primary key of one ASCII letter or digit, as the collation writes it.
    struct LetterKey {
        std::array<unsigned char, 4> bytes{}; // the lead byte first
        unsigned char size = 0;
        bool compressible = false; // later weights of the same lead byte leave it out
    };

    static const Collation& Instance() {
        static const Collation collation;
        return collation;
    }
    ~Collation() {
        ucol_close(m_primary);
        ucol_close(m_collator);
    }
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    const UCollator* Collator() const { return m_collator; }
    uint16_t SymbolWeight(unsigned char c) const { return m_symbols[c]; }
    const LetterKey& Letter(unsigned char c) const { return m_letters[c]; }
    /// False when the letters' keys could not be worked out; ASCII letters then go to the collation.
    bool KnowsLetters() const { return m_knowsLetters; }

    // The collation's primary key of `text`, appended to `key`; false without the collation.
    bool AppendKey(const std::u16string& text, std::string& key) const {
        if (m_primary == nullptr) {
            return false;
        }
        const size_t start = key.size();
        // Tells the key's length, and writes it when it fits in the room after `start`.
        const auto write = [&] {
            return ucol_getSortKey(
                m_primary, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                reinterpret_cast<uint8_t*>(key.data() + start), static_cast<int32_t>(key.size() - start));
        };
        key.resize(start + text.size() * 3 + 8);
        int32_t length = write();
        if (length > static_cast<int32_t>(key.size() - start)) {
            key.resize(start + static_cast<size_t>(length));
            length = write();
        }
        // The key ends in a zero byte, which would stand between it and what follows.
        key.resize(start + static_cast<size_t>(std::max(length - 1, 0)));
        return length > 0;
    }

private:
    Collation() {
        m_collator = Open(UCOL_SECONDARY);
        m_primary = Open(UCOL_PRIMARY);
        if (m_primary != nullptr) {
            // The scripts stay in the order of their weights, Latin, Greek, Cyrillic and the others
            // before kana and kanji, as the lists have always had them; the Japanese collation would
            // move every script but those three behind kanji.
            UErrorCode status = U_ZERO_ERROR;
            const int32_t none = UCOL_REORDER_CODE_NONE;
            ucol_setReorderCodes(m_primary, &none, 1, &status);
        }
        for (unsigned c = 1; c < 0x20; ++c) {
            m_symbols[c] = static_cast<uint16_t>(c);
        }
        for (size_t i = 0; i < kSymbolOrder.size(); ++i) {
            m_symbols[static_cast<unsigned char>(kSymbolOrder[i])] = static_cast<uint16_t>(0x20 + i);
        }
        m_knowsLetters = true;
        for (unsigned c = 0; c < 0x80; ++c) {
            if (IsAsciiLetterOrDigit(static_cast<unsigned char>(c))) {
                m_knowsLetters = m_knowsLetters && FindLetterKey(static_cast<char16_t>(c), m_letters[c]);
            }
        }
    }

    static UCollator* Open(UCollationStrength strength) {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* collator = ucol_open("ja", &status);
        if (U_FAILURE(status)) {
            ucol_close(collator);
            return nullptr;
        }
        ucol_setStrength(collator, strength);
        return collator;
    }

    bool FindLetterKey(char16_t c, LetterKey& letter) const {
        if (m_primary == nullptr) {
            // Without the collation: digits, then letters, case ignored.
            letter.bytes[0] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            letter.size = 1;
            return true;
        }
        std::string once;
        std::string twice;
        if (!AppendKey(std::u16string(1, c), once) || !AppendKey(std::u16string(2, c), twice) ||
            once.empty() || once.size() > letter.bytes.size()) {
            return false;
        }
        std::memcpy(letter.bytes.data(), once.data(), once.size());
        letter.size = static_cast<unsigned char>(once.size());
        letter.compressible = twice.size() < 2 * once.size();
        return true;
    }

    UCollator* m_collator = nullptr;       // secondary strength, for ties
    UCollator* m_primary = nullptr;        // primary strength, for keys
    std::array<uint16_t, 128> m_symbols{}; // 0: a letter or digit, or passed over
    std::array<LetterKey, 128> m_letters{};
    bool m_knowsLetters = false;
};

// Runs are looked up by view, without making a string of each.
struct RunHash {
    using is_transparent = void;
    size_t operator()(std::string_view run) const { return std::hash<std::string_view>()(run); }
};

// Makes the keys of many texts. A text is cut at its ASCII symbols, which have weights of their own;
// each run between them has the collation's key, so that what belongs together (a kana and its
// sound mark, a letter and its accent) is weighed together.
class KeyMaker {
public:
    KeyMaker() : m_collation(Collation::Instance()) {}

    void Append(std::string_view text, std::string& key) {
        if (m_collation.KnowsLetters() && platform::utf8::IsAscii(text)) {
            AppendAsciiText(text, key);
            return;
        }
        size_t pos = 0;
        while (pos < text.size()) {
            const auto c = static_cast<unsigned char>(text[pos]);
            if (const uint16_t weight = c < 0x80 ? m_collation.SymbolWeight(c) : 0; weight != 0) {
                key.push_back(static_cast<char>(weight >> 8));
                key.push_back(static_cast<char>(weight & 0xFF));
                ++pos;
                continue;
            }
            // A second byte of a double-byte character may look like ASCII; it belongs to the run.
            const size_t start = pos;
            bool ascii = true;
            bool passedOver = false;
            while (pos < text.size()) {
                const auto b = static_cast<unsigned char>(text[pos]);
                if (b < 0x80) {
                    if (m_collation.SymbolWeight(b) != 0) {
                        break;
                    }
                    passedOver = passedOver || !IsAsciiLetterOrDigit(b);
                    ++pos;
                } else {
                    ascii = false;
                    pos += platform::IsLeadByte(b) && pos + 1 < text.size() ? 2 : 1;
                }
            }
            const std::string_view run = text.substr(start, pos - start);
            if (ascii && m_collation.KnowsLetters()) {
                AppendAsciiText(run, key);
            } else {
                AppendRun(passedOver ? WithoutPassedOver(run) : run, key);
            }
        }
    }

private:
    // The bytes the collation writes where a compressible lead byte changes to a lower or higher one.
    static constexpr unsigned char kLowCompressionEnd = 0x03;
    static constexpr unsigned char kHighCompressionEnd = 0xFF;

    // ASCII text in one pass: each symbol as its unit, and the letters and digits between them as the
    // collation would write them: the lead byte of a weight is left out after a weight of the same
    // compressible lead byte; where the lead byte changes after one, a byte below or above every lead
    // byte says which way. A run between symbols is such a text too.
    void AppendAsciiText(std::string_view text, std::string& key) const {
        const size_t start = key.size();
        key.resize(start + text.size() * kMostKeyBytesPerLetter);
        char* out = key.data() + start;
        unsigned char previousLead = 0;
        for (const char byte : text) {
            const auto c = static_cast<unsigned char>(byte);
            if (const uint16_t weight = m_collation.SymbolWeight(c); weight != 0) {
                *out++ = static_cast<char>(weight >> 8);
                *out++ = static_cast<char>(weight & 0xFF);
                previousLead = 0; // the next letter begins a run
                continue;
            }
            out = AppendLetter(c, previousLead, out);
        }
        key.resize(static_cast<size_t>(out - key.data()));
    }

    // Keys are written through a pointer into room made once: a letter gives at most a compression
    // byte and its key, a symbol two bytes.
    static constexpr size_t kMostKeyBytesPerLetter =
        1 + std::tuple_size_v<decltype(Collation::LetterKey::bytes)>;

    // Writes the key of letter or digit `c` at `out` (nothing for a byte passed over), and returns
    // where the key goes on.
    char* AppendLetter(unsigned char c, unsigned char& previousLead, char* out) const {
        if (!IsAsciiLetterOrDigit(c)) {
            return out; // passed over
        }
        const Collation::LetterKey& letter = m_collation.Letter(c);
        const unsigned char lead = letter.bytes[0];
        if (lead != previousLead) {
            if (previousLead != 0) {
                *out++ = static_cast<char>(lead < previousLead ? kLowCompressionEnd : kHighCompressionEnd);
            }
            *out++ = static_cast<char>(lead);
            previousLead = letter.compressible ? lead : 0;
        }
        for (unsigned char i = 1; i < letter.size; ++i) {
            *out++ = static_cast<char>(letter.bytes[i]);
        }
        return out;
    }

    // The run without its hyphens and apostrophes, so that the letters around them are weighed
    // together, as if they were not there.
    std::string_view WithoutPassedOver(std::string_view run) {
        m_kept.clear();
        for (size_t pos = 0; pos < run.size(); ++pos) {
            const auto c = static_cast<unsigned char>(run[pos]);
            if (platform::IsLeadByte(c) && pos + 1 < run.size()) {
                m_kept.append(run.substr(pos++, 2));
            } else if (c >= 0x80 || IsAsciiLetterOrDigit(c)) {
                m_kept.push_back(static_cast<char>(c));
            }
        }
        return m_kept;
    }

    // The run in UTF-16 in a buffer kept from run to run; false when its bytes are not valid.
    bool Widen(std::string_view run) {
        if (platform::GetACP() != platform::kCodePageUtf8) {
            std::optional<std::u16string> wide = platform::AnsiToWide(run);
            m_wide = wide ? std::move(*wide) : std::u16string();
            return wide.has_value();
        }
        m_wide.clear();
        for (size_t pos = 0; pos < run.size();) {
            const size_t length = platform::utf8::SequenceLength(run, pos);
            if (length == 0) {
                return false;
            }
            platform::utf8::AppendUtf16(m_wide, platform::utf8::DecodeAt(run, pos, length));
            pos += length;
        }
        return true;
    }

    // A run's key depends on the run alone, and a folder's names share their words ("運動会" in every
    // video of the day): each run goes to the collation once per sort.
    void AppendRun(std::string_view run, std::string& key) {
        const auto known = m_runKeys.find(run);
        if (known != m_runKeys.end()) {
            key += known->second;
            return;
        }
        const size_t start = key.size();
        if (!Widen(run) || !m_collation.AppendKey(m_wide, key)) {
            for (const char byte : run) {
                key.push_back(static_cast<char>(kUnreadableByte));
                key.push_back(byte);
            }
        }
        m_runKeys.emplace(std::string(run), key.substr(start));
    }

    const Collation& m_collation;
    std::u16string m_wide;
    std::string m_kept;
    std::unordered_map<std::string, std::string, RunHash, std::equal_to<>> m_runKeys;
};

// The text as the collation compares it: hyphens and apostrophes (never a second byte) left out.
std::optional<std::u16string> ComparedText(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (platform::IsLeadByte(c) && pos + 1 < text.size()) {
            kept.append(text.substr(pos++, 2));
        } else if (!IsPassedOver(c)) {
            kept.push_back(static_cast<char>(c));
        }
    }
    return platform::AnsiToWide(kept);
}

uint64_t FromBigEndian(uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(value);
    }
    return value;
}

// Between texts of equal keys: accents by the collation (e before é), then the text without case
// differences or passed-over characters first, then byte order, which puts upper case first.
bool TieLess(std::string_view a, std::string_view b) {
    // ASCII texts of equal keys differ in case and passed-over characters only, where the collation
    // at this strength sees no difference.
    const UCollator* collator = Collation::Instance().Collator();
    if (collator != nullptr && !(platform::utf8::IsAscii(a) && platform::utf8::IsAscii(b))) {
        const std::optional<std::u16string> wideA = ComparedText(a);
        const std::optional<std::u16string> wideB = ComparedText(b);
        if (wideA && wideB) {
            const UCollationResult order = ucol_strcoll(
                collator, reinterpret_cast<const UChar*>(wideA->data()), static_cast<int32_t>(wideA->size()),
                reinterpret_cast<const UChar*>(wideB->data()), static_cast<int32_t>(wideB->size()));
            if (order != UCOL_EQUAL) {
                return order == UCOL_LESS;
            }
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

} // namespace

std::string ItemTextKey(std::string_view text) {
    std::string key;
    KeyMaker().Append(text, key);
    return key;
}

bool ItemTextLess(std::string_view a, std::string_view b) {
    const std::string keyA = ItemTextKey(a);
    const std::string keyB = ItemTextKey(b);
    if (keyA != keyB) {
        return keyA < keyB;
    }
    return TieLess(a, b);
}

struct TextSorter::Impl {
    // The first bytes of each key are kept as numbers beside it, which settle most comparisons at once.
    static constexpr size_t kHeadWords = 3;
    static constexpr size_t kHeadBytes = kHeadWords * sizeof(uint64_t);
    struct Entry {
        std::array<uint64_t, kHeadWords> head;
        uint32_t start;  // of the key in `keys`
        uint32_t length; // of the key
        uint32_t text;   // in `texts`
        uint32_t index;
    };

    KeyMaker maker;
    std::string keys; // all keys in one buffer: one allocation for the folder rather than one per item
    std::vector<Entry> entries;
    std::vector<std::string_view> texts;
};

TextSorter::TextSorter() : m_impl(std::make_unique<Impl>()) {}

TextSorter::~TextSorter() = default;

void TextSorter::Reserve(size_t texts) {
    // Most keys are about as long as their texts: a name of a few dozen bytes.
    m_impl->keys.reserve(texts * 24);
    m_impl->entries.reserve(texts);
    m_impl->texts.reserve(texts);
}

void TextSorter::Add(size_t index, std::string_view text) {
    Impl& impl = *m_impl;
    const size_t start = impl.keys.size();
    impl.maker.Append(text, impl.keys);
    Impl::Entry entry{{},
                      static_cast<uint32_t>(start),
                      static_cast<uint32_t>(impl.keys.size() - start),
                      static_cast<uint32_t>(impl.texts.size()),
                      static_cast<uint32_t>(index)};
    // Big-endian, padded with zeros: a key goes on with a symbol (0, then its weight) or with bytes
    // above 1, never with two zeros, so a key that ends sorts first here too.
    std::array<unsigned char, Impl::kHeadBytes> bytes{};
    std::memcpy(bytes.data(), impl.keys.data() + start, std::min<size_t>(entry.length, Impl::kHeadBytes));
    for (size_t word = 0; word < Impl::kHeadWords; ++word) {
        uint64_t value = 0;
        std::memcpy(&value, bytes.data() + word * sizeof(uint64_t), sizeof(uint64_t));
        entry.head[word] = FromBigEndian(value);
    }
    impl.entries.push_back(entry);
    impl.texts.push_back(text);
}

std::vector<size_t> TextSorter::Order() {
    Impl& impl = *m_impl;
    const std::string_view allKeys(impl.keys);
    constexpr size_t kHeadBytes = Impl::kHeadBytes;
    std::sort(impl.entries.begin(), impl.entries.end(), [&](const Impl::Entry& a, const Impl::Entry& b) {
        for (size_t word = 0; word < Impl::kHeadWords; ++word) {
            if (a.head[word] != b.head[word]) {
                return a.head[word] < b.head[word];
            }
        }
        if (a.length > kHeadBytes || b.length > kHeadBytes) {
            const std::string_view restA =
                allKeys.substr(a.start, a.length).substr(std::min<size_t>(a.length, kHeadBytes));
            const std::string_view restB =
                allKeys.substr(b.start, b.length).substr(std::min<size_t>(b.length, kHeadBytes));
            if (const int byKey = restA.compare(restB); byKey != 0) {
                return byKey < 0;
            }
        }
        const std::string_view textA = impl.texts[a.text];
        const std::string_view textB = impl.texts[b.text];
        if (textA == textB) {
            return a.index < b.index; // equal texts keep their order
        }
        return TieLess(textA, textB);
    });
    std::vector<size_t> order(impl.entries.size());
    for (size_t i = 0; i < impl.entries.size(); ++i) {
        order[i] = impl.entries[i].index;
    }
    return order;
}
