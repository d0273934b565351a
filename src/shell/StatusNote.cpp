#include "shell/StatusNote.h"

namespace {

QString g_note;
std::function<void(const QString&)> g_sink;

} // namespace

void showStatusNote(const QString& text)
{
    g_note = text;
    if (g_sink)
        g_sink(text);
}

QString currentStatusNote() { return g_note; }

void setStatusNoteSink(std::function<void(const QString&)> sink)
{
    g_sink = std::move(sink);
    if (g_sink && !g_note.isEmpty())
        g_sink(g_note);
}
