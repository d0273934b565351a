#pragma once

#include "data/Exams.h"
#include "maintenance/ImportColumns.h"
#include "maintenance/ImportSource.h"

#include <QDialog>
#include <QSet>

#include <memory>
#include <optional>

class DataCombo;
class ExamBox;
class ImportPlan;
class ImportPreviewModel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;

// What a wizard imports: students (学号, 姓名, 所属班级), scores in either layout, or teaching
// assignments (教师, 班级, 科目, 学期).
enum class ImportTarget { Students, Scores, Assignments };

// Imports students, scores or teaching assignments from a workbook, a CSV file or pasted text:
// choose the source (and for scores the layout; for a class sheet its term and exam), match the
// columns where the headers differ, then a preview of every row; only 导入 writes, in one
// transaction. Refused rows can be saved as a workbook.
class ImportWizard : public QDialog
{
    Q_OBJECT
public:
    explicit ImportWizard(ImportTarget target, QWidget* parent = nullptr);
    ~ImportWizard() override;

    ImportKind kind() const;
    const ImportPlan* plan() const { return m_plan.get(); }

    void chooseFile();
    // From the source page: reads the source once (progress shown, cancellable), then the
    // mapping page or straight to the preview.
    void goToNextPage();
    // Classifies every row read; nothing is written.
    void buildPreview();
    void importRows();
    void saveRefusedRows();
    // The ticks of the new subjects changed: the rows are classified again.
    void newSubjectsChosen();
    void cancel() { m_cancelled = true; }

private:
    QWidget* buildSourcePage();
    QWidget* buildMappingPage();
    QWidget* buildPreviewPage();
    ImportSource source() const;
    // Reads the whole source into m_rows on the preview page; false (and said) when it was
    // cancelled or could not be read.
    bool readSource();
    void setRunning(bool running);
    void showCounts();
    // The columns left out and the new subjects offered, with their ticks.
    void showColumns();
    // The exam box lists the exams of the class sheet's term, the main exam chosen.
    void showExamsOfTerm();

    ImportTarget m_target;
    QStackedWidget* m_pages;
    QLineEdit* txtFile;
    QPlainTextEdit* txtPaste;
    QComboBox* cboSheet;
    QComboBox* cboLayout;
    DataCombo* cboTerm;
    ExamBox* cboExam;
    std::optional<ExamCatalog> m_exams; // read once for the exam box, again before each preview
    QCheckBox* chkCreate;
    QComboBox* cboEncoding;
    QGridLayout* m_mappingGrid;
    QList<QComboBox*> m_mappingCombos;
    QComboBox* m_examColumnBox = nullptr; // the long layout's optional 考试 column
    QLabel* lblCounts;
    QLabel* lblEncoding;
    QLabel* lblColumns;
    QLabel* lblNewSubjects;
    QListWidget* lstNewSubjects;
    QTableView* m_preview;
    QProgressBar* m_progress;
    QPushButton* cmdCancel;
    QPushButton* cmdImport;
    QPushButton* cmdSaveRefused;

    ImportPreviewModel* m_previewModel;
    std::unique_ptr<ImportPlan> m_plan;
    ImportRows m_rows;
    QStringList m_headers;
    QList<int> m_columns;
    // The columns the user chose on the mapping page, for the fields and headers they were chosen
    // for: going back and on again with the same source offers them again.
    QString m_mappingKey;
    QString m_chosenKey;
    QList<int> m_chosenColumns;
    int m_examColumn = -1; // -1: each row's term's main exam
    int m_chosenExamColumn = -1;
    bool m_mapped = false; // the preview was reached through the mapping page
    // The new subjects ticked: they stay ticked when the source is read again (上一步, 下一步).
    QSet<QString> m_chosenSubjects;
    bool m_cancelled = false;
    bool m_running = false;
};
