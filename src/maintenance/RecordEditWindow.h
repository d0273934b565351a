#pragma once

#include "data/Accounts.h"
#include "data/Exams.h"
#include "data/ScoreChanges.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class AccountEditPart;
class ExamBox;
class QLabel;
class QPushButton;
class StudentEditPart;
struct NamingRows;
struct StoredScore;
struct RecordField;
struct RecordKind;

// The edit window of one record kind. With a record selector (" ID=n") in its Tag it loads
// that row when shown; 保存 rewrites it, 删除 deletes it, 添加 inserts the shown values. With an
// empty Tag it starts empty in new-record mode, 保存 and 删除 disabled. A statement that fails is
// reported and leaves the window open with what the user typed.
class RecordEditWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
public:
    explicit RecordEditWindow(const RecordKind& kind, QWidget* parent = nullptr);
    ~RecordEditWindow() override;

    QString Tag() const { return m_tag; }
    void setTag(const QString& selector) { m_tag = selector; }
    const RecordKind& kind() const { return m_kind; }

    // Validates the fields and, when they pass, takes their trimmed texts as the values.
    bool fieldsAreValid();

public slots:
    void saveRecord();
    void addNewRecord();
    void deleteRecord();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadRecord();
    // The buttons' row at the foot of the window, with the kind's own buttons that are shown.
    void placeButtonRow();
    // Hides 添加, 保存 and 删除 where the logged-in account may not write this kind.
    void showWritesOfRole();
    // Why the logged-in account may not write a school record of this kind ("" where it may).
    QString schoolRecordRefusal() const;
    // Why the record as stored may not be rewritten: schoolRecordRefusal's, or a student who has left.
    QString recordRefusal(const QStringList& stored) const;
    // The record opens read-only, the reason below the buttons.
    void showReadOnly(const QString& reason);
    // Why the logged-in account may not delete the selected account (asked before the question).
    QString accountDeleteRefusal() const;
    // The account as typed, for Accounts::write.
    AccountRecord typedAccount(qint64 id) const;
    // The stored texts of the record the Tag selects, in field order; false when it is gone.
    bool readStored(QStringList* texts) const;
    // Rewrites the record if it is still as loaded; otherwise tells the user and lets them
    // choose. True when the record was written.
    bool saveOverStored();
    void addRecord();
    // Adds a score, or overwrites the stored one for its student, subject and term once the
    // user has agreed to overwrite exactly the score that is stored at the time of writing.
    void addScore();
    void insertRecord();
    void afterInsert();
    // The values as stored: a secret value becomes its hash.
    QStringList storedValues() const;
    // Whether a field keeps its stored value (a password left empty in edit mode).
    bool keepsStored(int field) const;
    QList<int> keptFields() const;
    // The refusal naming another record that already holds the unique field's value (a changed
    // one when saving); empty when there is none.
    QString duplicateRefusal(bool adding) const;
    // The kind's own rule on the values (an exam's term, name and scores; a score's exam, kept in
    // m_writeExam); stored is the record as stored, empty when adding. Sets focus to the control the
    // refusal is about.
    QString ruleRefusal(const QStringList& stored, QWidget** focus);
    // The score's exam as the exam box chooses it in the typed term, read again inside the write: the
    // term's main exam made as 期末 where the term has none. 0 when the chosen exam is gone or no longer
    // of that term. now holds the exams as read.
    qint64 chosenExam(ExamCatalog* now) const;
    // The stored rows of the typed student, subject and term in the score's exam, by ID; empty when
    // none is stored.
    QList<StoredScore> storedScores(const ExamCatalog& now) const;
    // The score's key as typed, in the exam the write resolved.
    ScoreKey typedKey() const;
    // The key of a stored row as readStored gives it: a row without an exam is its term's main exam's.
    ScoreKey storedKey(const QStringList& stored) const;
    static QString storedValue(const QStringList& stored);
    // Writes the changes as one batch through the one write path in the open transaction, or with
    // checkOnly only asks whether it would be refused; the refusal (a lock), empty when written.
    QString writeScores(ScoreSource source, const QList<ScoreChange>& changes, bool checkOnly = false) const;
    // Deletes the selected score as it is stored now; the refusal, empty when deleted or already gone.
    QString deleteStoredScore() const;
    // Why a student's class may not change by 保存 (they have history rows: 调班 records it); "" where it may.
    QString studentClassRefusal(const QStringList& stored) const;
    // What the kind's rule writes beside the record (the term's other main exam unmarked).
    QStringList ruleStatements(bool adding) const;
    // Why the kind's rule keeps the record from being deleted (an exam's scores).
    QString ruleDeleteRefusal() const;
    // The number of the selected record (" ID=n"); 0 in new-record mode.
    qint64 selectedId() const;
    void refuse(const QString& refusal, QWidget* focus);
    // Rows of other tables naming the record by its unique field's value; none where another record
    // holds the same value (they name that one as well). With owned false, its own settings are left out.
    QList<NamingRows> rowsNaming(const QString& name, bool owned) const;
    bool nameIsShared(const QString& name) const;
    // Whether other tables name records of this kind (by its unique field).
    bool isNamedElsewhere() const;
    const RecordField& keyField() const;
    QString renameQuestion(const QList<NamingRows>& following) const;
    QString deleteRefusal(const QString& name, const QList<NamingRows>& naming) const;
    // The stored value of the unique field; empty in new-record mode or when the record is gone.
    QString storedName() const;

    const RecordKind& m_kind;
    QList<QWidget*> m_controls; // Text2 … in field order
    ExamBox* m_examBox = nullptr; // the score's exam
    AccountEditPart* m_account = nullptr; // an account's role and scope
    StudentEditPart* m_student = nullptr; // a student's 调班 and class history
    ExamCatalog m_exams; // the terms' exams, read when the window is shown
    qint64 m_writeExam = 0; // the score's exam as the write resolved it
    ExamCatalog m_writeExams; // the exams as the write read them
    QWidget* m_firstField = nullptr; // the first field in the layout's reading order
    QLabel* m_readOnlyNote = nullptr; // why the record is read-only (a student who has left)
    QPushButton* cmdClose;
    QPushButton* cmdAddNew;
    QPushButton* cmdSave;
    QPushButton* cmdDelData;
    QString m_tag;
    QStringList m_values;
    QStringList m_loaded; // the record's stored texts when it was loaded
    bool m_saving = false; // 保存 is at work (not 添加)
    bool m_managesSchool = false; // the account's scope as the window was shown
};
