#include "shell/BusyCursor.h"

#include <QApplication>

namespace {
// A cursor needs a GUI application: the command-line tool and some tests run the same code without one.
bool hasCursor() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

BusyCursor::BusyCursor()
    : m_shown(hasCursor())
{
    if (m_shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (m_shown)
        QApplication::restoreOverrideCursor();
}
