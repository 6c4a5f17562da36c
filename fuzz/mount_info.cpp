// Arbitrary text as the kernel's mount table. Every record must have its fields, lines must parse
// independently of each other, and a record written out with the kernel's escapes must read back as
// it was.
#include "platform/linux/MountInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::host::DecodeMountField;
using platform::host::MountRecord;
using platform::host::ParseMountInfo;

bool Same(const MountRecord& a, const MountRecord& b) {
    return a.major == b.major && a.minor == b.minor && a.root == b.root && a.mountPoint == b.mountPoint &&
           a.fsType == b.fsType && a.source == b.source;
}

bool Same(const std::vector<MountRecord>& a, const std::vector<MountRecord>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// The kernel's escaping of a field: octal for the separators and the backslash; every other control
// byte and all bytes above 0x7E as well, which the decoder must take back just the same.
std::string Encode(std::string_view field) {
    std::string out;
    for (char c : field) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == '\\' || byte >= 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

void CheckRecords(std::string_view text, const std::vector<MountRecord>& records) {
    size_t lines = 1;
    for (char c : text) {
        lines += c == '\n';
    }
    if (records.size() > lines) {
        __builtin_trap();
    }
    for (const MountRecord& record : records) {
        if (record.root.empty() || record.mountPoint.empty() || record.fsType.empty() ||
            record.source.empty()) {
            __builtin_trap();
        }
    }
}

// Splits the input at its first newline and checks that the halves parse as the whole does.
void CheckLinesIndependent(std::string_view text, const std::vector<MountRecord>& whole) {
    size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
        return;
    }
    std::vector<MountRecord> joined = ParseMountInfo(text.substr(0, newline));
    for (MountRecord& record : ParseMountInfo(text.substr(newline + 1))) {
        joined.push_back(std::move(record));
    }
    if (!Same(joined, whole)) {
        __builtin_trap();
    }
}

// Cuts the input into four fields and writes them as one escaped line with optional fields.
void CheckRoundTrip(std::string_view text) {
    MountRecord record;
    record.major = static_cast<unsigned>(text.size() * 7);
    record.minor = static_cast<unsigned>(text.size() % 256);
    std::string_view fields[4];
    for (size_t i = 0; i < 4; ++i) {
        size_t cut = text.find('\x01');
        fields[i] = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    }
    for (std::string_view field : fields) {
        if (field.empty()) {
            return;
        }
        if (DecodeMountField(Encode(field)) != field) {
            __builtin_trap();
        }
    }
    record.root = std::string(fields[0]);
    record.mountPoint = std::string(fields[1]);
    record.fsType = std::string(fields[2]);
    record.source = std::string(fields[3]);
    std::string line = "36 35 " + std::to_string(record.major) + ":" + std::to_string(record.minor) + " " +
                       Encode(record.root) + " " + Encode(record.mountPoint) +
                       " rw,noatime master:1 shared:7 - " + Encode(record.fsType) + " " +
                       Encode(record.source) + " rw,errors=continue\n";
    std::vector<MountRecord> parsed = ParseMountInfo(line);
    if (parsed.size() != 1 || !Same(parsed[0], record)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<MountRecord> records = ParseMountInfo(text);
    CheckRecords(text, records);
    CheckLinesIndependent(text, records);
    CheckRoundTrip(text);
    // A decoded field is never longer than the field, and text without escapes decodes to itself.
    std::string decoded = DecodeMountField(text);
    if (decoded.size() > text.size() || (text.find('\\') == std::string_view::npos && decoded != text)) {
        __builtin_trap();
    }
    return 0;
}
