/*
 * Decodes a page's bytes by the encoding stored beside them.
 */
#include "view/generatedlist.h"

#include "view/listwritertext.h"

QString PageText(const GeneratedList& list)
{
    return PageBytesText(list.pageBytes, list.pageEncoding);
}
