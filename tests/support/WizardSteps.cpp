#include "support/WizardSteps.h"

#include "maintenance/ImportWizard.h"

#include <QDeadlineTimer>
#include <QTest>

bool stepsDone(const ImportWizard& wizard, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    while (wizard.isRunning() && !deadline.hasExpired())
        QTest::qWait(2);
    return !wizard.isRunning();
}
