/*
 * Divides a copy or move between plain copying and converting. The plan starts as the whole path
 * list; a check on a worker thread finds the videos that need converting, and the user's answer
 * cancels the plan, leaves it whole, or takes those videos out of `pathList` and into `toConvert`.
 * Converting is a separate call that gives back the folder they went to.
 */
#include "transfer/gui/ConvertOnCopy.h"

#include "platform/FileOperation.h"
#include "platform/PathList.h"
#include "transfer/gui/BesideTheWindow.h"
#include "transfer/gui/ConvertQuestion.h"
#include "transfer/gui/InputBlocker.h"
#include "transfer/gui/OperationRunner.h"
#include "video/ConvertInto.h"
#include "video/CopyCheck.h"

#include <QWidget>

VideoCopyPlan PlanVideoCopy(QWidget* owner, const std::string& pathList, const std::string& target,
                            unsigned wFunc) {
    VideoCopyPlan plan;
    plan.pathList = pathList;
    if ((wFunc != platform::FO_COPY && wFunc != platform::FO_MOVE) || target.empty() || owner == nullptr) {
        return plan;
    }
    const auto split = platform::SplitPathList(pathList.data(), pathList.size());
    if (!split) {
        return plan; // the copy refuses it, and says so
    }
    const std::vector<std::string> entries(split->begin(), split->end());
    std::vector<video::VideoToConvert> videos;
    {
        // The facts of a video on a slow drive take a moment; the window paints meanwhile.
        const InputBlocker blocker(owner);
        // `videos` can be captured by reference because the call returns only after the worker has
        // been joined. Should the check throw, the list stays empty and the copy goes on
        // unchanged.
        RunBesideTheWindow(*owner, [&] { videos = video::VideosTheConsoleWillNotPlay(entries, target); });
    }
    if (videos.empty()) {
        return plan;
    }
    switch (ConvertQuestion().Ask(owner, videos)) {
    case ConvertAnswer::kCancel:
        plan.cancelled = true;
        break;
    case ConvertAnswer::kCopyAsIs:
        break;
    case ConvertAnswer::kConvert:
        for (const video::VideoToConvert& video : videos) {
            plan.toConvert.push_back(video.source);
        }
        // With entries A, B and C and only B to convert, B goes to `toConvert` and the copy keeps
        // A and C.
        plan.pathList = platform::MakePathList(video::EntriesWithout(entries, plan.toConvert));
        break;
    }
    return plan;
}

std::string ConvertWithProgress(QWidget* owner, const std::vector<std::string>& sources,
                                const std::string& target) {
    if (sources.empty()) {
        return {};
    }
    video::ConvertIntoReport report;
    RunWithDialogs(owner, platform::FO_COPY, [&](platform::IFileOperationUi& ui) {
        report = video::ConvertVideosInto(sources, target, ui);
    });
    return report.folder;
}
