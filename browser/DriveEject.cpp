// Ejecting a drive from the list: the held title names go back, the volume is written out and unmounted
// off the window's thread, and the window says whether the stick can be pulled out.
#include "browser/CFileListCtrl.h"
#include "browser/LiveFolder.h"
#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "platform/linux/Eject.h"
#include "platform/shell/ShellFolder.h"
#include "transfer/HeldRenames.h"

#include <QStringList>

namespace {

using platform::host::EjectFailure;
using platform::host::EjectOutcome;

QString DriveName(int driveIndex) {
    const std::string root{static_cast<char>('A' + driveIndex), ':', '\\'};
    platform::SHFILEINFOA info;
    if (platform::SHGetFileInfoA(root.c_str(), 0, &info, sizeof(info), platform::SHGFI_DISPLAYNAME) != 0) {
        return LocationToQString(info.szDisplayName);
    }
    return QString::fromStdString(root.substr(0, 2));
}

QString EjectMessage(const EjectOutcome& outcome, const QString& drive) {
    const QString quoted = QStringLiteral("「%1」").arg(drive);
    switch (outcome.failure) {
    case EjectFailure::None:
        return QStringLiteral("%1は安全に取り外すことができます。").arg(quoted);
    case EjectFailure::Busy: {
        QStringList users;
        for (const std::string& user : outcome.users) {
            users << QString::fromStdString(user);
        }
        const QString who =
            users.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(users.join(QStringLiteral("、")));
        return QStringLiteral("%1を取り出せません。ほかのプログラムが使用中です%"
                              "2。プログラムを閉じてから、もう一度取り出してください。")
            .arg(quoted, who);
    }
    case EjectFailure::NotPermitted:
        return QStringLiteral("%1を取り出せません。取り外す権限がありません。").arg(quoted);
    case EjectFailure::NotMounted:
        return QStringLiteral("%1はマウントされたボリュームではないため、取り出せません。").arg(quoted);
    case EjectFailure::WriteFailed:
        return QStringLiteral("%1を取り出せません。書き込みを完了できません: %2")
            .arg(quoted, QString::fromStdString(outcome.message));
    case EjectFailure::Failed:
        break;
    }
    return QStringLiteral("%1を取り出せません: %2").arg(quoted, QString::fromStdString(outcome.message));
}

} // namespace

bool CFileListCtrl::EjectDrive(int driveIndex) {
    if (m_ejecting) {
        emit StatusText(QStringLiteral("ほかのドライブを取り出しています。終わるまでお待ちください。"));
        return false;
    }
    const QString drive = DriveName(driveIndex);
    const std::optional<platform::VolumeEntry> volume = platform::Volumes().GetVolume(driveIndex);
    if (!volume || !volume->hasMedium || volume->hostFolder.empty()) {
        const QString message = QStringLiteral("「%1」にはディスクがありません。").arg(drive);
        emit StatusText(message);
        emit EjectFinished(false, message);
        return false;
    }
    // The files go back to their own names before the volume goes: a PSP lists only those.
    RestoreHeldRenames();
    emit StatusText(QStringLiteral("「%1」を取り出しています...").arg(drive));
    m_ejecting = true;
    if (m_ejectThread.joinable()) {
        m_ejectThread.join();
    }
    m_ejectThread = std::thread([this, folder = volume->hostFolder, drive] {
        const EjectOutcome outcome = platform::host::EjectVolume(folder);
        QMetaObject::invokeMethod(
            this, [this, outcome, drive] { OnEjected(outcome, drive); }, Qt::QueuedConnection);
    });
    return true;
}

void CFileListCtrl::OnEjected(const platform::host::EjectOutcome& outcome, const QString& drive) {
    m_ejectThread.join();
    m_ejecting = false;
    // The volume leaving is taken in first (the window leaves a folder of it), so that the eject's answer
    // is what the window says last.
    if (outcome.Ejected()) {
        m_liveFolder->DrivesChanged();
        m_liveFolder->Flush();
    }
    const QString message = EjectMessage(outcome, drive);
    emit StatusText(message);
    emit EjectFinished(outcome.Ejected(), message);
}
