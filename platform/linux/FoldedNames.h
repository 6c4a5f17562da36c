#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::host {

/// The names of one folder by their folded form (FoldName), each fold's names once and in byte order.
class FoldedNames {
public:
    void Add(std::string_view name);
    void Remove(std::string_view name);
    void Clear() { m_byFold.clear(); }

    /// `name` itself when it is there, else the first name equal to it ignoring case in byte order;
    /// nullopt when there is none.
    std::optional<std::string> Find(std::string_view name) const;
    /// Every name equal to `name` ignoring case, in byte order.
    std::vector<std::string> Matching(std::string_view name) const;

private:
    std::unordered_map<std::string, std::vector<std::string>> m_byFold;
};

} // namespace platform::host
