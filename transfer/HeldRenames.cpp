#include "transfer/HeldRenames.h"

// Placeholder until the drag source holds renames: there is never anything to put back.
void RestoreHeldRenames() {}
