#pragma once

#include <QString>
#include <QVariant>

// The settings file "UserDefault.ini", read and written with the semantics of
// a profile file: one section "UserDefault", keys kept in the order they were
// first written, other lines left as they are, UTF-8.

// Returns the value of key in section "UserDefault" of file (the settings file when
// none is given), trimmed of spaces and cut to 253 characters. When a default is given
// and the key is missing or empty, the default is written and returned.
QString ReadIni(const QString& key, const QVariant& defaultValue = QVariant(), const QVariant& file = QVariant());

// Writes key = value into section "UserDefault"; a failed write is not reported and leaves
// the file as it was. A file it creates is readable by its owner only.
void WriteIni(const QString& key, const QString& value, const QVariant& file = QVariant());

// The application folder with exactly one trailing separator, where the embedded database lies:
// the executable's folder, or the user's data folder where that cannot be written (DataLocations.h).
QString AppPath();

// Tests point the application folder, and with it the settings file, at a folder of their own.
void setAppPathOverride(const QString& folder);

// The settings file: beside the executable, or in the user's configuration folder (DataLocations.h).
QString settingsFilePath();
