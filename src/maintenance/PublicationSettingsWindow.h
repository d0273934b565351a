#pragma once

#include "data/PublicationPolicy.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// What printouts meant for students and parents may show: the school's stage and name, and per
// output (score slips, report cards) scores or levels, the student's own rank and the class mean.
// 保存 stores every choice in one transaction; 取消 drops them.
class PublicationSettingsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PublicationSettingsWindow(QWidget* parent = nullptr);

    // Stores the choices (administrators only) and closes.
    void save();

private:
    struct OutputBoxes
    {
        QComboBox* shown;
        QCheckBox* ownRank;
        QCheckBox* classMean;
    };

    OutputBoxes addOutput(QWidget* parent, const QString& caption, const QString& code);
    void load();
    // Compulsory education shows no rank: the boxes are cleared and disabled.
    void followStage();
    static void showChoice(const OutputBoxes& boxes, const StudentOutputChoice& choice);
    static StudentOutputChoice choiceOf(const OutputBoxes& boxes);

    QComboBox* m_stage;
    QLineEdit* m_schoolName;
    OutputBoxes m_slip {};
    OutputBoxes m_card {};
};
