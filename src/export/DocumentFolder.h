#pragma once

#include "export/PrintDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A document that goes into a file of its own; `name` is made safe and given ".pdf".
struct NamedDocument
{
    QString name;
    PrintDocument document;
};

// Told before each document is written (how many are written, how many there are); false stops.
using FolderProgress = std::function<bool(int written, int count)>;

struct FolderWriteResult
{
    QStringList written; // the paths written, each file whole
    bool stopped = false;
    QString failedPath; // the file that could not be written, where one could not
    QString problem; // why, in Chinese
};

// The files the documents go to in the folder: their safe names, kept apart with " (2)" … where two
// come out the same.
QStringList documentPaths(const QList<NamedDocument>& documents, const QString& folder);

// Writes one PDF a document into the folder, each whole or not at all (files of those names are
// replaced); stops at the first that cannot be written, leaving those written before it.
FolderWriteResult writeDocumentsToFolder(
    const QList<NamedDocument>& documents, const QString& folder, const FolderProgress& progress = {});

// Why nothing can be written in the folder (it is missing or not writable), in Chinese, or empty.
QString folderProblem(const QString& folder);

// The user picks a folder (through the gateway's folder dialog), agrees to replace files of the
// same names there, and the documents are written with a progress whose 取消 stops them; a summary
// says how many were written, or why the folder or a file could not be. Returns the number written.
int exportDocumentsToFolder(const QList<NamedDocument>& documents, const QString& what);
