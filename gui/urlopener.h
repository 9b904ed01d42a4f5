#pragma once
// The one way the program hands an address to the system: web pages, mail links, local help pages and
// exported files open through the desktop's own handler, never through a command line built from text.

#include <QUrl>
#include <functional>

// Opens `url` with the system's handler; false when none took it.
bool OpenUrl(const QUrl& url);

// Replaces the handler (tests record the addresses instead of starting a browser); an empty function
// restores the system's.
using UrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);
