#pragma once

#include "shell/UiGateway.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

// A gateway for tests: records every message box, choice box, save-file dialog, input box,
// opened document and process request, and answers from a script. As a real box, a box with OK
// alone answers OK (1); a Yes/No box takes the next scripted answer, Yes (6) when none is left.
// Unscripted input boxes accept their default text, unscripted choice boxes take their last button,
// unscripted save-file dialogs are cancelled.
class ScriptedGateway : public UiGateway
{
public:
    struct Message
    {
        QString prompt;
        int style;
        QString title;
    };
    struct Choice
    {
        QString prompt;
        QStringList buttons;
        int icon;
        QString title;
    };
    struct SaveRequest
    {
        QString title;
        QString proposedPath;
        QString filter;
    };
    struct Input
    {
        QString prompt;
        QString title;
        QString defaultText;
    };

    ScriptedGateway();
    ~ScriptedGateway() override;

    // Answers for the next Yes/No questions, in order (6 Yes, 7 No).
    void answerMessages(const QList<int>& answers) { m_messageAnswers += answers; }
    // Answers for the next input boxes, in order; a null QString() stands for Cancel.
    void answerInputs(const QStringList& answers) { m_inputAnswers += answers; }
    // Answers for the next choice boxes, in order (the button's index); unscripted ones take the last button.
    void answerChoices(const QList<int>& answers) { m_choiceAnswers += answers; }
    // Answers for the next save-file dialogs; unscripted ones, or a null QString(), cancel.
    void answerSaveFileNames(const QStringList& answers) { m_saveAnswers += answers; }
    // Answers for the next file dialogs, in order; unscripted ones are cancelled.
    void answerFiles(const QStringList& answers) { m_fileAnswers += answers; }
    struct FileRequest
    {
        QString title;
        QString folder;
        QString filter;
    };
    QList<FileRequest> fileRequests;
    // Answers for the next folder dialogs, in order; unscripted ones are cancelled.
    void answerFolders(const QStringList& answers) { m_folderAnswers += answers; }
    QList<FileRequest> folderRequests; // title and folder; no filter

    // Called with each message as it is shown (for example to inspect the window behind it).
    std::function<void(const Message&)> onMessage;
    std::function<bool(const QString&)> onOpenDocument;
    bool startProcessResult = true;
    bool canOpenDocumentResult = true;

    QList<Message> messages;
    QList<Choice> choices;
    QList<SaveRequest> saveRequests;
    QList<Input> inputs;
    QStringList openedDocuments;
    QStringList startedProcesses;
    QList<int> endRequests;
    // Each print preview: its title, the routine that draws its pages and its PDF export.
    struct Preview
    {
        QString title;
        std::function<bool(QPrinter*)> paint;
        std::function<void()> exportPdf;
        QPageLayout layout;
        // Prints the preview's pages into a PDF file on its page layout, as its printer would.
        void printTo(const QString& pdfPath) const;
    };
    QList<Preview> previews;

    QStringList prompts() const;
    void clear();

    int messageBox(const QString& prompt, int style, const QString& title) override;
    int choiceBox(const QString& prompt, const QStringList& buttons, int icon, const QString& title) override;
    QString saveFileName(const QString& title, const QString& proposedPath, const QString& filter) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    bool canOpenDocument(const QString& path) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString existingFolder(const QString& title, const QString& folder) override;
    bool openDocument(const QString& path) override;
    bool startProcess(const QString& program) override;
    void endProcess(int exitCode) override;
    void printPreview(const QString& title, const std::function<bool(QPrinter*)>& paint,
        const std::function<void()>& exportPdf, const QPageLayout& layout) override;

private:
    QList<int> m_messageAnswers;
    QList<int> m_choiceAnswers;
    QStringList m_saveAnswers;
    QStringList m_inputAnswers;
    QStringList m_fileAnswers;
    QStringList m_folderAnswers;
};
