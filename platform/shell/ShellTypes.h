#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The shell's vocabulary: result codes, item identifier lists, flags. An identifier list is a run of
// items, each starting with its 16-bit little-endian size `cb` (size field included), ended by a 2-byte
// zero. Callers only ever look at the sizes; what follows them is the shell's business.
namespace platform {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

/// An item identifier list. Deliberately incomplete: lists are byte blocks read through IdBytes().
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

inline const unsigned char* IdBytes(LPCITEMIDLIST list) {
    return reinterpret_cast<const unsigned char*>(list);
}
inline unsigned char* IdBytes(LPITEMIDLIST list) {
    return reinterpret_cast<unsigned char*>(list);
}
/// The 16-bit size of the item that begins at `item`.
inline uint16_t ItemSize(const unsigned char* item) {
    return static_cast<uint16_t>(item[0] | (item[1] << 8));
}
inline void SetItemSize(unsigned char* item, uint16_t cb) {
    item[0] = static_cast<unsigned char>(cb & 0xFF);
    item[1] = static_cast<unsigned char>(cb >> 8);
}

// EnumObjects flags.
constexpr uint32_t SHCONTF_FOLDERS = 0x20;
constexpr uint32_t SHCONTF_NONFOLDERS = 0x40;
constexpr uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;

// GetAttributesOf bits.
constexpr uint32_t SFGAO_FILESYSTEM = 0x40000000;
constexpr uint32_t SFGAO_FOLDER = 0x20000000;

// GetDisplayNameOf flags.
constexpr uint32_t SHGDN_NORMAL = 0;
constexpr uint32_t SHGDN_FORPARSING = 0x8000;

// SHGetFileInfoA flags.
constexpr uint32_t SHGFI_SMALLICON = 0x1;
constexpr uint32_t SHGFI_TYPENAME = 0x400;
constexpr uint32_t SHGFI_DISPLAYNAME = 0x200;
constexpr uint32_t SHGFI_SYSICONINDEX = 0x4000;
constexpr uint32_t SHGFI_PIDL = 0x8;

// Special folders.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PROGRAMS = 2;
constexpr int CSIDL_CONTROLS = 3;
constexpr int CSIDL_PRINTERS = 4;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_FAVORITES = 6;
constexpr int CSIDL_BITBUCKET = 10;
constexpr int CSIDL_MYMUSIC = 13;
constexpr int CSIDL_MYVIDEO = 14;
constexpr int CSIDL_DRIVES = 17;
constexpr int CSIDL_NETWORK = 18;

constexpr size_t MAX_PATH = 260;

/// A name handed back by GetDisplayNameOf.
struct STRRET {
    enum : unsigned { STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2 };
    unsigned uType = STRRET_CSTR;
    char16_t* pOleStr = nullptr; ///< STRRET_WSTR: allocated with the shell allocator, freed by the receiver
    unsigned uOffset = 0;        ///< STRRET_OFFSET: offset of a NUL-terminated string in the item
    char cStr[MAX_PATH] = {};    ///< STRRET_CSTR
};

/// What SHGetFileInfoA fills in.
struct SHFILEINFOA {
    int iIcon = 0;
    uint32_t dwAttributes = 0;
    char szDisplayName[MAX_PATH] = {};
    char szTypeName[80] = {};
};

} // namespace platform
