#pragma once

#include <functional>

// Runs an event handler's body; a database error it raises is shown through ShowMsg
// with the provider's description, and the window stays as it was. Returns false then.
bool guarded(const std::function<void()>& body);
