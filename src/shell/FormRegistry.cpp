#include "shell/FormRegistry.h"

#include <QHash>

namespace {

QList<QPointer<QWidget>>& forms()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

QHash<std::type_index, QPointer<QWidget>>& instances()
{
    static QHash<std::type_index, QPointer<QWidget>> map;
    return map;
}

} // namespace

void registerForm(QWidget* form)
{
    forms().removeAll(nullptr);
    if (!forms().contains(form))
        forms().append(form);
}

QList<QWidget*> loadedForms()
{
    QList<QWidget*> out;
    for (const auto& f : forms())
        if (f)
            out.append(f);
    return out;
}

QWidget* sharedInstance(std::type_index type, const std::function<QWidget*()>& create)
{
    QPointer<QWidget>& slot = instances()[type];
    if (!slot)
        slot = create();
    return slot;
}
