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
#include <unicode/ucoleitr.h>
#include <unordered_map>

namespace {

// ASCII weights sit below every weight of the collation (its lowest lead byte is 0x03): control
// characters, then punctuation and symbols in the order the system's own lists use them.
constexpr std::string_view kSymbolOrder = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>\x7f";

// A byte that no code page conversion can read still has a place: after everything else.
constexpr uint16_t kUnreadableByte = 0xFF00;

bool IsPassedOver(unsigned char c) {
    return c == '-' || c == '\'';
}

// The Japanese collation, made once for the process. Strength secondary: accents count, case,
// width and kana type do not. Its weights for ASCII letters and digits are looked up once, so that
// the common all-ASCII name never reaches the collation at all.
class Collation {
public:
    static const Collation& Instance() {
        static const Collation collation;
        return collation;
    }
    ~Collation() { ucol_close(m_collator); }
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    const UCollator* Collator() const { return m_collator; }
    uint16_t AsciiWeight(unsigned char c) const { return m_ascii[c]; }

private:
    Collation() {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("ja", &status);
        if (U_FAILURE(status)) {
            ucol_close(m_collator);
            m_collator = nullptr;
        } else {
            ucol_setStrength(m_collator, UCOL_SECONDARY);
        }
        for (unsigned c = 1; c < 0x20; ++c) {
            m_ascii[c] = static_cast<uint16_t>(c);
        }
        for (size_t i = 0; i < kSymbolOrder.size(); ++i) {
            m_ascii[static_cast<unsigned char>(kSymbolOrder[i])] = static_cast<uint16_t>(0x20 + i);
        }
        for (unsigned c = '0'; c <= 'z'; ++c) {
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
                m_ascii[c] = LetterWeight(static_cast<char16_t>(c));
            }
        }
        for (unsigned c = 'A'; c <= 'Z'; ++c) {
            m_ascii[c] = m_ascii[c - 'A' + 'a'];
        }
    }

    uint16_t LetterWeight(char16_t c) const {
        UErrorCode status = U_ZERO_ERROR;
        UCollationElements* elements = m_collator ? ucol_openElements(m_collator, &c, 1, &status) : nullptr;
        const int32_t element = elements ? ucol_next(elements, &status) : UCOL_NULLORDER;
        ucol_closeElements(elements);
        if (U_FAILURE(status) || element == UCOL_NULLORDER) {
            return static_cast<uint16_t>(0x1000 + c); // without the collation: digits, then letters
        }
        return static_cast<uint16_t>(ucol_primaryOrder(element));
    }

    UCollator* m_collator = nullptr;
    std::array<uint16_t, 128> m_ascii{}; // 0: passed over
};

// Runs are looked up by view, without making a string of each.
struct RunHash {
    using is_transparent = void;
    size_t operator()(std::string_view run) const { return std::hash<std::string_view>()(run); }
};

// Makes the keys of many texts with one walk over the collation elements.
class KeyMaker {
public:
    KeyMaker() : m_collation(Collation::Instance()) {
        UErrorCode status = U_ZERO_ERROR;
        if (m_collation.Collator() != nullptr) {
            const UChar nothing = 0;
            m_elements = ucol_openElements(m_collation.Collator(), &nothing, 0, &status);
        }
    }
    ~KeyMaker() { ucol_closeElements(m_elements); }
    KeyMaker(const KeyMaker&) = delete;
    KeyMaker& operator=(const KeyMaker&) = delete;

    void Append(std::string_view text, std::string& key) {
        size_t pos = 0;
        while (pos < text.size()) {
            const auto c = static_cast<unsigned char>(text[pos]);
            if (c < 0x80) {
                if (const uint16_t weight = m_collation.AsciiWeight(c); weight != 0) {
                    AppendUnit(key, weight);
                }
                ++pos;
                continue;
            }
            // A run of other characters goes to the collation whole, so that what belongs together
            // (a kana and its sound mark) is weighed together. A second byte of a double-byte
            // character may look like ASCII; it belongs to the run.
            const size_t start = pos;
            while (pos < text.size() && static_cast<unsigned char>(text[pos]) >= 0x80) {
                pos += platform::IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()
                           ? 2
                           : 1;
            }
            AppendRun(text.substr(start, pos - start), key);
        }
    }

private:
    static void AppendUnit(std::string& key, uint16_t unit) {
        key.push_back(static_cast<char>(unit >> 8));
        key.push_back(static_cast<char>(unit & 0xFF));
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

    // A run's weights depend on the run alone, and a folder's names share their words ("運動会" in every
    // video of the day): each run goes to the collation once per sort.
    void AppendRun(std::string_view run, std::string& key) {
        const auto known = m_runKeys.find(run);
        if (known != m_runKeys.end()) {
            key += known->second;
            return;
        }
        const size_t start = key.size();
        WeighRun(run, key);
        m_runKeys.emplace(std::string(run), key.substr(start));
    }

    void WeighRun(std::string_view run, std::string& key) {
        const bool wide = m_elements != nullptr && Widen(run);
        UErrorCode status = U_ZERO_ERROR;
        if (wide) {
            ucol_setText(m_elements, reinterpret_cast<const UChar*>(m_wide.data()),
                         static_cast<int32_t>(m_wide.size()), &status);
        }
        if (!wide || U_FAILURE(status)) {
            for (const char byte : run) {
                AppendUnit(key, static_cast<uint16_t>(kUnreadableByte | static_cast<unsigned char>(byte)));
            }
            return;
        }
        for (int32_t element = ucol_next(m_elements, &status); element != UCOL_NULLORDER && U_SUCCESS(status);
             element = ucol_next(m_elements, &status)) {
            // Marks without a weight of their own (accents, sound marks) count only where the keys tie.
            if (const auto primary = static_cast<uint16_t>(ucol_primaryOrder(element)); primary != 0) {
                AppendUnit(key, primary);
            }
        }
    }

    const Collation& m_collation;
    UCollationElements* m_elements = nullptr;
    std::u16string m_wide;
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

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Between texts of equal keys: accents by the collation (e before é), then the text without case
// differences or passed-over characters first, then byte order, which puts upper case first.
bool TieLess(std::string_view a, std::string_view b) {
    // ASCII texts of equal keys differ in case and passed-over characters only, where the collation
    // at this strength sees no difference.
    const UCollator* collator = Collation::Instance().Collator();
    if (collator != nullptr && !(IsAscii(a) && IsAscii(b))) {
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

void TextSorter::Add(size_t index, std::string_view text) {
    Impl& impl = *m_impl;
    const size_t start = impl.keys.size();
    impl.maker.Append(text, impl.keys);
    Impl::Entry entry{{},
                      static_cast<uint32_t>(start),
                      static_cast<uint32_t>(impl.keys.size() - start),
                      static_cast<uint32_t>(impl.texts.size()),
                      static_cast<uint32_t>(index)};
    // Big-endian, padded with zeros: no weight is zero, so a key that ends sorts first here too.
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
