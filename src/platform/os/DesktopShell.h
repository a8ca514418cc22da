#pragma once

// Connects the game's requests of the system to this desktop: web pages open with
// xdg-open started directly (no shell), and the user's name comes from the account.
void installDesktopShell();
