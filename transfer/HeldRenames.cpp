#include "transfer/HeldRenames.h"

#include "transfer/HoldDecision.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::host::FileAccessWatch;

struct Hold {
    Hold(TitleRenames held, std::unique_ptr<FileAccessWatch> watching,
         std::chrono::steady_clock::time_point now)
        : renames(std::move(held)), watch(std::move(watching)), decision(renames.Entries().size(), now) {}

    TitleRenames renames;
    std::unique_ptr<FileAccessWatch> watch;
    HoldDecision decision;
};

std::unique_ptr<Hold>& Current() {
    static std::unique_ptr<Hold> hold;
    return hold;
}

} // namespace

std::unique_ptr<FileAccessWatch> WatchTitleFiles(const TitleRenames& renames) {
    std::vector<std::string> paths;
    for (const JournalEntry& entry : renames.Entries()) {
        paths.push_back(entry.titlePath);
    }
    return std::make_unique<FileAccessWatch>(paths);
}

void HoldRenames(TitleRenames renames, std::unique_ptr<FileAccessWatch> watch,
                 std::chrono::steady_clock::time_point now) {
    RestoreHeldRenames();
    if (renames.Empty()) {
        return;
    }
    if (!watch) {
        watch = WatchTitleFiles(renames);
    }
    Current() = std::make_unique<Hold>(std::move(renames), std::move(watch), now);
}

void RestoreHeldRenames() {
    // The watch goes first, so that the renames back are not seen as the receiver's doing.
    if (std::unique_ptr<Hold> hold = std::move(Current())) {
        TitleRenames renames = std::move(hold->renames);
        hold.reset();
        renames.Restore();
    }
}

bool HasHeldRenames() {
    return Current() != nullptr;
}

bool CheckHeldRenames(std::chrono::steady_clock::time_point now) {
    Hold* hold = Current().get();
    if (hold == nullptr) {
        return false;
    }
    for (const FileAccessWatch::Event& event : hold->watch->ReadEvents()) {
        switch (event.change) {
        case FileAccessWatch::Change::Opened:
            hold->decision.Opened(event.file, now);
            break;
        case FileAccessWatch::Change::Closed:
            hold->decision.Closed(event.file, now);
            break;
        case FileAccessWatch::Change::Gone:
            hold->decision.Gone(event.file, now);
            break;
        case FileAccessWatch::Change::Lost:
            hold->decision.Lost(now);
            break;
        }
    }
    if (!hold->decision.IsOver(now)) {
        return true;
    }
    RestoreHeldRenames();
    return false;
}

void RestoreAllRenames() {
    RestoreHeldRenames();
    TitleRenames::RestoreAll();
}
