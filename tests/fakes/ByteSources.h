#pragma once

#include "platform/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <string>

// Byte sources that behave as files opened without a look at what they are. Header-only, so that the
// fuzzers can use them without the test library.
namespace fakes {

/// Bytes that tell their size only once a read has met their end, or when asked (which is counted),
/// as a file opened without fstat does. Reads are counted too.
class LateSizeSource final : public platform::IByteSource {
public:
    explicit LateSizeSource(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::optional<uint64_t> Size() override {
        ++sizeQuestions;
        return m_bytes.size();
    }
    std::optional<uint64_t> KnownSize() override {
        return m_endMet ? std::optional<uint64_t>(m_bytes.size()) : std::nullopt;
    }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override {
        ++reads;
        if (offset >= m_bytes.size()) {
            m_endMet = true;
            return 0;
        }
        const size_t n = std::min<uint64_t>(count, m_bytes.size() - offset);
        std::memcpy(buffer, m_bytes.data() + offset, n);
        m_endMet = m_endMet || n < count;
        return static_cast<long long>(n);
    }

    int reads = 0;
    int sizeQuestions = 0;

private:
    std::string m_bytes;
    bool m_endMet = false;
};

/// What is no file: every read is full and repeats `pattern` without end, and the size cannot be had
/// (a character device). After `kGiveUp` reads it fails, so that a reader that would read on for ever
/// ends and shows how often it read.
class EndlessSource final : public platform::IByteSource {
public:
    explicit EndlessSource(std::string pattern) : m_pattern(std::move(pattern)) {}

    std::optional<uint64_t> Size() override { return std::nullopt; }
    std::optional<uint64_t> KnownSize() override { return std::nullopt; }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override {
        if (++reads > kGiveUp) {
            return -1;
        }
        auto* out = static_cast<char*>(buffer);
        for (size_t i = 0; i < count; ++i) {
            out[i] = m_pattern[(offset + i) % m_pattern.size()];
        }
        return static_cast<long long>(count);
    }

    static constexpr int kGiveUp = 1000;
    int reads = 0;

private:
    std::string m_pattern;
};

} // namespace fakes
