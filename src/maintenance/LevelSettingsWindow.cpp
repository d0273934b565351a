#include "maintenance/LevelSettingsWindow.h"

#include "data/Database.h"
#include "data/LevelSchemes.h"
#include "data/SchoolSettings.h"
#include "data/SubjectOrder.h"
#include "maintenance/SaveCancelButtons.h"
#include "maintenance/TableRowMove.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

constexpr int kNoOwnScheme = 0; // a subject's box: the school's default

QPushButton* addButton(
    QWidget* parent, QBoxLayout* row, const char* name, const char* caption, const std::function<void()>& action)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, [action] { guarded(action); });
    row->addWidget(button);
    return button;
}

// A bound as typed: a number, "%" after it allowed; anything else is no number (refused by the check).
double typedPercent(QString text)
{
    text = text.trimmed();
    if (text.endsWith(u'%') || text.endsWith(u'％'))
        text.chop(1);
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : std::nan("");
}

int keyOfBox(const QComboBox* box) { return box->currentData().toInt(); }

} // namespace

LevelSettingsWindow::LevelSettingsWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLevelSettings"));
    setWindowTitle(QStringLiteral("等级与成绩标记设置"));

    auto* schemesBox = new QGroupBox(QStringLiteral("等级方案"), this);
    m_schemeList = new QListWidget(schemesBox);
    m_schemeList->setObjectName(QStringLiteral("lstSchemes"));
    auto* schemeButtons = new QHBoxLayout;
    addButton(this, schemeButtons, "cmdAddScheme", "添加方案", [this] { addScheme(); });
    addButton(this, schemeButtons, "cmdRenameScheme", "重命名", [this] { renameScheme(); });
    addButton(this, schemeButtons, "cmdDeleteScheme", "删除方案", [this] { deleteScheme(); });
    schemeButtons->addStretch();

    m_levels = new QTableWidget(0, 2, schemesBox);
    m_levels->setObjectName(QStringLiteral("gridLevels"));
    m_levels->setHorizontalHeaderLabels({ QStringLiteral("等级名称"), QStringLiteral("下限（满分的%）") });
    m_levels->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_levels->verticalHeader()->hide();
    auto* levelButtons = new QHBoxLayout;
    addButton(this, levelButtons, "cmdAddLevel", "添加等级", [this] { addLevel(); });
    addButton(this, levelButtons, "cmdDeleteLevel", "删除等级", [this] { deleteLevel(); });
    addButton(this, levelButtons, "cmdLevelUp", "上移(&U)", [this] { moveCurrentTableRow(m_levels, -1); });
    addButton(this, levelButtons, "cmdLevelDown", "下移(&D)", [this] { moveCurrentTableRow(m_levels, 1); });
    levelButtons->addStretch();
    auto* rule = new QLabel(
        QStringLiteral("从高到低排列；分数达到满分的该百分比即为该等级，最低一级的下限为 0。"), schemesBox);
    rule->setObjectName(QStringLiteral("lblLevelRule"));
    rule->setWordWrap(true);

    m_defaultScheme = new QComboBox(schemesBox);
    m_defaultScheme->setObjectName(QStringLiteral("cboDefaultScheme"));
    auto* defaultLabel = new QLabel(QStringLiteral("学校默认方案(&M):"), schemesBox);
    defaultLabel->setBuddy(m_defaultScheme);

    auto* schemesLayout = new QVBoxLayout(schemesBox);
    schemesLayout->addWidget(m_schemeList, 2);
    schemesLayout->addLayout(schemeButtons);
    schemesLayout->addWidget(m_levels, 3);
    schemesLayout->addLayout(levelButtons);
    schemesLayout->addWidget(rule);
    auto* defaultRow = new QHBoxLayout;
    defaultRow->addWidget(defaultLabel);
    defaultRow->addWidget(m_defaultScheme, 1);
    schemesLayout->addLayout(defaultRow);

    auto* subjectsBox = new QGroupBox(QStringLiteral("科目的等级方案"), this);
    m_subjects = new QTableWidget(0, 2, subjectsBox);
    m_subjects->setObjectName(QStringLiteral("gridSubjectSchemes"));
    m_subjects->setHorizontalHeaderLabels({ QStringLiteral("科目名称"), QStringLiteral("等级方案") });
    m_subjects->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_subjects->verticalHeader()->hide();
    m_subjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(subjectsBox))->addWidget(m_subjects);

    auto* marksBox = new QGroupBox(QStringLiteral("成绩标记"), this);
    m_cheatingAsZero = new QCheckBox(QStringLiteral("作弊按 0 分计入统计"), marksBox);
    m_cheatingAsZero->setObjectName(QStringLiteral("chkCheatingAsZero"));
    auto* cheatingHint = new QLabel(QStringLiteral("不选时，作弊与缺考一样不计分数，统计中列为缺考。"), marksBox);
    cheatingHint->setObjectName(QStringLiteral("lblCheatingHint"));
    auto* marksLayout = new QVBoxLayout(marksBox);
    marksLayout->addWidget(m_cheatingAsZero);
    marksLayout->addWidget(cheatingHint);

    QDialogButtonBox* buttons = saveCancelButtons(this, [this] { save(); });

    // The schemes beside the subjects that use them; the marks below both.
    auto* schemesAndSubjects = new QHBoxLayout;
    schemesAndSubjects->addWidget(schemesBox, 1);
    schemesAndSubjects->addWidget(subjectsBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(schemesAndSubjects, 1);
    layout->addWidget(marksBox);
    layout->addWidget(buttons);
    resize(780, 620);

    connect(m_schemeList, &QListWidget::currentRowChanged, this, [this](int row) {
        keepShownLevels();
        showScheme(row);
    });
    guarded([this] { load(); });
}

void LevelSettingsWindow::load()
{
    const LevelSchemes stored = LevelSchemes::read(gCurrentDb.get());
    int defaultKey = 0;
    QHash<qint64, int> keyOfId;
    for (const LevelScheme& s : stored.schemes()) {
        EditedScheme e { m_nextKey++, s.id, s.name, {} };
        for (const LevelScheme::Level& l : s.levels)
            e.levels << QStringList { l.name, QString::number(l.lowerPercent, 'g', 15) };
        if (&s == &stored.defaultScheme())
            defaultKey = e.key;
        keyOfId.insert(s.id, e.key);
        m_schemes << e;
    }
    QHash<QString, qint64> own = stored.subjectSchemes();
    const SubjectOrder order = SubjectOrder::read(gCurrentDb.get());
    for (const QString& subject : order.subjects()) {
        const int row = m_subjects->rowCount();
        m_subjects->insertRow(row);
        m_subjects->setItem(row, 0, new QTableWidgetItem(subject));
        auto* box = new QComboBox(m_subjects);
        box->setObjectName(QStringLiteral("cboSubjectScheme"));
        box->addItem(QStringLiteral("（默认方案）"), kNoOwnScheme);
        box->setProperty(
            "chosenKey", own.contains(subject) ? keyOfId.value(own.take(subject), kNoOwnScheme) : kNoOwnScheme);
        m_subjects->setCellWidget(row, 1, box);
    }
    m_unlistedSubjects = own;
    m_defaultScheme->setProperty("chosenKey", defaultKey);
    m_cheatingAsZero->setChecked(SchoolSettings::cheatingCountsAsZero(gCurrentDb.get()));
    refreshSchemeBoxes();
    m_schemeList->setCurrentRow(0);
}

void LevelSettingsWindow::refreshSchemeBoxes()
{
    QList<QComboBox*> boxes { m_defaultScheme };
    for (int row = 0; row < m_subjects->rowCount(); ++row)
        boxes << static_cast<QComboBox*>(m_subjects->cellWidget(row, 1));
    for (QComboBox* box : boxes) {
        // The choice before the refresh; "chosenKey" carries the first one in from load().
        const QVariant pending = box->property("chosenKey");
        const int chosen = pending.isValid() ? pending.toInt() : keyOfBox(box);
        box->setProperty("chosenKey", QVariant());
        const int fixedItems = box == m_defaultScheme ? 0 : 1; // a subject's box starts with （默认方案）
        while (box->count() > fixedItems)
            box->removeItem(box->count() - 1);
        for (const EditedScheme& s : m_schemes)
            box->addItem(s.name, s.key);
        const int index = box->findData(chosen);
        box->setCurrentIndex(index >= 0 ? index : 0);
    }
    for (int i = 0; i < m_schemes.size(); ++i) {
        if (i < m_schemeList->count())
            m_schemeList->item(i)->setText(m_schemes[i].name);
        else
            m_schemeList->addItem(m_schemes[i].name);
    }
}

void LevelSettingsWindow::showScheme(int index)
{
    m_shown = index;
    m_levels->setRowCount(0);
    if (index < 0 || index >= m_schemes.size())
        return;
    for (const QStringList& level : m_schemes[index].levels) {
        const int row = m_levels->rowCount();
        m_levels->insertRow(row);
        for (int column = 0; column < 2; ++column)
            m_levels->setItem(row, column, new QTableWidgetItem(level.value(column)));
    }
}

void LevelSettingsWindow::keepShownLevels()
{
    if (m_shown < 0 || m_shown >= m_schemes.size())
        return;
    QList<QStringList> levels;
    for (int row = 0; row < m_levels->rowCount(); ++row) {
        QStringList level;
        for (int column = 0; column < 2; ++column)
            level << (m_levels->item(row, column) ? m_levels->item(row, column)->text() : QString());
        levels << level;
    }
    m_schemes[m_shown].levels = levels;
}

int LevelSettingsWindow::indexOfKey(int key) const
{
    for (int i = 0; i < m_schemes.size(); ++i)
        if (m_schemes[i].key == key)
            return i;
    return -1;
}

bool LevelSettingsWindow::nameTaken(const QString& name, int exceptIndex) const
{
    for (int i = 0; i < m_schemes.size(); ++i)
        if (i != exceptIndex && m_schemes[i].name.trimmed() == name)
            return true;
    return false;
}

QStringList LevelSettingsWindow::subjectsUsing(int key) const
{
    QStringList out;
    for (int row = 0; row < m_subjects->rowCount(); ++row)
        if (keyOfBox(static_cast<QComboBox*>(m_subjects->cellWidget(row, 1))) == key)
            out << m_subjects->item(row, 0)->text();
    return out;
}

void LevelSettingsWindow::addScheme()
{
    const QString name = InputBox(QStringLiteral("请输入新等级方案的名称：")).trimmed();
    if (name.isEmpty())
        return;
    if (nameTaken(name, -1)) {
        ShowMsg(QStringLiteral("已有名为“%1”的等级方案。").arg(name), MsgStyle::Information);
        return;
    }
    keepShownLevels();
    EditedScheme added { m_nextKey++, 0, name, {} };
    if (m_shown >= 0)
        added.levels = m_schemes[m_shown].levels;
    m_schemes << added;
    refreshSchemeBoxes();
    m_schemeList->setCurrentRow(int(m_schemes.size()) - 1);
}

void LevelSettingsWindow::renameScheme()
{
    if (m_shown < 0)
        return;
    const QString name = InputBox(QStringLiteral("请输入等级方案的新名称："), m_schemes[m_shown].name).trimmed();
    if (name.isEmpty() || name == m_schemes[m_shown].name)
        return;
    if (nameTaken(name, m_shown)) {
        ShowMsg(QStringLiteral("已有名为“%1”的等级方案。").arg(name), MsgStyle::Information);
        return;
    }
    m_schemes[m_shown].name = name;
    refreshSchemeBoxes();
}

void LevelSettingsWindow::deleteScheme()
{
    if (m_shown < 0)
        return;
    const EditedScheme& s = m_schemes[m_shown];
    if (m_schemes.size() == 1) {
        ShowMsg(QStringLiteral("最后一个等级方案不能删除。"), MsgStyle::Information);
        return;
    }
    if (keyOfBox(m_defaultScheme) == s.key) {
        ShowMsg(QStringLiteral("“%1”是学校的默认方案，不能删除。请先把另一个方案设为默认方案。").arg(s.name),
            MsgStyle::Information);
        return;
    }
    if (const QStringList subjects = subjectsUsing(s.key); !subjects.isEmpty()) {
        ShowMsg(QStringLiteral("以下科目使用等级方案“%1”，不能删除：\n%2").arg(s.name, listedLines(subjects)),
            MsgStyle::Information);
        return;
    }
    const int removed = m_shown;
    m_shown = -1; // its levels go with it
    m_schemes.removeAt(removed);
    delete m_schemeList->takeItem(removed);
    refreshSchemeBoxes();
    m_schemeList->setCurrentRow(std::min(removed, int(m_schemes.size()) - 1));
    showScheme(m_schemeList->currentRow());
}

void LevelSettingsWindow::addLevel()
{
    if (m_shown < 0)
        return;
    const int row = m_levels->currentRow() >= 0 ? m_levels->currentRow() + 1 : m_levels->rowCount();
    m_levels->insertRow(row);
    m_levels->setItem(row, 0, new QTableWidgetItem);
    m_levels->setItem(row, 1, new QTableWidgetItem);
    m_levels->setCurrentCell(row, 0);
}

void LevelSettingsWindow::deleteLevel()
{
    if (const int row = m_levels->currentRow(); row >= 0)
        m_levels->removeRow(row);
}

QList<LevelScheme> LevelSettingsWindow::editedSchemes() const
{
    const int defaultKey = keyOfBox(m_defaultScheme);
    QList<LevelScheme> out;
    for (const EditedScheme& e : m_schemes) {
        LevelScheme s;
        s.id = e.id;
        s.name = e.name;
        s.isDefault = e.key == defaultKey;
        for (const QStringList& level : e.levels)
            if (!level.value(0).trimmed().isEmpty() || !level.value(1).trimmed().isEmpty()) // an empty row is none
                s.levels << LevelScheme::Level { level.value(0), typedPercent(level.value(1)) };
        out << s;
    }
    return out;
}

QHash<QString, QString> LevelSettingsWindow::subjectSchemes() const
{
    QHash<QString, QString> out;
    for (int row = 0; row < m_subjects->rowCount(); ++row) {
        const int index = indexOfKey(keyOfBox(static_cast<QComboBox*>(m_subjects->cellWidget(row, 1))));
        if (index >= 0)
            out.insert(m_subjects->item(row, 0)->text(), m_schemes[index].name);
    }
    for (auto it = m_unlistedSubjects.cbegin(); it != m_unlistedSubjects.cend(); ++it)
        for (const EditedScheme& s : m_schemes)
            if (s.id != 0 && s.id == it.value())
                out.insert(it.key(), s.name);
    return out;
}

void LevelSettingsWindow::save()
{
    keepShownLevels();
    const QList<LevelScheme> schemes = editedSchemes();
    const QHash<QString, QString> subjects = subjectSchemes();
    if (const QString why = LevelSchemes::check(schemes, subjects); !why.isEmpty()) {
        for (int i = 0; i < schemes.size(); ++i)
            if (!LevelScheme::check(schemes[i].levels).isEmpty()) {
                m_schemeList->setCurrentRow(i); // the scheme the message is about
                break;
            }
        ShowMsg(why, MsgStyle::Information);
        return;
    }
    DbTransaction transaction(gCurrentDb.get());
    LevelSchemes::write(gCurrentDb.get(), schemes, subjects);
    SchoolSettings::writeCheatingCountsAsZero(gCurrentDb.get(), m_cheatingAsZero->isChecked());
    transaction.commit();
    accept();
}
