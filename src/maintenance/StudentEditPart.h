#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QPushButton;
class QWidget;

// The student edit window's part beyond its fields: 调班… for an administrator, opening the same
// dialog as the student list, and 班级记录…, the student's class history. Offered only for a stored
// student; the window shows the class a change left them in.
class StudentEditPart : public QObject
{
    Q_OBJECT
public:
    explicit StudentEditPart(QWidget* window);

    // The stored student the window shows (学生信息.ID, 学号 as stored): the buttons are offered, 调班…
    // to an account that manages the school (the write checks again).
    void load(qint64 id, const QString& number, bool managesSchool);
    // A new, unsaved record: nothing to offer.
    void clear();
    // The part's buttons, to stand in the window's button row.
    QList<QPushButton*> buttons() const;

public slots:
    void transferClass();
    void showHistory();

signals:
    // The student's class changed (a 调班 written).
    void classChanged(const QString& className);

private:
    QString currentClass() const;

    QWidget* m_window;
    QPushButton* m_transfer;
    QPushButton* m_history;
    qint64 m_id = 0; // 0 while no stored student is shown
    QString m_number;
};
