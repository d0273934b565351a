#include "maintenance/PrintButtons.h"

#include "export/PrintOutput.h"

#include <QPushButton>

void connectPrintButtons(QPushButton* preview, QPushButton* pdf, const std::function<bool()>& ready,
    const std::function<PrintDocument()>& document)
{
    QObject::connect(preview, &QPushButton::clicked, preview, [=] {
        if (ready())
            previewDocument(document());
    });
    QObject::connect(pdf, &QPushButton::clicked, pdf, [=] {
        if (ready())
            exportDocumentPdf(document());
    });
}
