#include "platform/shell/NameTypeKeys.h"

#include <algorithm>
#include <fnmatch.h>

namespace platform {
namespace {

constexpr size_t kAnyFirstByte = 256;

unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool IsWildcard(char c) {
    return c == '*' || c == '?' || c == '[' || c == '\\';
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(static_cast<unsigned char>(x)) == Lower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool NameTypeKeys::Pattern::Matches(std::string_view name) const {
    switch (kind) {
    case Kind::Literal:
        return EqualIgnoringCase(name, text);
    case Kind::Prefix:
        return name.size() >= text.size() && EqualIgnoringCase(name.substr(0, text.size()), text);
    case Kind::Suffix:
        return name.size() >= text.size() && EqualIgnoringCase(name.substr(name.size() - text.size()), text);
    case Kind::Glob:
        return fnmatch(text.c_str(), std::string(name).c_str(), FNM_CASEFOLD) == 0;
    }
    return true;
}

void NameTypeKeys::AddGlobs2(std::string_view text) {
    m_loaded = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // weight:type:pattern, then flags such as ":cs" for a pattern that minds case.
        const size_t weightEnd = line.find(':');
        const size_t typeEnd =
            weightEnd == std::string_view::npos ? weightEnd : line.find(':', weightEnd + 1);
        if (typeEnd == std::string_view::npos) {
            continue;
        }
        std::string_view pattern = line.substr(typeEnd + 1);
        if (const size_t flags = pattern.rfind(':'); flags != std::string_view::npos) {
            const std::string_view words = pattern.substr(flags + 1);
            if (words.empty() ||
                words.find_first_not_of("abcdefghijklmnopqrstuvwxyz,") == std::string_view::npos) {
                pattern = pattern.substr(0, flags);
            }
        }
        // "*." and anything: whatever it matches starts at a dot of the name, inside the key.
        if (pattern.empty() || pattern.substr(0, 2) == "*.") {
            continue;
        }
        // fnmatch() reads '?' as one byte and folds the case of ASCII letters only, where the database
        // reads characters: '*' for '?' and for every byte of another character matches at least as
        // much.
        std::string kept(pattern);
        for (char& c : kept) {
            if (c == '?' || static_cast<unsigned char>(c) >= 0x80) {
                c = '*';
            }
        }
        const size_t slot =
            IsWildcard(kept.front()) ? kAnyFirstByte : Lower(static_cast<unsigned char>(kept.front()));
        // Most such patterns are a name, a start or an end; comparing those directly is much quicker.
        const size_t wildcards = static_cast<size_t>(std::count_if(kept.begin(), kept.end(), IsWildcard));
        Pattern entry{Pattern::Kind::Glob, kept};
        if (wildcards == 0) {
            entry = {Pattern::Kind::Literal, kept};
        } else if (wildcards == 1 && kept.back() == '*') {
            entry = {Pattern::Kind::Prefix, kept.substr(0, kept.size() - 1)};
        } else if (wildcards == 1 && kept.front() == '*') {
            entry = {Pattern::Kind::Suffix, kept.substr(1)};
        }
        m_wholeNamePatterns[slot].push_back(std::move(entry));
    }
}

bool NameTypeKeys::MatchesWholeNamePattern(std::string_view name) const {
    // Letter case is ignored for every pattern: a pattern that minds case matches no more names than
    // this, and a name matched here for nothing only costs one more question to the database.
    const auto matches = [&](const std::vector<Pattern>& patterns) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const Pattern& pattern) { return pattern.Matches(name); });
    };
    return matches(m_wholeNamePatterns[kAnyFirstByte]) ||
           matches(m_wholeNamePatterns[Lower(static_cast<unsigned char>(name.front()))]);
}

std::string NameTypeKeys::KeyOf(std::string_view name) const {
    if (!m_loaded || name.empty() || MatchesWholeNamePattern(name)) {
        return std::string("/").append(name);
    }
    const size_t dot = name.find('.');
    return std::string(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
}

} // namespace platform
