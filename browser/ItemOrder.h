#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The order of the items in the list. ASCII goes as the system's list control has it: punctuation
// before digits before letters, letter case ignored, hyphens and apostrophes passed over. Other text
// goes by the Japanese collation with case ignored, so that an accented letter sits with its base
// letter (e, é, f) and a hiragana with its katakana; every name written in any script has one place.

/// True when item text `a` (ANSI code page) comes before `b`.
bool ItemTextLess(std::string_view a, std::string_view b);

/// Puts texts (ANSI code page) in that order. Each text's key is made as it is added, so that a listing
/// makes the keys of its items as they come.
class TextSorter {
public:
    TextSorter();
    ~TextSorter();
    TextSorter(const TextSorter&) = delete;
    TextSorter& operator=(const TextSorter&) = delete;

    /// Room for `texts` texts and their keys, made at once rather than grown as they come.
    void Reserve(size_t texts);

    /// Adds the text numbered `index` (below 2^32; any order, each number once). The text must stay
    /// as it is until Order.
    void Add(size_t index, std::string_view text);

    /// The numbers of the texts added, in their order: equal texts by their numbers.
    std::vector<size_t> Order();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The primary key of a text, compared byte by byte. Texts whose keys are equal differ only in accents,
/// case, width, kana type, hyphens or apostrophes. For tests.
std::string ItemTextKey(std::string_view text);
