#pragma once

#include <QDialog>

/// The about box: the icon, the program's name and version, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);

    int DoModal() { return exec(); }
};
