#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>

// The application's loaded windows, in the order they were loaded: the
// collection that caption marking and "close the others" walk. A window
// registers itself when it is created and drops out when it is destroyed.
void registerForm(QWidget* form);
QList<QWidget*> loadedForms();

// The single shared instance of a window class, created on first use; a window
// that was closed (destroyed) is created afresh on the next use.
QWidget* sharedInstance(std::type_index type, const std::function<QWidget*()>& create);

template <typename T> T* shared()
{
    return static_cast<T*>(sharedInstance(typeid(T), [] { return new T; }));
}
