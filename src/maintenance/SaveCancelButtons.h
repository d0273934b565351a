#pragma once

#include <functional>

class QDialog;
class QDialogButtonBox;

// A settings window's 保存 (cmdSave, running `save` through the guard) and 取消 (cmdCancel, closing
// the window with nothing stored).
QDialogButtonBox* saveCancelButtons(QDialog* dialog, const std::function<void()>& save);
