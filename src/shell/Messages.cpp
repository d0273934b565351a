#include "shell/Messages.h"

#include "shell/FormRegistry.h"
#include "shell/UiGateway.h"

#include <QWidget>

void MarkFormCaptions()
{
    const QString banner = GetAppTitle();
    for (QWidget* form : loadedForms()) {
        if (!form->windowTitle().contains(banner))
            form->setWindowTitle(form->windowTitle() + u'-' + banner);
    }
}

int ShowMsg(const QString& prompt, int style) { return gateway().messageBox(prompt, style, GetAppTitle()); }

QString InputBox(const QString& prompt, const QString& defaultText)
{
    return gateway().inputBox(prompt, GetAppTitle(), defaultText);
}

QString listedLines(const QStringList& lines, int shown)
{
    QStringList out = lines.mid(0, shown);
    if (lines.size() > shown)
        out << QStringLiteral("……");
    return out.join(u'\n');
}
