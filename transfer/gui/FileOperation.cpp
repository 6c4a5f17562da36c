// Placeholder until the file operation lands: nothing is copied or deleted yet.
#include "browser/CFileListCtrl.h"

int CFileListCtrl::RunFileOperation(const char*, size_t, const char*, unsigned, unsigned) {
    return 1;
}
