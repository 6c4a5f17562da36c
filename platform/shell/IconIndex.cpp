/*
 * Keeps the icon service in use, at first a built-in one whose index is the kind's enum value.
 */
#include "platform/shell/IconIndex.h"

namespace platform {
namespace {

class FixedIconIndices final : public IIconIndexService {
public:
    int IconIndex(IconKind kind, std::string_view) override { return static_cast<int>(kind); }
};

FixedIconIndices g_fixedIcons;
IIconIndexService* g_iconService = &g_fixedIcons;

} // namespace

IIconIndexService& IconIndices() {
    return *g_iconService;
}

void InstallIconIndexService(IIconIndexService* service) {
    // The service is not owned and must live as long as it is installed.
    g_iconService = service != nullptr ? service : &g_fixedIcons;
}

} // namespace platform
