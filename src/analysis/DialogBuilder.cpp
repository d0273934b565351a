#include "analysis/DialogBuilder.h"

#include "maintenance/DataCombo.h"
#include "shell/MessageStyle.h"
#include "shell/Messages.h"
#include "shell/WindowFit.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

void setUpDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips, int heightTwips)
{
    dialog->setObjectName(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    dialog->setFont(font);
    dialog->setFixedSize(tw(widthTwips), tw(heightTwips));
    fitWithinAvailableArea(dialog);
}

QLabel* placeLabel(QWidget* form, const QString& name, const QString& caption, int left, int top, int width, int height)
{
    auto* label = new QLabel(caption, form);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    left = std::max(left, kCaptionEdgeMarginTwips); // designed at the edge: it keeps the margin
    if (width < 0) {
        label->move(tw(left), tw(top));
        label->adjustSize();
    } else {
        // Never narrower than its text: the designed widths clip these captions in CJK fonts.
        QRect box = twRect(left, top, width, height);
        box.setWidth(std::max(box.width(), label->sizeHint().width()));
        label->setGeometry(box);
    }
    return label;
}

DataCombo* placeCombo(
    QWidget* form, const QString& name, const QString& dataSource, int left, int top, int width, int height)
{
    auto* box = place<DataCombo>(form, name, left, top, width, height); // it keeps itself 300 twips high
    box->setDataSource(dataSource);
    return box;
}

QPushButton* placeButton(
    QWidget* form, const QString& name, const QString& caption, int left, int top, int width, int height)
{
    auto* button = placeCaptioned<QPushButton>(form, name, caption, left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

void narrowList(DataCombo* box, const QString& query)
{
    box->setDataSource(query);
    box->DataShow();
}

bool choicesMade(std::initializer_list<RequiredChoice> choices)
{
    for (const RequiredChoice& c : choices)
        if (c.missing) {
            ShowMsg(c.message, MsgStyle::Information);
            return false;
        }
    return true;
}
