#pragma once

class ImportWizard;

// Waits while the wizard's step runs on its thread (the header, the preview, the write: a step that
// starts the next one is waited for too), at most boundMs; false when it was still running then.
bool stepsDone(const ImportWizard& wizard, int boundMs = 30000);
