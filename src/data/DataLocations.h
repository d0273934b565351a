#pragma once

#include <QString>

// Where the settings file and the embedded database live. A program whose folder can be written
// (a build tree, a portable copy) keeps both beside its executable; an installed one keeps the
// settings in the user's configuration folder and the database in the user's data folder. A
// settings file that lies beside the executable is used wherever the database goes.
struct DataLocations
{
    QString settingsFile; // full name of "UserDefault.ini"
    QString dataFolder; // the embedded database's folder, with its trailing separator
};

// The rule alone, on the facts given (the tests give their own).
DataLocations chooseDataLocations(const QString& programFolder, bool programFolderWritable,
    const QString& userConfigFolder, const QString& userDataFolder);

// The rule applied to this program: its executable's folder (writable when a file can be
// created there and it is not one of the system's program folders) and the user's folders
// "scorebook" under the configuration and data locations of the desktop.
DataLocations currentDataLocations();
