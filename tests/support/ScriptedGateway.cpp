#include "support/ScriptedGateway.h"

#include <QPrinter>

#include "shell/MessageStyle.h"

ScriptedGateway::ScriptedGateway() { setGateway(this); }
ScriptedGateway::~ScriptedGateway() { setGateway(nullptr); }

QStringList ScriptedGateway::prompts() const
{
    QStringList out;
    for (const Message& m : messages)
        out << m.prompt;
    return out;
}

void ScriptedGateway::clear()
{
    messages.clear();
    choices.clear();
    saveRequests.clear();
    inputs.clear();
    openedDocuments.clear();
    startedProcesses.clear();
    endRequests.clear();
    previews.clear();
    m_messageAnswers.clear();
    m_choiceAnswers.clear();
    m_saveAnswers.clear();
    m_inputAnswers.clear();
    fileRequests.clear();
    m_fileAnswers.clear();
    folderRequests.clear();
    m_folderAnswers.clear();
}

int ScriptedGateway::messageBox(const QString& prompt, int style, const QString& title)
{
    const Message m { prompt, style, title };
    messages.append(m);
    if (onMessage)
        onMessage(m);
    // A box answers with one of its own buttons: a box with OK alone says OK, whatever the
    // script holds for the next question, and a scripted answer goes to the next box that asks.
    if ((style & MsgStyle::ButtonMask) != MsgStyle::YesNoButtons)
        return MsgStyle::Ok;
    if (m_messageAnswers.isEmpty())
        return MsgStyle::Yes;
    const int answer = m_messageAnswers.takeFirst();
    if (answer != MsgStyle::Yes && answer != MsgStyle::No)
        qWarning("scripted answer %d is no button of a Yes/No box", answer);
    return answer;
}

int ScriptedGateway::choiceBox(const QString& prompt, const QStringList& buttons, int icon, const QString& title)
{
    choices.append({ prompt, buttons, icon, title });
    if (!m_choiceAnswers.isEmpty())
        return m_choiceAnswers.takeFirst();
    return int(buttons.size()) - 1;
}

QString ScriptedGateway::saveFileName(const QString& title, const QString& proposedPath, const QString& filter)
{
    saveRequests.append({ title, proposedPath, filter });
    return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.takeFirst();
}

bool ScriptedGateway::canOpenDocument(const QString&) { return canOpenDocumentResult; }

QString ScriptedGateway::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    inputs.append({ prompt, title, defaultText });
    if (!m_inputAnswers.isEmpty()) {
        const QString a = m_inputAnswers.takeFirst();
        return a.isNull() ? QString() : a;
    }
    return defaultText;
}

QString ScriptedGateway::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    fileRequests.append({ title, folder, filter });
    return m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.takeFirst();
}

QString ScriptedGateway::existingFolder(const QString& title, const QString& folder)
{
    folderRequests.append({ title, folder, QString() });
    return m_folderAnswers.isEmpty() ? QString() : m_folderAnswers.takeFirst();
}

bool ScriptedGateway::openDocument(const QString& path)
{
    openedDocuments.append(path);
    return onOpenDocument ? onOpenDocument(path) : true;
}

bool ScriptedGateway::startProcess(const QString& program)
{
    startedProcesses.append(program);
    return startProcessResult;
}

void ScriptedGateway::endProcess(int exitCode) { endRequests.append(exitCode); }

void ScriptedGateway::Preview::printTo(const QString& pdfPath) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setPageLayout(layout);
    paint(&printer);
}

void ScriptedGateway::printPreview(const QString& title, const std::function<bool(QPrinter*)>& paint,
    const std::function<void()>& exportPdf, const QPageLayout& layout)
{
    previews.append({ title, paint, exportPdf, layout });
}
