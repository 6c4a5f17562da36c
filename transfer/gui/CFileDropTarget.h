#pragma once

#include <QPoint>
#include <string>
#include <vector>

class CFileListCtrl;
class QMimeData;

/// The list's drop target: highlights the item under the cursor while files are dragged over the list,
/// and copies dropped files into the folder of that item, or into the location on show.
class CFileDropTarget {
public:
    CFileDropTarget() = default;

    /// Always DROPEFFECT_COPY: whatever is offered, the list takes part in the drag.
    unsigned OnDragEnter(CFileListCtrl* pWnd, const QMimeData* data, unsigned keyState, QPoint point);
    /// The effect to show for the keys held, after moving the highlight; DROPEFFECT_NONE for data
    /// without files.
    unsigned OnDragOver(CFileListCtrl* pWnd, const QMimeData* data, unsigned keyState, QPoint point);
    /// Copies the dropped files, whatever the effect; always true.
    bool OnDrop(CFileListCtrl* pWnd, const QMimeData* data, unsigned dropEffect, QPoint point);
    /// Removes the highlight.
    void OnDragLeave(CFileListCtrl* pWnd);

    /// The item this target has drawn as the drop target, -1 for none.
    int m_dropHiliteItem = -1;

private:
    /// Names the dropped files that no drive letter can name, in one message; true when the user goes
    /// on with the others (Skip), false when nothing is to be copied (Cancel).
    bool CopyTheRest(CFileListCtrl* pWnd, const std::vector<std::string>& unnamed);
    int Highlight(CFileListCtrl* pWnd, int item);
    void Unhighlight(CFileListCtrl* pWnd, int item);
    int HitItem(CFileListCtrl* pWnd, QPoint point) const;
};

/// The MIME type of the file-drop data.
inline constexpr char kUriListMimeType[] = "text/uri-list";
