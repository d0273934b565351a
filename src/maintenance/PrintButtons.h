#pragma once

#include "export/PrintDocument.h"

#include <functional>

class QPushButton;

// A window's 打印预览 and 导出PDF buttons: when ready() holds (it tells the user otherwise), the
// window's document goes to the print preview or into a PDF file.
void connectPrintButtons(QPushButton* preview, QPushButton* pdf, const std::function<bool()>& ready,
    const std::function<PrintDocument()>& document);
