#pragma once

#include <QString>

// The import's readers on the files that cost them most: workbooks whose XML holds comments,
// instructions, CDATA and tokens of tens or hundreds of megabytes, odd row numbers and many
// tiny shared strings; text files of one line of separators or one quoted field. Each case's
// time and peak memory are printed beside its bound. The files are written in folder.
void benchReaders(const QString& folder);
