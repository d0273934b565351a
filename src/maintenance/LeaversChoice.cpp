#include "maintenance/LeaversChoice.h"

#include <QCheckBox>

namespace LeaversChoice {

QCheckBox* make(QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("含已毕业/离校"), parent);
    box->setObjectName(QStringLiteral("chkWithLeavers"));
    return box;
}

} // namespace LeaversChoice
