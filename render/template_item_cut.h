#pragma once

#include <QString>

namespace lumivex {

class TextTable;
struct RenderSession;

// What a song or lyric file inside a template package needs to be cut out once into
// the program folder's cache: the used and selection lists of its window, the
// package list holding its offset and size, the cache folder and a word for the log.
struct TemplateItemLists {
    const TextTable& used;
    const TextTable& selection;
    const TextTable& packageItems;
    const char* cacheFolder;
    const char* what;
};

// Cuts row `row`'s file out of its template package unless the cache holds it already.
// Problems are logged and the render goes on without the file.
void CutOutTemplateItem(RenderSession& s, const TemplateItemLists& lists, int row);

} // namespace lumivex
