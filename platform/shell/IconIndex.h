#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

/// What an icon is wanted for. Files and folders are told apart further by their name alone.
enum class IconKind : uint8_t {
    File,
    Folder,
    FixedDrive,
    RemovableDrive,
    CdromDrive,
    RemoteDrive,
    Computer,
    Desktop,
    Documents,
    RecycleBin,
    Network,
};

/// The system image list as the Qt-free code sees it: icon indices, handed out once per kind of icon
/// and shared by every item and every listing. The GUI installs the real one; without it every kind
/// has a fixed index and no picture.
class IIconIndexService {
public:
    virtual ~IIconIndexService() = default;
    /// Index of the icon for an item; `hostName` is a file's own name (UTF-8), used only to find its
    /// type from the name, never to read the file.
    virtual int IconIndex(IconKind kind, std::string_view hostName) = 0;
};

/// The installed service.
IIconIndexService& IconIndices();
/// Installs a service for the rest of the process (nullptr puts the built-in one back).
void InstallIconIndexService(IIconIndexService* service);

} // namespace platform
