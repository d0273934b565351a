#pragma once

#include <QString>
#include <QVariant>

// The settings file "UserDefault.ini", read and written with the semantics of
// a profile file: one section "UserDefault", keys kept in the order they were
// first written, other lines left as they are, UTF-8. A file that is not valid UTF-8
// (an old Windows editor's GBK) is read as GB18030 and rewritten as UTF-8. Each file is
// read once and then again only when it changed on disk; one beyond a megabyte is not read.

constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// The lines of a settings file's bytes: UTF-8, or GB18030 where they are not valid UTF-8
// (*wasConverted then true).
QStringList settingsLines(const QByteArray& bytes, bool* wasConverted = nullptr);

// The key's value in section "UserDefault" of those lines, as ReadIni returns it.
QString settingsValue(const QStringList& lines, const QString& key);

// Why the file (the settings file when none is given) cannot be used, as a message; empty when it can.
QString settingsFileProblem(const QVariant& file = QVariant());

// Returns the value of key in section "UserDefault" of file (the settings file when
// none is given), trimmed of spaces and cut to 253 characters. When a default is given
// and the key is missing or empty, the default is written and returned.
QString ReadIni(const QString& key, const QVariant& defaultValue = QVariant(), const QVariant& file = QVariant());

// Writes key = value into section "UserDefault": the file is replaced by a whole new one, or, when
// that cannot be written (a full disk), stays as it was and false is returned
// (takeSettingsWriteProblem says why). A file it creates is readable by its owner only.
bool WriteIni(const QString& key, const QString& value, const QVariant& file = QVariant());

// Why the last settings write that failed did, as a message, once: empty when none failed since
// it was last taken.
QString takeSettingsWriteProblem();

// The application folder with exactly one trailing separator, where the embedded database lies:
// the executable's folder, or the user's data folder where that cannot be written (DataLocations.h).
QString AppPath();

// Tests point the application folder, and with it the settings file, at a folder of their own.
void setAppPathOverride(const QString& folder);

// The settings file: beside the executable, or in the user's configuration folder (DataLocations.h).
QString settingsFilePath();
