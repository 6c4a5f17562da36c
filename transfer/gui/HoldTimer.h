#pragma once

/// Looks at the held title names a few times a second until they are back (see CheckHeldRenames).
void StartHoldTimer();
