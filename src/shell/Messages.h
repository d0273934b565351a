#pragma once

#include "shell/MessageStyle.h"

#include <QString>
#include <QStringList>

// The product banner: title of every message and input box, text of the about box.
QString GetAppTitle();

// Appends "-" + banner to the caption of every loaded window that does not carry it yet.
void MarkFormCaptions();

// The one message routine: a message box with the banner as its title. Returns the button pressed.
int ShowMsg(const QString& prompt, int style = MsgStyle::Information);

// The first lines of a list for a message, one a line, "……" standing for the rest.
QString listedLines(const QStringList& lines, int shown = 10);

// An input box with the banner as its title; Cancel yields the empty text.
QString InputBox(const QString& prompt, const QString& defaultText = QString());
