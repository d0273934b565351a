#pragma once

#include <QComboBox>
#include <QWidget>

#include <functional>

class Database;
class QHelpEvent;

// The inner drop-down of DataCombo; it tells when its list opens.
class DropDownCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void droppedDown();
};

// An editable drop-down whose list is filled from the query in DataSource each time
// the control is shown. Leaving it with a text that is not one of its entries is
// refused; Enter moves the focus on to the next control; it is always 300 twips high. Its
// list opens as wide as its longest entry, and a text the box cuts shows whole as a tooltip.
class DataCombo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString DataSource READ DataSource WRITE setDataSource)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledState)
public:
    explicit DataCombo(QWidget* parent = nullptr);
    ~DataCombo() override;

    QString Text() const;
    void setText(const QString& text);
    QString DataSource() const { return m_dataSource; }
    void setDataSource(const QString& sql) { m_dataSource = sql; }
    // A list query made again at each fill (one that depends on the account, read from the database),
    // in place of DataSource; DataSource then holds the last one made.
    void setDataSourceOf(std::function<QString()> make) { m_dataSourceOf = std::move(make); }
    bool Enabled() const;
    void setEnabledState(bool enabled);

    QComboBox* combo() const { return m_combo; }
    QStringList items() const;

    // Refills the list from DataSource (the shared database object when db is null).
    // Raises the database error of a failing query; the list then stays as it was.
    void DataShow(Database* db = nullptr);
    // Puts the first value DataSource yields into the text; the list is not touched.
    void TextDataShow();

    // The leave check: true when the text is empty or equals one entry (exactly, case-sensitive).
    bool textPassesCheck() const;

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void Change();
    void DropDown();
    void NoDataOpenForm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void leaveCheck(Qt::FocusReason reason);
    void refuse();
    bool handleKey(QEvent* event);
    // Shows the text whole as a tooltip when the box cuts it; false when it fits.
    bool toolTipOfCutText(const QHelpEvent* event) const;

    DropDownCombo* m_combo;
    QString m_dataSource = QStringLiteral("Select 别名 from DataString");
    std::function<QString()> m_dataSourceOf;
    bool m_swallowKey = false; // the key of a refused Alt-letter, held back from the text field
};
