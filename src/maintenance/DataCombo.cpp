#include "maintenance/DataCombo.h"

#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/TextStart.h"
#include "shell/Twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>

void DropDownCombo::showPopup()
{
    emit droppedDown();
    // The box keeps its designed width; its list is as wide as the longest entry needs.
    QAbstractItemView* list = view();
    const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth()
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(needed, width()));
    QComboBox::showPopup();
}

DataCombo::DataCombo(QWidget* parent)
    : QWidget(parent)
{
    m_combo = new DropDownCombo(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr); // typed text stays as typed; the leave check judges it
    m_combo->move(0, 0);
    setFocusProxy(m_combo);
    setFixedHeight(tw(300));
    m_combo->installEventFilter(this);
    m_combo->lineEdit()->installEventFilter(this);
    m_combo->view()->viewport()->installEventFilter(this);
    keepTextStartInView(m_combo->lineEdit());

    connect(m_combo, &QComboBox::activated, this, [this] { emit Click(); });
    connect(m_combo, &QComboBox::editTextChanged, this, [this] { emit Change(); });
    connect(m_combo, &DropDownCombo::droppedDown, this, [this] { emit DropDown(); });
}

// The inner combo outlives this part of the object (QWidget deletes its children later): its
// signals and events must no longer reach a DataCombo that is already gone.
DataCombo::~DataCombo()
{
    m_combo->disconnect(this);
    m_combo->removeEventFilter(this);
    if (QLineEdit* edit = m_combo->lineEdit())
        edit->removeEventFilter(this);
    m_combo->view()->viewport()->removeEventFilter(this);
}

QString DataCombo::Text() const { return m_combo->currentText(); }
void DataCombo::setText(const QString& text) { m_combo->setEditText(text); }
bool DataCombo::Enabled() const { return m_combo->isEnabled(); }
void DataCombo::setEnabledState(bool enabled) { m_combo->setEnabled(enabled); }

QStringList DataCombo::items() const
{
    QStringList out;
    for (int i = 0; i < m_combo->count(); ++i)
        out << m_combo->itemText(i);
    return out;
}

void DataCombo::DataShow(Database* db)
{
    if (m_dataSourceOf)
        m_dataSource = m_dataSourceOf();
    if (m_dataSource.isEmpty())
        return;
    Database& source = db ? *db : gCurrentDb.get();
    RecordsetPtr rs = source.OpenRecordset(m_dataSource, CursorType::Keyset, LockType::Optimistic);
    const QSignalBlocker block(m_combo); // refilling is not the user's pick
    m_combo->clear();
    m_combo->setEditText(QString());
    QStringList entries;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString text = Value::text(rs->value(0));
        if (!text.isEmpty())
            entries << text;
    }
    m_combo->addItems(entries);
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(QString());
    rs->Close();
    emit Change();
}

void DataCombo::TextDataShow()
{
    if (m_dataSourceOf)
        m_dataSource = m_dataSourceOf();
    if (m_dataSource.isEmpty())
        return;
    RecordsetPtr rs = gCurrentDb->OpenRecordset(m_dataSource, CursorType::Keyset, LockType::Optimistic);
    if (rs->RecordCount() > 0)
        m_combo->setEditText(Value::text(rs->value(0)));
    rs->Close();
}

bool DataCombo::textPassesCheck() const
{
    const QString text = Text();
    return text.isEmpty() || items().contains(text);
}

namespace {

// Holds back the release of a pressed button, so that its click does not happen, and then
// runs the refusal once the press is over.
class CancelClick : public QObject
{
public:
    CancelClick(QAbstractButton* button, std::function<void()> then)
        : QObject(button)
        , m_then(std::move(then))
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        static_cast<QAbstractButton*>(watched)->setDown(false);
        QTimer::singleShot(0, parent(), m_then);
        deleteLater();
        return true;
    }

private:
    std::function<void()> m_then;
};

} // namespace

// Alt with a letter or digit, the key of a button's "(&A)"; Alt alone is not one.
static bool isMnemonic(const QKeyEvent* key)
{
    return (key->modifiers() & Qt::AltModifier)
        && ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            || (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9));
}

void DataCombo::leaveCheck(Qt::FocusReason reason)
{
    if (textPassesCheck()) {
        emit NoDataOpenForm();
        return;
    }
    // Leaving by pressing a button: the refusal cancels that click, and comes when the press is over
    // (a message box in the middle of a press would leave the button stuck down).
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (button && reason == Qt::MouseFocusReason) {
        QPointer<DataCombo> self(this);
        new CancelClick(button, [self] {
            if (self)
                self->refuse();
        });
        return;
    }
    refuse();
}

void DataCombo::refuse()
{
    ShowMsg(QStringLiteral("必须选中数据,不可以写入!"), MsgStyle::Information);
    m_combo->setFocus(Qt::OtherFocusReason);
}

bool DataCombo::handleKey(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    int shift = int(key->modifiers() >> 25); // Shift 1, Ctrl 2, Alt 4
    if (event->type() == QEvent::KeyRelease) {
        emit KeyUp(code, shift);
        return code == 0;
    }
    emit KeyDown(code, shift);
    if (code == 0)
        return true;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    int ascii = enter ? 13 : (key->text().isEmpty() ? 0 : int(key->text().at(0).unicode()));
    if (ascii == 0)
        return false;
    emit KeyPress(ascii);
    if (ascii == 0)
        return true; // the host cancelled the key
    if (enter && ascii == 13) {
        // Enter works as Tab: the focus moves on to the next control in tab order.
        focusNextPrevChild(true);
        return true;
    }
    return false;
}

bool DataCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_combo->view()->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick)
            emit DblClick();
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // A button's Alt-letter clicks it without taking the focus from the box: refuse the text
        // as leaving would, and keep the key from reaching the button.
        if (isMnemonic(static_cast<QKeyEvent*>(event)) && !textPassesCheck()) {
            event->accept();
            if (!m_swallowKey) { // one key may be offered as a shortcut more than once
                m_swallowKey = true;
                refuse();
            }
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_swallowKey && event->type() == QEvent::KeyPress) {
            m_swallowKey = false;
            return true;
        }
        if (watched == m_combo->lineEdit() || watched == m_combo)
            return handleKey(event);
        break;
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        break;
    case QEvent::ToolTip:
        // The box keeps its designed width: a text it cuts shows whole as a tooltip.
        if (watched == m_combo->lineEdit() && toolTipOfCutText(static_cast<QHelpEvent*>(event)))
            return true;
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the list, a message box or another program is not leaving the box.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        QWidget* next = QApplication::focusWidget();
        if (next == m_combo || next == m_combo->lineEdit())
            break;
        // The inner combo owns the focus (its line edit only gets the focus-out forwarded, past
        // any event filter), so its focus-out is the one moment the user leaves the box.
        if (watched == m_combo)
            leaveCheck(reason);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool DataCombo::toolTipOfCutText(const QHelpEvent* event) const
{
    const QLineEdit* edit = m_combo->lineEdit();
    const QString text = edit->text();
    // A line edit lays its text out 2 pixels inside its contents and its text margins.
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
    if (text.isEmpty() || edit->fontMetrics().horizontalAdvance(text) <= room)
        return false;
    QToolTip::showText(event->globalPos(), text, m_combo->lineEdit());
    return true;
}

void DataCombo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { DataShow(); });
}

void DataCombo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_combo->setGeometry(0, 0, width(), tw(300));
}
