#pragma once

// Connects SystemShell to the page: web pages open in a new tab of the browser (window.open,
// without a handle back to the game), only for http and https addresses; the browser
// tells no account name, so the signed-in name is empty.
void installWebShell();
