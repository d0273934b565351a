#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QTableWidget;
struct LevelScheme;

// The school's level schemes (their levels, the default, each subject's own) and how 作弊 counts.
// Edits stay in the window until 保存 stores all of them in one transaction; 取消 drops them.
class LevelSettingsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LevelSettingsWindow(QWidget* parent = nullptr);

    // A new scheme, named by the user, starting with the chosen scheme's levels.
    void addScheme();
    void renameScheme();
    // Deletes the chosen scheme unless it is the last one, the default or a subject's.
    void deleteScheme();
    // An empty level below the current one (at the end when none is current).
    void addLevel();
    void deleteLevel();
    // Checks every scheme, stores schemes, subjects and 作弊计零 in one transaction and closes.
    void save();

private:
    struct EditedScheme
    {
        int key = 0; // stays with the scheme through renames; the boxes' item data
        qint64 id = 0; // 0 until stored
        QString name;
        QList<QStringList> levels; // name and lower bound as typed
    };

    void load();
    void showScheme(int index);
    void keepShownLevels();
    // The default box and every subject's box list the schemes again, each keeping its choice.
    void refreshSchemeBoxes();
    int indexOfKey(int key) const;
    bool nameTaken(const QString& name, int exceptIndex) const;
    QStringList subjectsUsing(int key) const;
    QList<LevelScheme> editedSchemes() const;
    QHash<QString, QString> subjectSchemes() const;

    QListWidget* m_schemeList;
    QTableWidget* m_levels;
    QComboBox* m_defaultScheme;
    QTableWidget* m_subjects;
    QCheckBox* m_cheatingAsZero;
    QList<EditedScheme> m_schemes;
    // Stored rows of subjects the school no longer lists, kept while their scheme stays.
    QHash<QString, qint64> m_unlistedSubjects;
    int m_shown = -1;
    int m_nextKey = 1;
};
