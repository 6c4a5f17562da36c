#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// Resource and command identifiers of the application shell, and access to the images and strings
// compiled into the program.

enum : unsigned {
    IDM_ABOUTBOX = 0x0010,
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_MAIN = 102,
    IDR_MAINFRAME = 128,
    IDB_NAV_NORMAL = 142,
    IDB_NAV_HOT = 143,
    IDB_GO_NORMAL = 144,
    IDB_GO_HOT = 145,
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDC_FILE_LIST = 1000,
    ID_ADDRESS_LABEL = 9997,
    IDC_ADDRESS_BOX = 9998,
    ID_NAV_BACK = 10000,
    ID_NAV_FORWARD = 10001,
    ID_NAV_UP = 10002,
    ID_VIEW_FOLDERS = 10003,
    ID_VIEW_MODE = 10004,
    ID_NAV_GO = 10005,
};

// System commands of the window menu.
enum : unsigned {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

/// The application icon in all its sizes; a null icon when the resource is missing.
QIcon LoadIcon(unsigned iconId);
/// A toolbar bitmap strip; a null image when the id is unknown or the resource is missing.
QImage LoadBitmap(unsigned bitmapId);
/// A string of the string table; empty when there is none with that id.
QString LoadString(unsigned stringId);
