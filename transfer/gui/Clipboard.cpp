// The clipboard: the selection's files put there as the desktop's file managers put theirs, and files
// that they, or this window, put there pasted as a drop would copy them. A cut is moved.
#include "browser/CFileListCtrl.h"
#include "platform/FileOperation.h"
#include "platform/UriList.h"
#include "platform/Volumes.h"
#include "platform/linux/OperationTexts.h"
#include "psp/PathHelpers.h"
#include "transfer/ClipboardFiles.h"
#include "transfer/DropList.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/FileOperationDialogs.h"
#include "transfer/gui/SelectedRows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace {

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// What the clipboard offers of the formats that can name files.
ClipboardOffer TakeOffer(const QMimeData& data) {
    ClipboardOffer offer;
    const auto take = [&data](const char* type) -> std::optional<std::string> {
        if (!data.hasFormat(QString::fromLatin1(type))) {
            return std::nullopt;
        }
        return data.data(QString::fromLatin1(type)).toStdString();
    };
    offer.gnomeCopiedFiles = take(kGnomeCopiedFilesType);
    offer.uriList = take(kUriListMimeType);
    offer.kdeCutSelection = take(kKdeCutSelectionType);
    if (data.hasText()) {
        offer.text = data.text().toStdString();
    }
    return offer;
}

std::optional<ClipboardFiles> ClipboardContent() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr ? ReadClipboardFiles(TakeOffer(*data)) : std::nullopt;
}

// True when the clipboard still holds the files of `offer`: nobody has put anything else there since.
bool StillOffers(const ClipboardOffer& offer) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return false;
    }
    const ClipboardOffer now = TakeOffer(*data);
    return now.gnomeCopiedFiles == offer.gnomeCopiedFiles && now.uriList == offer.uriList &&
           now.kdeCutSelection == offer.kdeCutSelection;
}

// Names the files no drive letter can name, as a drop does; true when the user goes on without them.
bool PasteTheRest(QWidget* owner, unsigned wFunc, const std::vector<std::string>& unnamed) {
    ScopedDialogOwner dialogOwner(owner, wFunc);
    return FileOperationDialogs().ReportError(platform::host::texts::DroppedFilesLeftOut(unnamed), false) !=
           platform::ErrorAnswer::Cancel;
}

} // namespace

bool SelectionIsFiles(const CFileListCtrl& list); // ContextMenu.cpp

void CFileListCtrl::CopySelectionToClipboard(bool cut) {
    const std::vector<int> rows = SelectedRows(*selectionModel());
    if (rows.empty()) {
        return;
    }
    const bool files = SelectionIsFiles(*this);
    if (cut && (!files || CurrentFolderPath().empty())) {
        return;
    }
    // The names the list shows, a video's title among them, as text for any program.
    QStringList shown;
    for (int row : rows) {
        shown << m_model->index(row).data().toString();
    }
    auto* data = new QMimeData;
    data->setText(shown.join(QLatin1Char('\n')));
    if (files) {
        // Files still under their titles for a receiver would be named by names they do not bear.
        RestoreHeldRenames();
        const std::string list = SelectedPathList();
        const std::string uris = platform::PathListToUriList(list.data(), list.size());
        if (!uris.empty()) {
            data->setData(QString::fromLatin1(kUriListMimeType), Bytes(uris));
            data->setData(QString::fromLatin1(kGnomeCopiedFilesType), Bytes(MakeGnomeCopiedFiles(uris, cut)));
            data->setData(QString::fromLatin1(kKdeCutSelectionType), Bytes(MakeKdeCutSelection(cut)));
        }
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

bool CFileListCtrl::ClipboardHasFiles() const {
    return ClipboardContent().has_value();
}

void CFileListCtrl::PasteFromClipboard(const std::string& target) {
    const std::string folder = target.empty() ? CurrentFolderPath() : target;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (folder.empty() || data == nullptr) {
        return;
    }
    const ClipboardOffer offer = TakeOffer(*data);
    const std::optional<ClipboardFiles> files = ReadClipboardFiles(offer);
    if (!files) {
        return;
    }
    const unsigned wFunc = files->cut ? platform::FO_MOVE : platform::FO_COPY;
    std::vector<std::string> unnamed;
    const std::string paths = MakeDropPathList(files->hostPaths, folder, &unnamed);
    if (!unnamed.empty() && !PasteTheRest(window(), wFunc, unnamed)) {
        return;
    }
    if (paths[0] == '\0') {
        return; // every file lies in the folder already
    }
    RunFileOperation(paths.data(), paths.size(), folder.c_str(), wFunc, platform::FOF_ALLOWUNDO);
    // As the desktop's file managers do: cut files are pasted once; they are not where they were.
    if (files->cut && StillOffers(offer)) {
        QGuiApplication::clipboard()->clear();
    }
}
