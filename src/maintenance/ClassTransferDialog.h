#pragma once

#include <QString>

class QWidget;

// 调班 of one student: the new class, the term from which (the latest term first) and the date
// (today first). 确定 writes it through ClassTransfers; a refusal is shown and the dialog stays
// open with what was chosen. Returns true when the change was written.
bool transferStudentClass(QWidget* parent, const QString& number);
