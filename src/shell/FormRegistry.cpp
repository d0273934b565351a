#include "shell/FormRegistry.h"

#include "shell/FormControls.h"
#include "shell/Messages.h"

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

void collect(QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        out.append(w);
        if (!isTextControl(w))
            collect(w, out);
    }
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

QList<QWidget*> formControls(QWidget* form)
{
    QList<QWidget*> out;
    collect(form, out);
    return out;
}
