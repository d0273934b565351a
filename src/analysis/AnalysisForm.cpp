#include "analysis/AnalysisForm.h"

#include "maintenance/usrCombo.h"
#include "shell/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

void setDesignFont(QWidget* form)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    form->setFont(font);
}

QLabel* placeLabel(QWidget* form, const QString& name, const QString& caption, int left, int top, int width, int height)
{
    auto* label = new QLabel(caption, form);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    if (width < 0) {
        label->move(tw(left), tw(top));
        label->adjustSize();
    } else {
        label->setGeometry(twRect(left, top, width, height));
    }
    return label;
}

usrCombo* placeCombo(QWidget* form, const QString& name, const QString& dataSource, int left, int top, int width,
                     int height)
{
    auto* box = new usrCombo(form);
    box->setObjectName(name);
    box->setDataSource(dataSource);
    box->setGeometry(twRect(left, top, width, height)); // the control keeps itself 300 twips high
    return box;
}

QPushButton* placeButton(QWidget* form, const QString& name, const QString& caption, int left, int top, int width,
                         int height)
{
    auto* button = new QPushButton(caption, form);
    button->setObjectName(name);
    button->setGeometry(twRect(left, top, width, height));
    button->setAutoDefault(false);
    return button;
}

void narrowList(usrCombo* box, const QString& query)
{
    box->setDataSource(query);
    box->DataShow();
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
