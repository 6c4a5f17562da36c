#pragma once

// Title names given to PSP videos around a drag may be kept for a while after the drop, until the
// receiving program has read the files. Anything that touches or shows files puts them back first.

/// Puts back every held rename now; does nothing when none is held.
void RestoreHeldRenames();
