#include "transfer/gui/OperationRunner.h"

#include "transfer/gui/BesideTheWindow.h"
#include "transfer/gui/FileOperationDialogs.h"
#include "transfer/gui/InputBlocker.h"

#include <QTimer>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int kPumpIntervalMs = 50;

struct Begin {
    unsigned wFunc;
    uint64_t totalBytes;
};
struct Update {
    std::string name;
    uint64_t doneBytes;
};
struct End {};
using ProgressEvent = std::variant<Begin, Update, End>;

// The worker's side of the dialogs. Questions wait for the GUI thread's answer; progress is queued,
// and of the updates between two other events only the latest is kept, as the engine reports often.
class WorkerUi final : public platform::IFileOperationUi {
public:
    WorkerUi(QObject* gui, platform::IFileOperationUi& dialogs) : m_gui(gui), m_dialogs(dialogs) {}

    bool Ask(platform::Question kind, std::string_view text) override {
        bool answer = false;
        OnGuiThread([&] { answer = m_dialogs.Ask(kind, text); });
        return answer;
    }

    platform::ErrorAnswer ReportError(std::string_view message, bool canRetry) override {
        auto answer = platform::ErrorAnswer::Cancel;
        OnGuiThread([&] { answer = m_dialogs.ReportError(message, canRetry); });
        return answer;
    }

    void BeginProgress(unsigned wFunc, uint64_t totalBytes) override { Queue(Begin{wFunc, totalBytes}); }

    void UpdateProgress(std::string_view name, uint64_t doneBytes) override {
        std::lock_guard lock(m_mutex);
        m_latest = Update{std::string(name), doneBytes};
    }

    void EndProgress() override { Queue(End{}); }

    bool CancelRequested() override { return m_cancel.load(std::memory_order_relaxed); }

    // GUI thread: hands what the worker reported to the dialogs, and takes the user's Cancel.
    void Pump() {
        std::vector<ProgressEvent> events;
        {
            std::lock_guard lock(m_mutex);
            TakeLatest();
            events.swap(m_events);
        }
        for (auto& event : events) {
            if (auto* begin = std::get_if<Begin>(&event)) {
                m_dialogs.BeginProgress(begin->wFunc, begin->totalBytes);
                m_progressOpen = true;
            } else if (auto* update = std::get_if<Update>(&event)) {
                m_dialogs.UpdateProgress(update->name, update->doneBytes);
            } else {
                m_dialogs.EndProgress();
                m_progressOpen = false;
            }
        }
        if (m_dialogs.CancelRequested()) {
            m_cancel.store(true, std::memory_order_relaxed);
        }
    }

    // GUI thread, after the work: a progress the work left open is closed.
    void Finish() {
        Pump();
        if (m_progressOpen) {
            m_dialogs.EndProgress();
            m_progressOpen = false;
        }
    }

private:
    void Queue(ProgressEvent event) {
        std::lock_guard lock(m_mutex);
        TakeLatest();
        m_events.push_back(std::move(event));
    }

    void TakeLatest() {
        if (m_latest) {
            m_events.push_back(std::move(*m_latest));
            m_latest.reset();
        }
    }

    // The progress so far is shown before the question, so that the question stands in its place.
    template <class Call> void OnGuiThread(Call&& call) {
        QMetaObject::invokeMethod(
            m_gui,
            [&] {
                Pump();
                call();
                Pump();
            },
            Qt::BlockingQueuedConnection);
    }

    QObject* m_gui;
    platform::IFileOperationUi& m_dialogs;
    std::mutex m_mutex;
    std::vector<ProgressEvent> m_events;
    std::optional<Update> m_latest;
    std::atomic<bool> m_cancel{false};
    bool m_progressOpen = false; // GUI thread only
};

} // namespace

void RunWithDialogs(QWidget* owner, unsigned wFunc,
                    const std::function<void(platform::IFileOperationUi&)>& work) {
    ScopedDialogOwner dialogOwner(owner, wFunc);
    InputBlocker blocker(owner);
    QObject gui;
    WorkerUi ui(&gui, FileOperationDialogs());
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, &gui, [&ui] { ui.Pump(); });
    pump.start(kPumpIntervalMs);

    // The work's own records tell what was done.
    RunBesideTheWindow(gui, [&] { work(ui); });
    pump.stop();
    ui.Finish();
}
