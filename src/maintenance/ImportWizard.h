#pragma once

#include "data/Exams.h"
#include "maintenance/ImportColumns.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportRun.h"
#include "maintenance/ImportSource.h"

#include <QDialog>
#include <QSet>

#include <memory>
#include <optional>

class DataCombo;
class ExamBox;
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
class QTimer;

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
    // From the source page: reads the source's header (a text file's encoding found on the way),
    // then the mapping page or straight to the preview.
    void goToNextPage();
    // Reads and classifies every row; nothing is written.
    void buildPreview();
    void importRows();
    void saveRefusedRows();
    // The ticks of the new subjects changed: the rows are classified again.
    void newSubjectsChosen();
    // Stops the step running (reading, classifying or writing: a write then writes nothing).
    void cancel();
    // A step runs on a thread of its own (the window stays live); what it finds is shown once it ends.
    bool isRunning() const { return m_running; }
    // The rows classified and written at a time (tests make it small).
    void setChunkRows(int rows) { m_chunkRows = rows; }

private:
    QWidget* buildSourcePage();
    QWidget* buildMappingPage();
    QWidget* buildPreviewPage();
    ImportSource source() const;
    // Runs a step on a thread of its own (with a connection of its own where it uses the database),
    // the progress bar following it; done runs on this thread once it ended.
    void start(Database* db, ImportRun::Step step, std::function<void()> done);
    void headerRead(const ImportRows& read, const QString& error);
    void previewBuilt(std::unique_ptr<ImportPlan> plan, const QString& error);
    void imported(const ImportWrite& written);
    // A step ended cancelled or failed: what the preview page says, the steps' error shown.
    bool stepFailed(const QString& error);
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
    std::unique_ptr<ImportRun> m_run;
    QTimer* m_progressTimer;
    int m_chunkRows = 0; // 0: the plan's own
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
