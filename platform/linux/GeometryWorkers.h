#pragma once

#include "platform/Volumes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::host {

/// Free-space questions answered on worker threads within a time limit, for folders whose server may
/// not answer at all. A worker stays for the next question once it has answered; one held up by a
/// server that does not answer keeps only that question, and the next question gets another worker,
/// so that one dead server never holds up the others. A folder whose last question is still
/// unanswered is not asked again until it is answered, and one answered less than `fresh` ago gets
/// that answer again.
class GeometryWorkers {
public:
    using Ask = std::function<std::optional<DiskGeometry>(const std::string& folder)>;

    GeometryWorkers(Ask ask, std::chrono::milliseconds fresh);
    /// Idle workers end; busy ones end once their answer comes.
    ~GeometryWorkers();
    GeometryWorkers(const GeometryWorkers&) = delete;
    GeometryWorkers& operator=(const GeometryWorkers&) = delete;

    /// The answer for a folder; nullopt when it fails, when no answer comes within `limit`, or when
    /// the folder's last question is still unanswered.
    std::optional<DiskGeometry> Question(const std::string& folder, std::chrono::milliseconds limit);
    /// How many worker threads these workers have started.
    int Started() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform::host
